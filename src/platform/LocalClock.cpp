/*
 * Answers from the last full conversion plus the milliseconds since, until that minute ends.
 */
#include "platform/LocalClock.h"

#include "platform/Scheduler.h"

namespace orbel {

LocalClock::Reading LocalClock::Now() {
    const std::int64_t ms = CurrentEpochMs();
    const std::int64_t since = ms - baseMs_;
    if (!base_.isValid() || since < 0 || since >= minuteLeft_) {
        base_ = CurrentDateTime();
        baseMs_ = base_.toMSecsSinceEpoch();
        const QTime time = base_.time();
        minuteLeft_ = 60000 - (time.second() * 1000 + time.msec());
        return {base_.date(), time};
    }
    // since is below minuteLeft_, so the sum cannot pass midnight and the base's date holds:
    // 23:59:42.500 allows under 17500 ms more.
    return {base_.date(), base_.time().addMSecs(static_cast<int>(since))};
}

} // namespace orbel
