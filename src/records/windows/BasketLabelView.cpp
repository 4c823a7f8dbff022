#include "records/windows/BasketLabelView.h"

#include "editors/GraphicShapes.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/QuickTextItem.h"
#include "model/objects/clsRobot.h"
#include "records/Baskets.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>

namespace orbel {

namespace {

QColor ColorOf(std::int32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

double Px(float twips) {
    return twips / kTwipsPerPixel;
}

// Labels stand in front of the installation's drawings.
constexpr double kBasketZ = 1e9;

// What holds the basket: the robot carrying it, else the position it stands on.
ModelObject* HolderOf(const clsBasket& basket) {
    clsRobot* robot = basket.Robot();
    if (robot && robot->Baskets.Contains(&basket)) return robot;
    return basket.Position();
}

// A basket's picture. Its tooltip, the residence time to the second, is written when the
// pointer comes over it rather than at every change: a running line changes every basket's
// residence every second, and setting a tooltip is not free.
class BasketPicture : public QGraphicsRectItem {
public:
    explicit BasketPicture(clsBasket* basket) : basket_(basket) { setAcceptHoverEvents(true); }
    bool Hovered() const { return hovered_; }
    void Refresh() {
        const clsBasket* basket = basket_.get();
        const QString tip = basket ? basket->Label.residenceTag : QString();
        if (tip != toolTip()) setToolTip(tip);
    }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override {
        hovered_ = true;
        Refresh();
        QGraphicsRectItem::hoverEnterEvent(event);
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override {
        Refresh();
        QGraphicsRectItem::hoverMoveEvent(event);
    }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override {
        hovered_ = false;
        QGraphicsRectItem::hoverLeaveEvent(event);
    }

private:
    ObjectRef<clsBasket> basket_;
    bool hovered_ = false;
};

} // namespace

BasketLabelView::BasketLabelView(QGraphicsScene* scene) : scene_(scene) {
    changed_ = gBasketLabelChanged.Connect([this](clsBasket& b) { Show(b); }, QStringLiteral("records"));
    removed_ = gBasketLabelRemoved.Connect([this](clsBasket& b) { Erase(b); }, QStringLiteral("records"));
}

BasketLabelView::~BasketLabelView() {
    gBasketLabelChanged.Disconnect(changed_);
    gBasketLabelRemoved.Disconnect(removed_);
    if (scene_)
        for (auto& [id, items] : items_)
            delete items.picture;
}

BasketLabelView::Items BasketLabelView::ItemsOf(const clsBasket& basket) const {
    const auto it = items_.find(basket.WeakId());
    return it == items_.end() ? Items{} : it->second;
}

void BasketLabelView::Show(clsBasket& basket) {
    if (!scene_) return;
    Items& items = items_[basket.WeakId()];
    if (!items.picture) {
        items.picture = new BasketPicture(&basket);
        items.gauge = new QGraphicsRectItem(items.picture);
        items.residence = new QuickTextItem(items.picture);
        items.caption = new QGraphicsSimpleTextItem(items.picture);
        items.gauge->setBrush(QColor(0, 255, 0));
        items.gauge->setPen(Qt::NoPen);
        // The label can be dragged onto a position or a robot.
        items.picture->setData(MainGraphic::kLabelOwnerKey, QVariant::fromValue<qulonglong>(basket.WeakId()));
        items.residence->setData(MainGraphic::kPartKey, static_cast<int>(DrawnShape::Residence));
        scene_->addItem(items.picture);
    }
    // Each property is given only when it differs from what the item shows: a running line
    // reports every basket's label every second, and most reports change the residence alone.
    const BasketLabel& label = basket.Label;
    const TwipsRect& pic = label.picture;
    const QRectF box(0, 0, Px(pic.Width), Px(pic.Height));
    if (items.picture->rect() != box) items.picture->setRect(box);
    items.picture->setPos(Px(pic.Left), Px(pic.Top));
    if (!items.shown || items.backColor != label.backColor) items.picture->setBrush(ColorOf(label.backColor));
    items.backColor = label.backColor;
    const double z = kBasketZ + static_cast<double>(label.z);
    if (items.picture->zValue() != z) items.picture->setZValue(z);
    if (items.picture->isVisible() != label.visible) items.picture->setVisible(label.visible);
    if (auto* picture = static_cast<BasketPicture*>(items.picture); picture->Hovered()) picture->Refresh();
    if (items.caption->text() != label.caption) items.caption->setText(label.caption);
    const QRectF c = items.caption->boundingRect();
    items.caption->setPos((Px(pic.Width) - c.width()) / 2, 0);
    // The time label sits 10 twips above the inner bottom, the gauge behind it.
    const double left = (Px(pic.Width) - Px(label.residenceWidth)) / 2;
    const double top = Px(pic.Height - 10 - label.residenceHeight);
    const QRectF gauge(0, 0, Px(label.gaugeWidth), Px(label.residenceHeight));
    if (items.gauge->rect() != gauge) items.gauge->setRect(gauge);
    items.gauge->setPos(left, top);
    items.residence->setText(label.residence);
    // A click on the residence time selects what holds the basket.
    const ModelObject* holder = HolderOf(basket);
    const std::uint64_t holderId = holder ? holder->WeakId() : 0;
    if (!items.shown || items.holder != holderId) {
        if (holder)
            items.residence->setData(MainGraphic::kObjectKey, QVariant::fromValue<qulonglong>(holderId));
        else
            items.residence->setData(MainGraphic::kObjectKey, QVariant());
    }
    items.holder = holderId;
    items.shown = true;
    const QRectF r = items.residence->boundingRect();
    items.residence->setPos((Px(pic.Width) - r.width()) / 2, top);
}

void BasketLabelView::Erase(const clsBasket& basket) {
    const auto it = items_.find(basket.WeakId());
    if (it == items_.end()) return;
    if (scene_) delete it->second.picture;
    items_.erase(it);
}

} // namespace orbel
