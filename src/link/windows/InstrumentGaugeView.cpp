/*
 * Mirrors the instruments of a model tree as groups of scene items, one group an instrument, keyed
 * by WeakId. The constructor registers as observer and walks the objects already in the tree; from
 * then on insertions and graphic changes lead to Show, removals and clearing to Erase and
 * EraseAll. Show builds a group once and afterwards only moves, recolours and re-texts it from the
 * instrument's Gauge, whose measures are in twips. Every item hangs on the gauge rectangle, so
 * placing or deleting that one item carries the rest.
 */
#include "link/windows/InstrumentGaugeView.h"

#include "editors/GraphicShapes.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/QuickTextItem.h"
#include "model/objects/clsInstrument.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <iterator>

namespace orbel {

namespace {

// The gauge's boxes are relative to the gauge itself, so this converts units only; the position in
// the scene comes from the parent item.
QRectF Pixels(const TwipsRect& r) {
    return {r.Left / kTwipsPerPixel, r.Top / kTwipsPerPixel, r.Width / kTwipsPerPixel,
            r.Height / kTwipsPerPixel};
}

// Used for measuring in gGaugeTextHeight as well as for drawing, so the layout and the picture
// agree. A size of zero or less falls back to 8.25 points.
QFont GaugeFont(const clsInstrument& instrument) {
    QFont font(instrument.FontName);
    font.setPointSizeF(instrument.FontSize > 0 ? instrument.FontSize : 8.25);
    font.setBold(instrument.FontBold);
    font.setItalic(instrument.FontItalic);
    return font;
}

// A text centred in its label's rectangle, in the gauge's font.
template <class TextItem>
void PlaceText(TextItem* item, const QString& text, const QFont& font, const TwipsRect& box) {
    // Setting a font lays the text out again: only a changed one is set.
    if (item->font() != font) item->setFont(font);
    // The text goes in before boundingRect is read, as the centring needs the new extent: a text
    // 40 wide in a box of 60 starts 10 pixels in. A text wider than its box sticks out equally on
    // both sides.
    item->setText(text);
    const QRectF r = Pixels(box);
    const QRectF b = item->boundingRect();
    item->setPos(r.left() + (r.width() - b.width()) / 2, r.top() + (r.height() - b.height()) / 2);
}

} // namespace

InstrumentGaugeView::InstrumentGaugeView(MainGraphic* graphic, ModelTree& tree)
    : graphic_(graphic), alive_(graphic), tree_(tree) {
    tree_.AddObserver(this);
    // The layout measures the gauge's text as the graphic draws it.
    gGaugeTextHeight = [](const clsInstrument& instrument) {
        return static_cast<float>(QFontMetricsF(GaugeFont(instrument)).height() * kTwipsPerPixel);
    };
    // Instruments inserted before the view existed send no insertion any more, so the present tree
    // is run through the same handler.
    for (ModelObject* root : tree_.TopLevel())
        NodeInserted(root);
}

InstrumentGaugeView::~InstrumentGaugeView() {
    // No tree call may reach a view that is half gone, so the observer leaves first. The height
    // hook is a single global and is emptied with the view.
    tree_.RemoveObserver(this);
    gGaugeTextHeight = nullptr;
    EraseAll();
}

InstrumentGaugeView::Items InstrumentGaugeView::ItemsOf(const clsInstrument& instrument) const {
    const auto it = items_.find(instrument.WeakId());
    return it == items_.end() ? Items{} : it->second;
}

void InstrumentGaugeView::Show(clsInstrument& instrument) {
    const GraphicControl* c = instrument.Control();
    if (!alive_ || !c) return;
    // An instrument out of the tree or with a hidden control loses its group entirely; a later
    // Show that finds it visible builds a new one. Without a control or a living graphic nothing
    // is touched at all.
    if (!instrument.HasNode() || !c->Visible) {
        Erase(instrument);
        return;
    }
    Items& items = items_[instrument.WeakId()];
    // The map hands out an entry of null pointers for a new WeakId, so a null gauge marks the
    // first showing. Pens, brushes and parents are set here only, as they stay the same at later
    // readings.
    if (!items.gauge) {
        items.gauge = new QGraphicsRectItem;
        items.gauge->setPen(Qt::NoPen);
        items.gauge->setBrush(Qt::NoBrush);
        // Clicks go through to the picture box beneath, which names the instrument.
        items.gauge->setAcceptedMouseButtons(Qt::NoButton);
        items.value = new QuickTextItem(items.gauge);
        items.unit = new QGraphicsSimpleTextItem(items.gauge);
        items.line = new QGraphicsLineItem(items.gauge);
        items.bar = new QGraphicsRectItem(items.gauge);
        items.bar->setPen(Qt::NoPen);
        for (auto*& mark : items.marks) {
            mark = new QGraphicsRectItem(items.gauge);
            mark->setPen(QPen(Qt::black, 1));
        }
        items.marks[0]->setBrush(QColor(255, 255, 0));
        items.marks[1]->setBrush(QColor(0, 200, 0));
        items.marks[2]->setBrush(QColor(255, 0, 0));
        for (auto*& needle : items.needles)
            needle = new QGraphicsLineItem(items.gauge);
        items.needles[0]->setPen(QPen(QColor(0, 0, 255), 1));
        items.needles[1]->setPen(QPen(QColor(255, 0, 0), 1));
        graphic_->Scene()->addItem(items.gauge);
    }
    const InstrumentGauge& g = instrument.Gauge;
    const double width = c->label.Width / kTwipsPerPixel;
    items.gauge->setRect(0, 0, width, c->label.Height / kTwipsPerPixel);
    items.gauge->setPos(MainGraphic::ScenePoint(VisualLeft(c->label.Left), c->label.Top));
    // Half a step over the picture box and under the next whole layer: LabelZ 7 gives 7.5.
    items.gauge->setZValue(static_cast<double>(c->LabelZ) + 0.5);
    const QFont font = GaugeFont(instrument);
    PlaceText(items.value, g.ValText, font, g.lblVal);
    PlaceText(items.unit, instrument.Unit, font, g.lblUnit);
    const double lineY = g.shpLineY / kTwipsPerPixel;
    items.line->setLine(0, lineY, width, lineY);
    items.bar->setRect(Pixels(g.lblBarG));
    // A colour set on the instrument itself wins over the one the gauge holds.
    items.bar->setBrush(ColorOfCode(instrument.BarColor.value_or(g.BarColor)));
    const TwipsRect* marks[3] = {&g.imgMin, &g.imgSet, &g.imgMax};
    for (int i = 0; i < 3; ++i)
        items.marks[i]->setRect(Pixels(*marks[i]).adjusted(2, 2, -2, -2));
    // The labels and marks of a laid-out gauge stand for the instrument with their part, so
    // that a click on them reaches the instrument's windows; a gauge not laid out yet has
    // empty boxes and takes no clicks.
    const bool laidOut = c->label.Width > 0 && c->label.Height > 0;
    // The order must match the indices of Items::marked: value, unit, minimum, set point, maximum.
    const struct {
        QGraphicsItem* item;
        DrawnShape::Kind part;
        const TwipsRect& box;
    } parts[] = {{items.value, DrawnShape::GaugeValue, g.lblVal},
                 {items.unit, DrawnShape::GaugeUnit, g.lblUnit},
                 {items.marks[0], DrawnShape::GaugeMin, g.imgMin},
                 {items.marks[1], DrawnShape::GaugeSet, g.imgSet},
                 {items.marks[2], DrawnShape::GaugeMax, g.imgMax}};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const auto& p = parts[i];
        const bool mark = laidOut && p.box.Width > 0 && p.box.Height > 0;
        // The stored -1 equals neither 0 nor 1, so the first showing always writes the data. After
        // that, a reading that leaves the boxes filled finds 1 on both sides and skips the two
        // setData calls.
        if (items.marked[i] == (mark ? 1 : 0)) continue;
        items.marked[i] = mark ? 1 : 0;
        if (mark) {
            p.item->setData(MainGraphic::kObjectKey, QVariant::fromValue<qulonglong>(instrument.WeakId()));
            p.item->setData(MainGraphic::kPartKey, static_cast<int>(p.part));
        } else {
            p.item->setData(MainGraphic::kObjectKey, QVariant());
            p.item->setData(MainGraphic::kPartKey, QVariant());
        }
    }
    // Each needle is upright: both ends share one x, and only that x differs between the two.
    const float xs[2] = {g.linMin, g.linMax};
    for (int i = 0; i < 2; ++i) {
        const double x = xs[i] / kTwipsPerPixel;
        items.needles[i]->setLine(x, g.needleTop / kTwipsPerPixel, x, g.needleBottom / kTwipsPerPixel);
    }
}

