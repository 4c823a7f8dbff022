/*
 * Keeps one white, black-edged caption box a counter in the main graphic's scene, keyed by the
 * counter's WeakId. The two event connections drive it: a change runs Show, which builds the box
 * on first sight and then places and captions it anew, and a removal runs Erase. The text is a
 * child of its box, so deleting the box takes the text along.
 */
#include "link/windows/CounterLabelView.h"

#include "editors/windows/MainGraphic.h"
#include "model/objects/clsCounters.h"
#include "model/objects/clsRobot.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>

namespace orbel {

namespace {

// Counters stand in front of the installation and the baskets.
constexpr double kCounterZ = 2e9;
constexpr double kRowGapPx = 20 / 15.0; // 20 twips

} // namespace

CounterLabelView::CounterLabelView(MainGraphic* graphic) : graphic_(graphic), alive_(graphic) {
    changed_ = gCounterLabelChanged.Connect([this](clsCounter& c) { Show(c); }, QStringLiteral("link"));
    removed_ = gCounterLabelRemoved.Connect([this](clsCounter& c) { Erase(c); }, QStringLiteral("link"));
}

CounterLabelView::~CounterLabelView() {
    // Both handlers capture this, so they are disconnected before the map goes.
    gCounterLabelChanged.Disconnect(changed_);
    gCounterLabelRemoved.Disconnect(removed_);
    if (alive_)
        for (auto& [id, items] : items_)
            delete items.label;
}

CounterLabelView::Items CounterLabelView::ItemsOf(const clsCounter& counter) const {
    const auto it = items_.find(counter.WeakId());
    return it == items_.end() ? Items{} : it->second;
}

void CounterLabelView::Show(clsCounter& counter) {
    if (!alive_) return;
    Items& items = items_[counter.WeakId()];
    if (!items.label) {
        items.label = new QGraphicsRectItem;
        items.text = new QGraphicsSimpleTextItem(items.label);
        items.label->setBrush(QColor(255, 255, 255));
        items.label->setPen(QPen(Qt::black));
        items.label->setZValue(kCounterZ);
        graphic_->Scene()->addItem(items.label);
    }
    // Pixels, turned into twips (x 15) for ScenePoint. A window 1200 wide gives boxes of 200,
    // starting at 200 for a negative gDirection and otherwise at 1000, flush with the right edge.
    const double width = graphic_->window()->width() / 6.0;
    const double height = QFontMetricsF(items.text->font()).height() + 4;
    const double x = gDirection < 0 ? width : 5 * width;
    const double y = counter.Control.row * (height + kRowGapPx);
    items.label->setRect(0, 0, width, height);
    items.label->setPos(MainGraphic::ScenePoint(static_cast<float>(x * 15), static_cast<float>(y * 15)));
    items.text->setText(counter.Control.caption);
    items.text->setPos(2, 2);
}

void CounterLabelView::Erase(const clsCounter& counter) {
    const auto it = items_.find(counter.WeakId());
    if (it == items_.end()) return;
    if (alive_) delete it->second.label;
    items_.erase(it);
}

} // namespace orbel
