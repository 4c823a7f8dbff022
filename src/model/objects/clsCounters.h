#pragma once
// Cell counters: a label on the main graphic whose value is built from some of a unit's
// memory cells, each cell one digit in a given base. A unit's message defines one; the
// unit's cell instructions keep it up to date. An adder shows how far the value has come
// since its first complete value; any other counter shows the value and that first value,
// and goes when it reaches 0.
//
// The labels are no tree objects: the main graphic's view listens to the events below.

#include "model/objects/ModelObject.h"
#include "shell/Event.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

// What the main graphic draws of a counter: its text, and its place in the stack of
// counter labels (0 at the top; laid out again at each new counter).
struct CounterLabel {
    QString caption;
    int row = 0;
};

class clsCounter : public WeakTarget {
public:
    std::vector<int> Cells;                  // cell of each digit, least significant first; 0 none
    std::vector<std::optional<int>> Current; // each digit's value; empty until written
    std::int16_t Base = 10;
    std::int32_t Seed = 0;
    bool Adder = false;
    QString Message;
    int RobotIndex = 0;
    CounterLabel Control;

    // A cell was written (value) or decremented (-1); false when the counter removed itself.
    bool Refresh(int cell, int value);
};

class clsCounters {
public:
    clsCounters() = default;
    ~clsCounters();
    clsCounters(const clsCounters&) = delete;
    clsCounters& operator=(const clsCounters&) = delete;

    // A counter from a whole message record ("*12[KA]k:15-16:Parts"), or none.
    clsCounter* Add(const QString& definition, int robotIndex);
    // A cell of the unit was written (value) or decremented (-1); nothing for cell 0.
    void Check(int cell, int value);
    // 1-based; none outside.
    clsCounter* Item(int index) const;
    int Count() const { return static_cast<int>(cc_.size()); }
    void Remove(clsCounter* counter);
    void RemoveAll();
    // Stacks the labels from the top in the order of creation.
    void MoveCounters();

private:
    std::vector<std::unique_ptr<clsCounter>> cc_;
};

// A counter's label was shown or changed; a counter's label is gone.
inline Event<clsCounter&> gCounterLabelChanged;
inline Event<clsCounter&> gCounterLabelRemoved;

} // namespace orbel
