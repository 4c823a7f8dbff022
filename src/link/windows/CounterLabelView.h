#pragma once
// Draws the units' cell counters on the main graphic: one label a counter, a sixth of the
// main window wide, stacked from the top at the side the line ends on. It follows the
// counters' changes and removals; the main graphic's own items are never touched.

#include "shell/Event.h"

#include <QPointer>
#include <cstdint>
#include <map>

class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace orbel {

class MainGraphic;
class clsCounter;

class CounterLabelView {
public:
    explicit CounterLabelView(MainGraphic* graphic);
    ~CounterLabelView();
    CounterLabelView(const CounterLabelView&) = delete;
    CounterLabelView& operator=(const CounterLabelView&) = delete;

    struct Items {
        QGraphicsRectItem* label = nullptr;
        QGraphicsSimpleTextItem* text = nullptr;
    };
    Items ItemsOf(const clsCounter& counter) const;
    void Show(clsCounter& counter);
    void Erase(const clsCounter& counter);

private:
    QPointer<MainGraphic> graphic_;
    std::map<std::uint64_t, Items> items_;
    EventConnection changed_ = 0, removed_ = 0;
};

} // namespace orbel
