/*
 * Sorts an instruction by its letters into the steps it takes part in, runs those steps in a fixed
 * order, and holds the effects object that the tracker calls. RouteInstruction works the sorting
 * out once as a set of bits, so that effects taking a route need not look at the text again.
 * Executed instead passes the text to each step in turn. One global pointer names the installed
 * effects, with a do-nothing object standing in when it is null.
 */
#include "link/TrackerEffects.h"

#include "platform/NumberText.h"

#include <array>
#include <limits>
#include <string_view>
#include <utility>

namespace orbel {

namespace {
// The first letters of the instructions with an effect of their own (the other
// instructions' step); ":" too, whose next program the debug view takes.
constexpr std::array<bool, 128> kOwnEffectLetters = [] {
    std::array<bool, 128> own{};
    for (const char c : std::string_view("-aM~:vzZcXYIilL@DdUuBbQqOoTtWw'SFf"))
        own[static_cast<unsigned char>(c)] = true;
    return own;
}();
} // namespace

bool HasEffectOfItsOwn(QChar first) {
    // The size check comes first because a QChar can lie far beyond the 128 entries.
    return first.unicode() < kOwnEffectLetters.size() && kOwnEffectLetters[first.unicode()];
}

bool CoordinateMoveIndex(const QString& instruction, int& index) {
    // The index stands alone after the letter nearly always: blanks are trimmed only where
    // there are some.
    QStringView digits = QStringView(instruction).mid(1);
    const auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    // In "X 12" the blank at the front leads to trimming; in "X-5" the front is no digit but no
    // blank either, so the text stays as it is.
    if (digits.isEmpty() || ((!digit(digits.front()) || !digit(digits.back())) &&
                             (digits.front().isSpace() || digits.back().isSpace())))
        digits = digits.trimmed();
    bool number = false;
    index = ToInt(digits, &number);
    return number;
}

// The steps are bits and can combine: "l00-00" gets kCodeCell from its length and first letter,
// then kOther because "l" has an effect of its own.
InstructionRoute RouteInstruction(const QString& r) {
    InstructionRoute route;
    const qsizetype size = r.size();
    const QChar first = r.isEmpty() ? QChar() : r.at(0);
    if ((size >= 6 && r.at(4) == QLatin1Char('R')) || (size == 6 && first == QLatin1Char('l')) ||
        first == QLatin1Char('|'))
        route.steps |= InstructionRoute::kCodeCell;
    if (first == QLatin1Char('*') || first == QLatin1Char('=') || (size >= 7 && r.at(3) == QLatin1Char('[')))
        route.steps |= InstructionRoute::kMessage;
    if (!HasEffectOfItsOwn(first)) return route;
    int index = 0;
    if (first != QLatin1Char('X') && first != QLatin1Char('Y')) {
        route.steps |= InstructionRoute::kOther;
    } else if (CoordinateMoveIndex(r, index)) {
        // An index beyond the route's room is left to the other instructions' step.
        using Room = std::numeric_limits<std::int16_t>;
        // "Y40000" exceeds 32767 and would not survive the cast to 16 bits.
        if (index < Room::min() || index > Room::max()) {
            route.steps |= InstructionRoute::kOther;
        } else {
            route.steps |= InstructionRoute::kMove;
            route.axis = first == QLatin1Char('X') ? 0 : 1;
            route.index = static_cast<std::int16_t>(index);
        }
    }
    return route;
}

void TrackerEffects::Executed(TrackedUnit& u, const QString& instruction) {
    FollowProgramTree(u, instruction);
    FinishCurrentMovement(u);
    ReleaseQueuedLids(u);
    CodeCells(u, instruction);
    ValuesReadBack(u, instruction);
    PresenceTestAnswer(u, instruction);
    InputAlarms(u, instruction);
    BasketCodes(u, instruction);
    // The letter decides between the last two steps: exactly one of them runs, and a null letter
    // means the other instructions' step.
    const QChar letter = Message(u, instruction);
    if (!letter.isNull())
        BasketMovingCommand(u, letter, instruction);
    else
        OtherInstruction(u, instruction);
}

TrackerEffects& detail::NoTrackerEffects() {
    static TrackerEffects none;
    return none;
}

// Only the pointer is kept, so the caller must keep the object alive while it is installed; the
// returned one can be put back later.
TrackerEffects* SetTrackerEffects(TrackerEffects* effects) {
    return std::exchange(detail::installedTrackerEffects, effects);
}

// gTrackerEffects() yields an object even when none is installed, so this is how to tell the two
// cases apart.
bool TrackerEffectsSet() {
    return detail::installedTrackerEffects != nullptr;
}

} // namespace orbel
