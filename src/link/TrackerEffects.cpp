#include "link/TrackerEffects.h"

#include <utility>

namespace orbel {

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
