#include "link/TrackerEffects.h"

#include <utility>

namespace orbel {

void TrackerEffects::Executed(TrackedUnit& u, const QString& instruction) {
    FollowProgramTree(u, instruction);
    FinishCurrentMovement(u);
    ReleaseQueuedLids(u);
    CodeCells(u, instruction);
    ValuesReadBack(u, instruction);
    PresenceTestAnswer(u, instruction);
    InputAlarms(u, instruction);
    BasketCodes(u, instruction);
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

TrackerEffects* SetTrackerEffects(TrackerEffects* effects) {
    return std::exchange(detail::installedTrackerEffects, effects);
}

bool TrackerEffectsSet() {
    return detail::installedTrackerEffects != nullptr;
}

} // namespace orbel
