#include "link/LinkClock.h"

#include "platform/Scheduler.h"

namespace orbel {

QDateTime LinkNow() {
    // Virtual time: a fixed start plus the virtual milliseconds.
    if (auto* virtualTime = dynamic_cast<VirtualScheduler*>(&gScheduler())) {
        static const QDateTime start(QDate(2000, 1, 1), QTime(0, 0));
        return start.addMSecs(virtualTime->NowMs());
    }
    return QDateTime::currentDateTime();
}

} // namespace orbel
