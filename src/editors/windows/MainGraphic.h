#pragma once
// The main graphic: the installation drawn on the main window's picture area. Every drawn
// object's shapes (GraphicShapes) become items of one scene, stacked by their z-order, and
// are made again whenever the model reports a change of that object (only that object: a
// layout that moves every object redraws each once). In right-to-left drawing the model's
// left coordinates are measured from the area's right edge.
//
// The pointer: resting on an object selects it and describes it (described); a left press
// on an object that may be edited starts a drag, which moves the object when it is dropped
// elsewhere or, when the press was on a resize handle, reshapes it while the pointer moves;
// a release at the press point is a click (selection, sequence insertion, then the listeners
// of gObjectClicked). A right press asks for the Edit or the Instrument menu (popupRequested).

#include "editors/GraphicShapes.h"
#include "model/objects/ModelTree.h"
#include "shell/Event.h"

#include <QGraphicsView>
#include <QHash>
#include <QPixmap>
#include <cstdint>
#include <optional>
#include <vector>

class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsScene;

namespace orbel {

class clsPosition;

class MainGraphic : public QGraphicsView, public TreeObserver {
    Q_OBJECT
public:
    explicit MainGraphic(QWidget* parent = nullptr, ModelTree& tree = gNodes());
    ~MainGraphic() override;

    QGraphicsScene* Scene() const { return scene_; }
    // The items drawn for one object (empty when it draws nothing).
    std::vector<QGraphicsItem*> ItemsOf(const ModelObject* node) const;
    // The object whose topmost item lies under a scene point, or nullptr; part receives the
    // shape of that item.
    ModelObject* ObjectAt(const QPointF& scenePoint, DrawnShape::Kind* part = nullptr) const;
    // Draws every object of the tree again (after a project was read or the direction changed).
    void Redraw();
    // The scene's extent and the screen, once the present event is over.
    void RefreshLater();
    // Frames the object (nullptr: no frame).
    void ShowSelection(ModelObject* node);
    // The picture drawn behind everything at the top left ("" for none).
    void SetBackgroundPicture(const QString& file);
    // The size of the installation's picture in pixels; empty without one.
    QSize BackgroundSize() const { return background_.size(); }
    // Transfer marks: a dashed red frame on each transfer position and a line under each
    // marked one; an empty list clears them.
    void DrawTransferMarks(const std::vector<clsPosition*>& positions);
    void ClearDrawings();

    // Labels drawn on the scene by other windows (a basket's label) carry the id of what they
    // show under this data key on their top item. Such a label dragged and dropped on an
    // object reaches the listeners of labelDropped with that id and the object.
    static constexpr int kLabelOwnerKey = 0x4c42;
    // Every item that stands for an object carries the object's id under kObjectKey and the
    // shape it draws under kPartKey; views drawing parts over an object (a gauge's labels and
    // marks, a basket's residence time) mark their items so, and a click on them reaches the
    // listeners of gObjectClicked with that part.
    static constexpr int kObjectKey = 0;
    static constexpr int kPartKey = 1;
    static constexpr int kPictureKey = 2;     // a picture item's source
    static constexpr int kPictureSizeKey = 3; // and size
    Event<std::uint64_t, ModelObject*> labelDropped;
    // A right press on such a label (its picture, caption or residence time) reaches the
    // listeners of labelRightPressed with its id; no menu opens and nothing below is selected.
    Event<std::uint64_t> labelRightPressed;

    // The scene point of a point given in twips on the screen (not mirrored).
    static QPointF ScenePoint(float screenX, float screenY);

    // TreeObserver
    void NodeInserted(ModelObject* node) override;
    void NodeAboutToBeRemoved(ModelObject* node) override;
    void NodeChanged(ModelObject* node) override;
    void GraphicChanged(ModelObject* node) override;
    void TreeCleared() override;

signals:
    // The pointer came to rest on another object (nullptr: the bare graphic).
    void described(ModelObject* node, const QString& text);
    // A right press asks for the menu of that id ("mnuView" or "mnuInstrument").
    void popupRequested(const QString& menuId);
    // A spacer was resized by hand: the line is laid out again.
    void spacerResized();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    struct Drag {
        ObjectRef<ModelObject> node;
        DrawnShape::Kind part = DrawnShape::Label; // the shape pressed
        QPointF pressScene;       // the press point
        float offsetX = 0, offsetY = 0; // press point less the object's screen top-left, twips
        int handle = 0;
        bool dragging = false;  // the object may be moved or resized
        bool insertedOnPress = false;
    };

    struct LabelDrag {
        std::uint64_t owner = 0;
        QPointF pressScene;
    };
    // The owner id of the label whose item is topmost at a scene point, or 0.
    std::uint64_t LabelOwnerAt(const QPointF& scenePoint) const;

    void Draw(ModelObject* node);
    void Erase(const ModelObject* node);
    // Moves and repaints the node's items to the shapes; false when they do not match one to
    // one (another count, kind or picture), and nothing was changed.
    bool Reshape(const ModelObject* node, const std::vector<DrawnShape>& shapes);
    void EraseAll();
    void FitSceneRect();
    void FitLater();
    QPixmap Picture(const QString& file);
    void Hover(ModelObject* node, const QPointF& scenePoint);
    void Describe(ModelObject* node);
    void Click(ModelObject* node, DrawnShape::Kind part, bool insertInSequence);
    void Release(ModelObject* node);
    void ShowGhost(const QRectF& rect);
    void AreaResized();

    ModelTree& tree_;
    QGraphicsScene* scene_;
    // An object's item with what it was made for, kept beside it: a running line reshapes its
    // robots and baskets at every movement step, and an item's own data is a look-up that
    // makes a variant at every read.
    struct DrawnItem {
        QGraphicsItem* item = nullptr;
        DrawnShape::Kind kind = DrawnShape::Label;
        QString picture;    // a picture item's source
        QSizeF pictureSize; // and size
        // What the item was last given: its depth, its shape's box (a picture's place is the
        // box's top left) and a trolley's or lamp's colour.
        double z = 0;
        QRectF rect;
        QColor back;
    };
    QHash<const ModelObject*, std::vector<DrawnItem>> items_;
    QHash<QString, QPixmap> pictures_;
    std::vector<QGraphicsItem*> marks_;
    QGraphicsRectItem* frame_ = nullptr;
    QGraphicsRectItem* ghost_ = nullptr;
    ObjectRef<ModelObject> framed_;
    QPixmap background_;
    std::optional<Drag> drag_;
    std::optional<LabelDrag> labelDrag_;
    ObjectRef<ModelObject> hovered_;
    bool hoverBare_ = false;
    QPointF hoverPoint_;
    bool fitPending_ = false;
};

} // namespace orbel