void InstrumentGaugeView::Erase(const clsInstrument& instrument) {
    const auto it = items_.find(instrument.WeakId());
    if (it == items_.end()) return;
    // Once the graphic is gone the item pointers are no longer followed; the entry is dropped in
    // either case.
    if (alive_) delete it->second.gauge;
    items_.erase(it);
}

void InstrumentGaugeView::EraseAll() {
    if (alive_)
        for (auto& [id, items] : items_)
            delete items.gauge;
    items_.clear();
}

// The inserted node may be a whole branch, so the instruments beneath it are looked for too.
void InstrumentGaugeView::NodeInserted(ModelObject* node) {
    node->Walk([this](ModelObject* n) {
        if (auto* instrument = dynamic_cast<clsInstrument*>(n)) Show(*instrument);
    });
}

// The branch is still whole at this moment, so the walk can reach the instruments that go with it.
void InstrumentGaugeView::NodeAboutToBeRemoved(ModelObject* node) {
    node->Walk([this](ModelObject* n) {
        if (auto* instrument = dynamic_cast<clsInstrument*>(n)) Erase(*instrument);
    });
}

void InstrumentGaugeView::GraphicChanged(ModelObject* node) {
    if (auto* instrument = dynamic_cast<clsInstrument*>(node)) Show(*instrument);
}

void InstrumentGaugeView::TreeCleared() {
    EraseAll();
}

} // namespace orbel
