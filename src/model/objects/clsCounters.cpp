/*
 * Turns memory cell writes into counter labels. Add parses a message record into a counter, Check
 * passes a cell write to the counters that use the cell, and Refresh works out the value and
 * caption again. When Refresh returns false the counter is finished and Check removes it. The
 * collection owns the counters and reports label changes and removals through two events.
 */
#include "model/objects/clsCounters.h"

#include "model/objects/ModelGlobals.h"

#include <algorithm>

namespace orbel {

bool clsCounter::Refresh(int cell, int value) {
    std::int64_t total = 0;
    std::int64_t weight = 1;
    bool complete = true;
    // The weight grows with each place, even past a cell 0, which adds nothing. In base 10, cells
    // holding 3 and 2 give 3 + 2 x 10 = 23.
    for (std::size_t i = 0; i < Cells.size(); ++i, weight *= Base) {
        if (Cells[i] == 0) continue;
        std::optional<int>& digit = Current[i];
        // Decrementing an unwritten digit starts from 0 and gives -1, which then counts as
        // written.
        if (Cells[i] == cell) digit = value == -1 ? digit.value_or(0) - 1 : value;
        if (!digit) complete = false;
        total += static_cast<std::int64_t>(digit.value_or(0)) * weight;
    }
    // Until every digit was written the value is unknown: the label stays as it is.
    if (!complete) return true;
    if (Seed == 0) Seed = static_cast<std::int32_t>(total);
    const QString text = Adder ? Message + QLatin1Char(' ') + QString::number(total - Seed)
                               : Message + QStringLiteral(" = ") + QString::number(total) +
                                     QStringLiteral(" (") + QString::number(Seed) + QLatin1Char(')');
    // Writing a value equal to Base does not end the counter. Otherwise an adder ends once it has
    // gained as much as Seed, from 23 to 46 for example, and any other counter at 0 or below.
    if (value != Base) {
        const bool done = Adder ? total - Seed >= Seed : total <= 0;
        if (done) return false;
    }
    Control.caption = text;
    gCounterLabelChanged(*this);
    return true;
}

clsCounters::~clsCounters() {
    RemoveAll();
}

clsCounter* clsCounters::Add(const QString& definition, int robotIndex) {
    const qsizetype close = definition.indexOf(QLatin1Char(']'));
    if (close < 1) return nullptr;
    // The base is the place in gAllowedPositionIds of the character before the bracket. An unknown
    // character gives -1 and is refused, as are places 0 and 1.
    const qsizetype base = gAllowedPositionIds.indexOf(definition.at(close - 1));
    if (base < 2) return nullptr;
    const qsizetype colon = definition.indexOf(QLatin1Char(':'));
    if (colon < 0) return nullptr;
    const QString rest = definition.mid(colon + 1);
    const qsizetype second = rest.indexOf(QLatin1Char(':'));
    if (second < 0) return nullptr;
    QString cells = rest.left(second).trimmed();
    const QString message = rest.mid(second + 1).trimmed();
    if (cells.isEmpty() || message.isEmpty()) return nullptr;
    // The closing dash makes "15-16" and "15-16-" split alike, with one empty last item to drop.
    if (!cells.endsWith(QLatin1Char('-'))) cells += QLatin1Char('-');
    auto counter = std::make_unique<clsCounter>();
    QStringList items = cells.split(QLatin1Char('-'));
    items.removeLast();
    for (const QString& item : items)
        counter->Cells.push_back(item.trimmed().toInt());
    counter->Current.assign(counter->Cells.size(), std::nullopt);
    counter->Message = message;
    counter->Base = static_cast<std::int16_t>(base);
    counter->Adder = close + 1 < definition.size() && definition.at(close + 1) == QLatin1Char('k');
    counter->RobotIndex = robotIndex;
    clsCounter* added = counter.get();
    cc_.push_back(std::move(counter));
    MoveCounters();
    return added;
}

void clsCounters::Check(int cell, int value) {
    if (cell == 0) return;
    // Collected first, because Remove erases from cc_ and would invalidate a loop over it.
    std::vector<clsCounter*> concerned;
    for (const auto& c : cc_)
        if (std::find(c->Cells.begin(), c->Cells.end(), cell) != c->Cells.end()) concerned.push_back(c.get());
    for (clsCounter* c : concerned)
        if (!c->Refresh(cell, value)) Remove(c);
}

clsCounter* clsCounters::Item(int index) const {
    if (index < 1 || index > Count()) return nullptr;
    return cc_[static_cast<std::size_t>(index) - 1].get();
}

void clsCounters::Remove(clsCounter* counter) {
    const auto it =
        std::find_if(cc_.begin(), cc_.end(), [counter](const auto& c) { return c.get() == counter; });
    if (it == cc_.end()) return;
    // Taken out of the list but kept alive until the removal event has run.
    std::unique_ptr<clsCounter> gone = std::move(*it);
    cc_.erase(it);
    gCounterLabelRemoved(*gone);
}

void clsCounters::RemoveAll() {
    while (!cc_.empty())
        Remove(cc_.back().get());
}

void clsCounters::MoveCounters() {
    int row = 0;
    for (const auto& c : cc_) {
        c->Control.row = row;
        ++row;
        gCounterLabelChanged(*c);
    }
}

} // namespace orbel
