#include "editors/windows/MainGraphic.h"

#include "editors/GraphicShapes.h"
#include "editors/Selection.h"
#include "platform/ErrorGuard.h"
#include "shell/SymbolImages.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <limits>

namespace orbel {

namespace {

// Items carry the weak id of their object under this key.
constexpr int kObjectKey = 0;

// A label box: filled when opaque, framed by a single line when bordered, its caption
// written from the top left and wrapped at the box's width, clipped to the box.
class LabelItem : public QGraphicsItem {
public:
    explicit LabelItem(const DrawnShape& shape) : shape_(shape) { setPos(shape.rect.topLeft()); }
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
            QFont font(QStringLiteral("Verdana"));
            font.setPixelSize(kLabelFontPixels);
            painter->setFont(font);
            painter->setPen(shape_.fore);
            QTextOption option(Qt::AlignLeft | Qt::AlignTop);
            option.setWrapMode(QTextOption::WordWrap);
            const double inset = shape_.border ? 2 : 1;
            painter->drawText(box.adjusted(inset, inset, -inset, -inset), shape_.caption, option);
        }
        painter->restore();
    }

private:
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
    Redraw();
    tree_.AddObserver(this);
}

MainGraphic::~MainGraphic() {
    tree_.RemoveObserver(this);
}

std::vector<QGraphicsItem*> MainGraphic::ItemsOf(const ModelObject* node) const {
    return items_.value(node);
}

ModelObject* MainGraphic::ObjectAt(const QPointF& scenePoint) const {
    for (QGraphicsItem* item : scene_->items(scenePoint)) { // topmost first
        const QVariant id = item->data(kObjectKey);
        if (!id.isValid()) continue;
        auto* node = dynamic_cast<ModelObject*>(WeakTarget::Lookup(id.toULongLong()));
        if (node && node->HasNode()) return node;
    }
    return nullptr;
}

void MainGraphic::Redraw() {
    EraseAll();
    pictures_.clear();
    for (ModelObject* root : tree_.TopLevel())
        root->Walk([this](ModelObject* node) { Draw(node); });
    ShowSelection(framed_.get());
    FitSceneRect();
}

QPixmap MainGraphic::Picture(const QString& file) {
    auto it = pictures_.find(file);
    if (it == pictures_.end()) it = pictures_.insert(file, QPixmap(file));
    return *it;
}

void MainGraphic::Draw(ModelObject* node) {
    Erase(node);
    std::vector<QGraphicsItem*> made;
    for (const DrawnShape& shape : ShapesOf(*node)) {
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
            item = p;
            break;
        }
        }
        if (!item) continue;
        item->setZValue(shape.z);
        item->setData(kObjectKey, QVariant::fromValue<qulonglong>(node->WeakId()));
        scene_->addItem(item);
        made.push_back(item);
    }
    if (!made.empty()) items_.insert(node, made);
}

void MainGraphic::Erase(const ModelObject* node) {
    auto it = items_.find(node);
    if (it == items_.end()) return;
    for (QGraphicsItem* item : *it)
        delete item;
    items_.erase(it);
}

void MainGraphic::EraseAll() {
    for (const auto& list : std::as_const(items_))
        for (QGraphicsItem* item : list)
            delete item;
    items_.clear();
}

void MainGraphic::FitSceneRect() {
    QRectF used;
    for (const auto& list : std::as_const(items_))
        for (QGraphicsItem* item : list)
            used |= item->sceneBoundingRect();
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

void MainGraphic::NodeInserted(ModelObject* node) {
    node->Walk([this](ModelObject* n) { Draw(n); });
    FitSceneRect();
}

void MainGraphic::NodeAboutToBeRemoved(ModelObject* node) {
    const bool framedGoes = framed_.get() == node || (framed_.get() && framed_->IsDescendantOf(node));
    node->Walk([this](ModelObject* n) { Erase(n); });
    if (framedGoes) ShowSelection(nullptr);
    FitSceneRect();
}

void MainGraphic::NodeChanged(ModelObject* node) {
    GraphicChanged(node);
}

void MainGraphic::GraphicChanged(ModelObject* node) {
    Draw(node);
    if (framed_.get() == node) ShowSelection(node);
    FitSceneRect();
}

void MainGraphic::TreeCleared() {
    EraseAll();
    ShowSelection(nullptr);
    FitSceneRect();
}

void MainGraphic::mousePressEvent(QMouseEvent* event) {
    const QPointF point = mapToScene(event->position().toPoint());
    Guard("picBox_MouseDown", [&] { SelectObject(ObjectAt(point)); });
    QGraphicsView::mousePressEvent(event);
}

void MainGraphic::drawBackground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawBackground(painter, rect);
    if (!background_.isNull()) painter->drawPixmap(QPointF(0, 0), background_);
}

} // namespace orbel
