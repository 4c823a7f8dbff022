#include "editors/windows/MainGraphic.h"


#include "editors/GraphicShapes.h"
#include "editors/Layout.h"
#include "editors/Selection.h"
#include "editors/SequenceEditing.h"
#include "model/installation/DisplayOptions.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "shell/SymbolImages.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <unordered_map>

namespace orbel {

namespace {

QFont CaptionFont() {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(kLabelFontPixels);
    return font;
}

struct CaptionLine {
    QPointF at; // the base line's start, from the text's top left
    QString text;
};

// A caption wrapped at the width, as many lines as the height holds; when the text goes on
// beyond them, the last line shown ends with an ellipsis (the whole caption is the tooltip).
std::vector<CaptionLine> CaptionLines(const QString& caption, const QSizeF& room, bool* cut = nullptr) {
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont font = CaptionFont();
    const QFontMetricsF metrics(font);
    const int lines = std::max(1, static_cast<int>((room.height() + 0.5) / metrics.lineSpacing()));
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<std::pair<int, int>> spans; // start, length
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        spans.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    std::vector<CaptionLine> out;
    const bool more = static_cast<int>(spans.size()) > lines;
    if (cut) *cut = more;
    for (int i = 0; i < static_cast<int>(spans.size()) && i < lines; ++i) {
        const bool last = more && i == lines - 1;
        QString shown = last ? text.mid(spans[static_cast<std::size_t>(i)].first)
                             : text.mid(spans[static_cast<std::size_t>(i)].first, spans[static_cast<std::size_t>(i)].second);
        shown.replace(QChar::LineSeparator, QLatin1Char(' '));
        shown = shown.trimmed();
        if (last) {
            shown = metrics.elidedText(shown + QChar(0x2026), Qt::ElideRight, room.width());
            if (!shown.endsWith(QChar(0x2026))) shown += QChar(0x2026);
        }
        out.push_back({QPointF(0, i * metrics.lineSpacing() + metrics.ascent()), shown});
    }
    return out;
}

// Whether a caption goes on beyond the lines its room holds. Laid out once per caption and
// room: a robot's label shows the same few messages again and again while its line runs, and
// laying a text out costs far more than finding the answer. The font never changes.
bool CaptionCut(const QString& caption, const QSizeF& room) {
    struct Key {
        QString caption;
        double width, height;
        bool operator==(const Key& o) const { return width == o.width && height == o.height && caption == o.caption; }
    };
    struct Hash {
        std::size_t operator()(const Key& k) const {
            return qHash(k.caption) ^ (std::hash<double>()(k.width) * 31) ^ std::hash<double>()(k.height);
        }
    };
    // Bounded: a line's captions are few, and when full the table starts again.
    static std::unordered_map<Key, bool, Hash> known;
    Key key{caption, room.width(), room.height()};
    if (const auto it = known.find(key); it != known.end()) return it->second;
    bool cut = false;
    CaptionLines(caption, room, &cut);
    if (known.size() >= 1024) known.clear();
    known.emplace(std::move(key), cut);
    return cut;
}

// A label box: filled when opaque, framed by a single line when bordered, its caption
// written from the top left and wrapped at the box's width, clipped to the box; a caption
// longer than the box ends with an ellipsis and shows whole as the box's tooltip.
class LabelItem : public QGraphicsItem {
public:
    enum { Type = UserType + 1 };
    explicit LabelItem(const DrawnShape& shape) : shape_(shape) {
        setPos(shape.rect.topLeft());
        UpdateToolTip();
    }
    int type() const override { return Type; }
    // The label drawn from another shape of the same object, in place.
    void SetShape(const DrawnShape& shape) {
        if (shape.rect.size() != shape_.rect.size()) prepareGeometryChange();
        // The tooltip follows the caption, the box's size and its border only.
        const bool sameText = shape.caption == shape_.caption && shape.border == shape_.border &&
                              shape.rect.size() == shape_.rect.size();
        const bool same = sameText && shape.back == shape_.back && shape.fore == shape_.fore &&
                          shape.opaque == shape_.opaque;
        // The item stands where its shape's box does: placed again only when the box moved.
        const bool moved = shape.rect.topLeft() != shape_.rect.topLeft();
        if (same) {
            // Nothing painted changed: only the box's place and the depth are taken.
            shape_.rect = shape.rect;
            shape_.z = shape.z;
        } else {
            shape_ = shape;
        }
        if (moved) setPos(shape.rect.topLeft());
        if (!sameText) UpdateToolTip();
        if (!same) update();
    }

