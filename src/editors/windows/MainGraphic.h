#pragma once
// The main graphic: the installation drawn on the main window's picture area. Every drawn
// object's shapes (GraphicShapes) become items of one scene, stacked by their z-order, and
// are made again whenever the model reports a change of that object. A click selects the
// object under the pointer (the bare graphic clears the selection); the selected object is
// framed.

#include "model/ModelTree.h"

#include <QGraphicsView>
#include <QHash>
#include <QPixmap>
#include <vector>

class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsScene;

namespace orbel {

class MainGraphic : public QGraphicsView, public TreeObserver {
    Q_OBJECT
public:
    explicit MainGraphic(QWidget* parent = nullptr, ModelTree& tree = gNodes());
    ~MainGraphic() override;

    QGraphicsScene* Scene() const { return scene_; }
    // The items drawn for one object (empty when it draws nothing).
    std::vector<QGraphicsItem*> ItemsOf(const ModelObject* node) const;
    // The object whose topmost item lies under a scene point, or nullptr.
    ModelObject* ObjectAt(const QPointF& scenePoint) const;
    // Draws every object of the tree again.
    void Redraw();
    // Frames the object (nullptr: no frame).
    void ShowSelection(ModelObject* node);
    // The picture drawn behind everything at the top left ("" for none).
    void SetBackgroundPicture(const QString& file);

    // TreeObserver
    void NodeInserted(ModelObject* node) override;
    void NodeAboutToBeRemoved(ModelObject* node) override;
    void NodeChanged(ModelObject* node) override;
    void GraphicChanged(ModelObject* node) override;
    void TreeCleared() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void Draw(ModelObject* node);
    void Erase(const ModelObject* node);
    void EraseAll();
    void FitSceneRect();
    QPixmap Picture(const QString& file);

    ModelTree& tree_;
    QGraphicsScene* scene_;
    QHash<const ModelObject*, std::vector<QGraphicsItem*>> items_;
    QHash<QString, QPixmap> pictures_;
    QGraphicsRectItem* frame_ = nullptr;
    ObjectRef<ModelObject> framed_;
    QPixmap background_;
};

} // namespace orbel
