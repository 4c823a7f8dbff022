#include "link/TrackerEffects.h"

#include <utility>

namespace orbel {

namespace {
TrackerEffects* installed = nullptr;
} // namespace

TrackerEffects& gTrackerEffects() {
    static TrackerEffects none;
    return installed ? *installed : none;
}

TrackerEffects* SetTrackerEffects(TrackerEffects* effects) {
    return std::exchange(installed, effects);
}

bool TrackerEffectsSet() {
    return installed != nullptr;
}

} // namespace orbel