    QRectF boundingRect() const override { return {QPointF(0, 0), shape_.rect.size()}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const QRectF box = boundingRect();
        painter->save();
        painter->setClipRect(box);
        if (shape_.opaque) painter->fillRect(box, shape_.back);
        if (shape_.border) {
            painter->setPen(QPen(Qt::black, 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (!shape_.caption.isEmpty()) {
            painter->setFont(CaptionFont());
            painter->setPen(shape_.fore);
            const double inset = shape_.border ? 2 : 1;
            const QRectF text = box.adjusted(inset, inset, -inset, -inset);
            for (const CaptionLine& line : CaptionLines(shape_.caption, text.size()))
                painter->drawText(text.topLeft() + line.at, line.text);
        }
        painter->restore();
    }

private:
    void UpdateToolTip() {
        const double inset = shape_.border ? 2 : 1;
        const bool cut = !shape_.caption.isEmpty() &&
                         CaptionCut(shape_.caption, shape_.rect.size() - QSizeF(2 * inset, 2 * inset));
        setToolTip(cut ? shape_.caption : QString());
    }
    DrawnShape shape_;
};

} // namespace

MainGraphic::MainGraphic(QWidget* parent, ModelTree& tree)
    : QGraphicsView(parent), tree_(tree), scene_(new QGraphicsScene(this)) {
    setObjectName(QStringLiteral("picBoxGraphic"));
    setScene(scene_);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::Antialiasing, false);
    setBackgroundBrush(Qt::white);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    Redraw();
    tree_.AddObserver(this);
}

MainGraphic::~MainGraphic() {
    tree_.RemoveObserver(this);
}

std::vector<QGraphicsItem*> MainGraphic::ItemsOf(const ModelObject* node) const {
    std::vector<QGraphicsItem*> items;
    const auto it = items_.constFind(node);
    if (it == items_.cend()) return items;
    items.reserve(it->size());
    for (const DrawnItem& drawn : *it)
        items.push_back(drawn.item);
    return items;
}

ModelObject* MainGraphic::ObjectAt(const QPointF& scenePoint, DrawnShape::Kind* part) const {
    for (QGraphicsItem* item : scene_->items(scenePoint)) { // topmost first
        const QVariant id = item->data(kObjectKey);
        if (!id.isValid()) continue;
        auto* node = dynamic_cast<ModelObject*>(WeakTarget::Lookup(id.toULongLong()));
        if (!node || !node->HasNode()) continue;
        if (part) *part = static_cast<DrawnShape::Kind>(item->data(kPartKey).toInt());
        return node;
    }
    return nullptr;
}

QPointF MainGraphic::ScenePoint(float screenX, float screenY) {
    return {screenX / kTwipsPerPixel, screenY / kTwipsPerPixel};
}

void MainGraphic::Redraw() {
    EraseAll();
    pictures_.clear();
    for (ModelObject* root : tree_.TopLevel())
        root->Walk([this](ModelObject* node) { Draw(node); });
    ShowSelection(framed_.get());
    FitSceneRect();
}

void MainGraphic::RefreshLater() {
    FitLater();
}

void MainGraphic::FitLater() {
    if (fitPending_) return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        fitPending_ = false;
        FitSceneRect();
        viewport()->update();
    });
}

QPixmap MainGraphic::Picture(const QString& file) {
    auto it = pictures_.find(file);
    if (it == pictures_.end()) it = pictures_.insert(file, QPixmap(file));
    return *it;
}

namespace {

// What a picture item was made from: a shape with the same picture, size and stretch gives
// the same pixmap.
QSizeF PictureSize(const DrawnShape& shape) {
    // A stretched picture is told by a negative width.
    return QSizeF(shape.stretch ? -shape.rect.width() : shape.rect.width(), shape.rect.height());
}

bool DrawnHere(DrawnShape::Kind kind) {
    return kind == DrawnShape::Label || kind == DrawnShape::Image || kind == DrawnShape::Trolley ||
           kind == DrawnShape::Hook || kind == DrawnShape::Lamp;
}

} // namespace

// An object redrawn with the same shapes as before (a robot or a basket moving, a label
// recoloured) keeps its items and only moves or repaints them: removing items from a scene
// of thousands costs far more than moving them, and a running line redraws its robots at
// every movement step.
bool MainGraphic::Reshape(const ModelObject* node, const std::vector<DrawnShape>& shapes) {
    auto it = items_.find(node);
    if (it == items_.end()) return false;
    std::vector<DrawnItem>& items = *it;
    std::size_t k = 0;
    for (const DrawnShape& shape : shapes) {
        if (!DrawnHere(shape.kind)) continue;
        if (k >= items.size() || items[k].kind != shape.kind) return false;
        if ((shape.kind == DrawnShape::Image || shape.kind == DrawnShape::Hook) &&
            (items[k].picture != shape.picture || items[k].pictureSize != PictureSize(shape)))
            return false;
        ++k;
    }
    if (k != items.size()) return false;
    k = 0;
    for (const DrawnShape& shape : shapes) {
        if (!DrawnHere(shape.kind)) continue;
        DrawnItem& drawn = items[k++];
        QGraphicsItem* item = drawn.item;
        // What the item was last given is compared here: an item's setters call its change
        // hook with a variant and read the item's private data even when nothing changes.
        if (drawn.z != shape.z) {
            item->setZValue(shape.z);
            drawn.z = shape.z;
        }
        switch (shape.kind) {
        case DrawnShape::Label:
            static_cast<LabelItem*>(item)->SetShape(shape);
            break;
        case DrawnShape::Trolley:
        case DrawnShape::Lamp: {
            if (drawn.back != shape.back) {
                static_cast<QAbstractGraphicsShapeItem*>(item)->setBrush(shape.back);
                drawn.back = shape.back;
            }
            if (drawn.rect == shape.rect) break;
            if (shape.kind == DrawnShape::Lamp)
                static_cast<QGraphicsEllipseItem*>(item)->setRect(shape.rect);
            else
                static_cast<QGraphicsRectItem*>(item)->setRect(shape.rect);
            drawn.rect = shape.rect;
            break;
        }
        default:
            if (drawn.rect.topLeft() != shape.rect.topLeft()) item->setPos(shape.rect.topLeft());
            drawn.rect = shape.rect;
            break;
        }
    }
    return true;
}

void MainGraphic::Draw(ModelObject* node) {
    const std::vector<DrawnShape> shapes = ShapesOf(*node);
    if (Reshape(node, shapes)) return;
    Erase(node);
    std::vector<DrawnItem> made;
    for (const DrawnShape& shape : shapes) {
        QGraphicsItem* item = nullptr;
        switch (shape.kind) {
        case DrawnShape::Label:
            item = new LabelItem(shape);
            break;
        case DrawnShape::Trolley:
        case DrawnShape::Lamp: {
            QAbstractGraphicsShapeItem* s = nullptr;
            if (shape.kind == DrawnShape::Lamp)
                s = new QGraphicsEllipseItem(shape.rect);
            else
                s = new QGraphicsRectItem(shape.rect);
            s->setBrush(shape.back);
            s->setPen(QPen(Qt::black, 1));
            item = s;
            break;
        }
        case DrawnShape::Image:
        case DrawnShape::Hook: {
            QPixmap pixmap = shape.kind == DrawnShape::Image
                                 ? Picture(shape.picture)
                                 : SymbolIcon(shape.picture).pixmap(shape.rect.size().toSize());
            if (pixmap.isNull()) break;
            if (shape.stretch && !shape.rect.isEmpty())
                pixmap = pixmap.scaled(shape.rect.size().toSize(), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
            auto* p = new QGraphicsPixmapItem(pixmap);
            // A picture takes clicks over its whole rectangle, its transparent parts too.
            p->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
            p->setPos(shape.rect.topLeft());
            p->setData(kPictureKey, shape.picture);
            p->setData(kPictureSizeKey, PictureSize(shape));
            item = p;
            break;
        }
        case DrawnShape::GaugeValue:
        case DrawnShape::GaugeUnit:
        case DrawnShape::GaugeMin:
        case DrawnShape::GaugeSet:
        case DrawnShape::GaugeMax:
        case DrawnShape::Residence:
            break; // drawn by the views that own them
        }
        if (!item) continue;
        item->setZValue(shape.z);
        item->setData(kObjectKey, QVariant::fromValue<qulonglong>(node->WeakId()));
        item->setData(kPartKey, static_cast<int>(shape.kind));
        scene_->addItem(item);
        const bool picture = shape.kind == DrawnShape::Image || shape.kind == DrawnShape::Hook;
        made.push_back(DrawnItem{item, shape.kind, picture ? shape.picture : QString(),
                                 picture ? PictureSize(shape) : QSizeF(), shape.z, shape.rect, shape.back});
    }
    if (!made.empty()) items_.insert(node, made);
}

void MainGraphic::Erase(const ModelObject* node) {
    auto it = items_.find(node);
    if (it == items_.end()) return;
    for (const DrawnItem& drawn : *it)
        delete drawn.item;
    items_.erase(it);
}

void MainGraphic::EraseAll() {
    for (const auto& list : std::as_const(items_))
        for (const DrawnItem& drawn : list)
            delete drawn.item;
    items_.clear();
}

void MainGraphic::FitSceneRect() {
    QRectF used;
    for (const auto& list : std::as_const(items_))
        for (const DrawnItem& drawn : list)
            used |= drawn.item->sceneBoundingRect();
    if (!background_.isNull()) used |= QRectF(QPointF(0, 0), background_.size());
    // The picture area starts at its top left corner; objects left of or above it are cut.
    setSceneRect(QRectF(0, 0, std::max(used.right(), 0.0) + 10, std::max(used.bottom(), 0.0) + 10));
}

void MainGraphic::ShowSelection(ModelObject* node) {
    framed_ = node;
    delete frame_;
    frame_ = nullptr;
    QRectF box;
    for (QGraphicsItem* item : ItemsOf(node))
        box |= item->sceneBoundingRect();
    if (box.isNull()) return;
    frame_ = scene_->addRect(box.adjusted(-2, -2, 2, 2), QPen(QColor(0, 120, 215), 1, Qt::DashLine));
    frame_->setZValue(std::numeric_limits<double>::max());
}

void MainGraphic::SetBackgroundPicture(const QString& file) {
    background_ = file.isEmpty() ? QPixmap() : QPixmap(file);
    FitSceneRect();
    resetCachedContent();
    viewport()->update();
}

void MainGraphic::DrawTransferMarks(const std::vector<clsPosition*>& positions) {
    ClearDrawings();
    const QPen pen(Qt::red, 4, Qt::DashLine);
    for (clsPosition* p : positions) {
        const GraphicControl* c = p->Control();
        if (!c) continue;
        const QRectF box = ViewRect(c->label);
        if (p->Transfer > 0) marks_.push_back(scene_->addRect(box, pen));
        marks_.push_back(scene_->addLine(box.left(), box.bottom() + 3, box.right(), box.bottom() + 3, pen));
    }
    for (QGraphicsItem* mark : marks_)
        mark->setZValue(std::numeric_limits<double>::max() / 2);
}

void MainGraphic::ClearDrawings() {
    for (QGraphicsItem* mark : marks_)
        delete mark;
    marks_.clear();
}

void MainGraphic::NodeInserted(ModelObject* node) {
    node->Walk([this](ModelObject* n) { Draw(n); });
    FitLater();
}

void MainGraphic::NodeAboutToBeRemoved(ModelObject* node) {
    const bool framedGoes = framed_.get() == node || (framed_.get() && framed_->IsDescendantOf(node));
    node->Walk([this](ModelObject* n) { Erase(n); });
    if (framedGoes) ShowSelection(nullptr);
    if (drag_ && (drag_->node.get() == node || (drag_->node.get() && drag_->node->IsDescendantOf(node))))
        drag_.reset();
    FitLater();
}

void MainGraphic::NodeChanged(ModelObject* node) {
    GraphicChanged(node);
}

void MainGraphic::GraphicChanged(ModelObject* node) {
    Draw(node);
    if (framed_.get() == node) ShowSelection(node);
    FitLater();
}

void MainGraphic::TreeCleared() {
    EraseAll();
    ClearDrawings();
    ShowSelection(nullptr);
    drag_.reset();
    hovered_.reset();
    FitSceneRect();
}

// -- pointer ---------------------------------------------------------------------------------

namespace {

bool IsA(const ModelObject* node, const char* className) {
    return node && node->ClassName() == QLatin1String(className);
}

// The object's box on the screen, in twips.
TwipsRect ScreenBox(const ModelObject* node) {
    const GraphicControl* c = node ? node->Control() : nullptr;
    if (!c) return {};
    return {VisualLeft(c->label.Left), c->label.Top, c->label.Width, c->label.Height};
}

float Twips(double pixels) {
    return static_cast<float>(pixels * kTwipsPerPixel);
}

// Moves an object so that its box takes the screen rectangle.
void PlaceOnScreen(ModelObject* node, const TwipsRect& r) {
    if (IsA(node, "Liquid")) return;
    const float left = ModelLeft(r.Left);
    if (auto* robot = dynamic_cast<clsRobot*>(node)) {
        // The trolley stands the shape offset above the box.
        robot->Move(left, r.Top - gRobotShapeOffset, r.Width, r.Height + gRobotShapeOffset);
        robot->MoveGrip();
    } else if (IsA(node, "Instrument")) {
        MoveInstrumentControl(node, left, r.Top);
    } else {
        node->Move(left, r.Top, r.Width, r.Height);
    }
}

void InsertShownIdOf(const ModelObject* node) {
    const auto* p = dynamic_cast<const clsPosition*>(EnclosingPosition(node));
    if (!p || p->ID.isEmpty()) return;
    const QChar shown = gPositionIdDictionaries.Shown(p->ID.at(0));
    InsertPosition(shown.isNull() ? p->ID : QString(shown));
}

} // namespace

void MainGraphic::Describe(ModelObject* node) {
    emit described(node, ObjectInfoText(node));
}

void MainGraphic::Hover(ModelObject* node, const QPointF& scenePoint) {
    const bool changed = node != hovered_.get() || (!node && !hoverBare_);
    hovered_ = node;
    hoverBare_ = node == nullptr;
    if (changed) {
        SelectObject(node);
        Describe(node);
    }
    if (!node) {
        viewport()->unsetCursor();
        return;
    }
    // Resize handles are offered only where objects may be edited.
    if (gSupervisorMode == 0 && !(gSimulation != 0 && gTrapErrors == 0)) return;
    const TwipsRect box = ScreenBox(node);
    const ResizeHandle h =
        ObjectHandleAt(*node, Twips(scenePoint.x()) - box.Left, Twips(scenePoint.y()) - box.Top);
    static const QHash<int, Qt::CursorShape> shapes = {
        {6, Qt::SizeBDiagCursor}, {7, Qt::SizeVerCursor}, {8, Qt::SizeFDiagCursor}, {9, Qt::SizeHorCursor}};
    if (h.pointer == 0)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(shapes.value(h.pointer, Qt::ArrowCursor));
}

void MainGraphic::Click(ModelObject* node, DrawnShape::Kind part, bool insertInSequence) {
    ObjectRef<ModelObject> clicked(node);
    SelectObject(node);
    if (gSequenceEditing && insertInSequence) InsertShownIdOf(node);
    // A listener of the selection may have removed the object.
    if (clicked) gObjectClicked()(clicked.get(), part);
}

void MainGraphic::Release(ModelObject* node) {
    if (gLoggerRunning != 0 || gSimulation != 0) return;
    if (auto* a = dynamic_cast<clsAccessory*>(node); a && a->Value()) a->SetValue(false);
}

void MainGraphic::ShowGhost(const QRectF& rect) {
    if (!ghost_) {
        ghost_ = scene_->addRect(rect, QPen(Qt::darkGray, 1, Qt::DashLine));
        ghost_->setZValue(std::numeric_limits<double>::max());
    }
    ghost_->setRect(rect);
}

std::uint64_t MainGraphic::LabelOwnerAt(const QPointF& scenePoint) const {
    // The selection frame, the drag ghost and the transfer marks are drawn over everything
    // and stand for nothing: the label beneath them is the one the pointer is on.
    for (QGraphicsItem* item : scene_->items(scenePoint)) { // topmost first
        QGraphicsItem* top = item->topLevelItem();
        if (top == frame_ || top == ghost_ || std::find(marks_.begin(), marks_.end(), top) != marks_.end())
            continue;
        const QVariant owner = top->data(kLabelOwnerKey);
        return owner.isValid() ? owner.toULongLong() : 0;
    }
    return 0;
}

void MainGraphic::mousePressEvent(QMouseEvent* event) {
    const QPointF point = mapToScene(event->position().toPoint());
    Guard("picBox_MouseDown", [&] {
        labelDrag_.reset();
        if (const std::uint64_t owner = LabelOwnerAt(point)) {
            // A label answers the left button (a drag or a click) and the right one (its
            // window); the other buttons do nothing on it.
            if (event->button() == Qt::LeftButton) labelDrag_ = LabelDrag{owner, point};
            if (event->button() == Qt::RightButton) labelRightPressed(owner);
            return;
        }
        DrawnShape::Kind part = DrawnShape::Label;
        ModelObject* node = ObjectAt(point, &part);
        hovered_ = node;
        hoverBare_ = node == nullptr;
        SelectObject(node);
        Describe(node);
        if (!node) return;
        if (event->button() != Qt::LeftButton) {
            emit popupRequested(IsA(node, "Instrument") ? QStringLiteral("mnuInstrument")
                                                        : QStringLiteral("mnuView"));
            return;
        }
        Drag d;
        d.node = node;
        d.part = part;
        d.pressScene = point;
        const TwipsRect box = ScreenBox(node);
        d.offsetX = Twips(point.x()) - box.Left;
        d.offsetY = Twips(point.y()) - box.Top;
        drag_ = d;
        if (IsA(node, "Liquid")) return;
        const bool editing = GraphicEditingAllowed();
        if (editing) {
            if (auto* a = dynamic_cast<clsAccessory*>(node)) {
                if (gSequenceEditing) {
                    InsertShownIdOf(node);
                    drag_->insertedOnPress = true;
                } else {
                    a->SetValue(true); // the activated look while the button is held
                }
            }
        }
        if (node->Typ() == QLatin1String("Lid")) return;
        if (editing && !node->Fixed()) {
            drag_->dragging = true;
            drag_->handle = ObjectHandleAt(*node, d.offsetX, d.offsetY).handle;
        }
    });
}

void MainGraphic::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = mapToScene(event->position().toPoint());
    Guard("picBox_MouseMove", [&] {
        if (labelDrag_ && (event->buttons() & Qt::LeftButton)) {
            viewport()->setCursor(Qt::SizeAllCursor);
            return;
        }
        if (drag_ && (event->buttons() & Qt::LeftButton)) {
            ModelObject* node = drag_->node.get();
            if (!node || !drag_->dragging) return;
            if (drag_->handle != 0) {
                // A resize: the object follows the pointer.
                const TwipsRect r = ResizedRect(ScreenBox(node), drag_->handle, Twips(point.x()),
                                                Twips(point.y()), gRightToLeft != 0);
                PlaceOnScreen(node, r);
                return;
            }
            if (IsA(node, "Accessory") && node->Fixed()) { // fixed meanwhile: the drag ends
                drag_->dragging = false;
                delete ghost_;
                ghost_ = nullptr;
                return;
            }
            const TwipsRect box = ScreenBox(node);
            viewport()->setCursor(Qt::SizeAllCursor);
            ShowGhost(PixelRect({Twips(point.x()) - drag_->offsetX, Twips(point.y()) - drag_->offsetY, box.Width,
                                 box.Height}));
            return;
        }
        ModelObject* node = ObjectAt(point);
        if (node == hovered_.get() && point == hoverPoint_ && (node || hoverBare_)) return;
        hoverPoint_ = point;
        Hover(node, point);
    });
    QGraphicsView::mouseMoveEvent(event);
}

void MainGraphic::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF point = mapToScene(event->position().toPoint());
    Guard("picBox_MouseUp", [&] {
        if (event->button() == Qt::LeftButton && labelDrag_) {
            const LabelDrag d = *labelDrag_;
            labelDrag_.reset();
            viewport()->unsetCursor();
            if (point.toPoint() == d.pressScene.toPoint()) {
                // A click on a basket's residence time selects what holds the basket.
                DrawnShape::Kind part = DrawnShape::Label;
                ModelObject* holder = ObjectAt(point, &part);
                if (holder && part == DrawnShape::Residence) Click(holder, part, false);
                return;
            }
            if (ModelObject* target = ObjectAt(point)) labelDropped(d.owner, target);
            return;
        }
        if (event->button() != Qt::LeftButton || !drag_) return;
        const Drag d = *drag_;
        drag_.reset();
        delete ghost_;
        ghost_ = nullptr;
        viewport()->unsetCursor();
        ModelObject* node = d.node.get();
        if (!node) return;
        const bool atPress = point.toPoint() == d.pressScene.toPoint();
        if (!d.dragging || atPress) {
            // A release where the button went down is a click on the object.
            if (atPress || ObjectAt(point) == node) Click(node, d.part, !d.insertedOnPress);
            // The click's listeners may have removed the object.
            node = d.node.get();
            if (node) Release(node);
            return;
        }
        if (d.handle == 0) {
            const TwipsRect box = ScreenBox(node);
            PlaceOnScreen(node, {Twips(point.x()) - d.offsetX, Twips(point.y()) - d.offsetY, box.Width, box.Height});
        } else if (IsA(node, "Spacer")) {
            // A spacer sets the room between positions: the line follows it.
            MoveBasketPositions(true);
            PlaceInstrumentControls();
            emit spacerResized();
        }
        Release(node);
        FitLater();
    });
}

void MainGraphic::AreaResized() {
    const double width = Twips(this->width()), height = Twips(this->height());
    if (width == gPictureArea.width && height == gPictureArea.height) return;
    ResizeBackground(width, height);
    // Right to left, every object keeps its distance from the right edge.
    if (gRightToLeft) Redraw();
}

void MainGraphic::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    Guard("Form_Resize", [this] { AreaResized(); });
}

void MainGraphic::drawBackground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawBackground(painter, rect);
    if (!background_.isNull()) painter->drawPixmap(QPointF(0, 0), background_);
}

} // namespace orbel
