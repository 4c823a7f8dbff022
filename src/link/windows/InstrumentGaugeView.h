#pragma once
// Draws the instruments' gauges on the main graphic's scene over each instrument's picture box:
// value and unit labels, the line over the bar row, the bar in its colour, the minimum,
// set-point and maximum marks and the two variation needles. It follows the model's graphic
// changes and removals; the main graphic's own items are never touched.

#include "model/objects/ModelTree.h"

#include <QPointer>
#include <cstdint>
#include <map>

class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace orbel {

class QuickTextItem;

class MainGraphic;
class clsInstrument;

class InstrumentGaugeView : public TreeObserver {
public:
    explicit InstrumentGaugeView(MainGraphic* graphic, ModelTree& tree = gNodes());
    ~InstrumentGaugeView() override;
    InstrumentGaugeView(const InstrumentGaugeView&) = delete;
    InstrumentGaugeView& operator=(const InstrumentGaugeView&) = delete;

    struct Items {
        QGraphicsRectItem* gauge = nullptr; // holds the others, over the picture box
        QuickTextItem* value = nullptr; // changes at every reading
        QGraphicsSimpleTextItem* unit = nullptr;
        QGraphicsLineItem* line = nullptr;
        QGraphicsRectItem* bar = nullptr;
        QGraphicsRectItem* marks[3] = {nullptr, nullptr, nullptr}; // minimum, set point, maximum
        QGraphicsLineItem* needles[2] = {nullptr, nullptr};        // lowest, highest
        // Whether the value, unit and mark items stand for the instrument with their part
        // (-1: not marked yet either way): marked again only when that changes, every reading
        // of the instrument shows its gauge again.
        signed char marked[5] = {-1, -1, -1, -1, -1};
    };
    // The items of an instrument's gauge, or all null when it is not drawn.
    Items ItemsOf(const clsInstrument& instrument) const;
    void Show(clsInstrument& instrument);
    void Erase(const clsInstrument& instrument);

    // TreeObserver
    void NodeInserted(ModelObject* node) override;
    void NodeAboutToBeRemoved(ModelObject* node) override;
    void GraphicChanged(ModelObject* node) override;
    void TreeCleared() override;

private:
    void EraseAll();
    MainGraphic* graphic_;
    // Whether the graphic still lives. A QPointer of the graphic's own type would cast the
    // object while its destruction runs, when it is no longer a graphic.
    QPointer<QObject> alive_;
    ModelTree& tree_;
    std::map<std::uint64_t, Items> items_;
};

} // namespace orbel
