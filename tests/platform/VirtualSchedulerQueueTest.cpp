#include "platform/Scheduler.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orbel;

namespace {
std::string At(VirtualScheduler& s, const char* name) {
    return std::string(name) + "@" + std::to_string(s.Now());
}
} // namespace

// Timers that share due times, re-armed often enough that their stale entries are cleared out,
// a handler that arms a timer onto a due time others already wait for, one that disarms a
// timer due at the same moment, and one that sleeps through later firings.
TEST(VirtualScheduler, SharedDueTimesKeepArmingOrderThroughChurn) {
    test::TestProduct product(false);
    VirtualScheduler& s = product.scheduler;
    std::vector<std::string> fired;
    TimerId b = 0;
    bool first = true;
    s.Arm(10, true, [&] {
        fired.push_back(At(s, "a"));
        if (!first) return;
        first = false;
        // Armed after a took its next order: it fires after a and before c at 20.
        s.Arm(10, false, [&] { fired.push_back(At(s, "e")); });
        s.Disarm(b); // due now too, but gone before its turn
    });
    b = s.Arm(10, true, [&] { fired.push_back(At(s, "b")); });
    TimerId c = s.Arm(10, true, [&] { fired.push_back(At(s, "c")); });
    for (int k = 0; k < 100; ++k) {
        s.Disarm(c);
        c = s.Arm(10, true, [&] { fired.push_back(At(s, "c")); });
    }
    EXPECT_EQ(s.ArmedCount(), 3u);
    s.Arm(5, false, [&] { fired.push_back(At(s, "d")); });
    s.Advance(20);
    EXPECT_EQ(fired, (std::vector<std::string>{"d@5", "a@10", "c@10", "a@20", "e@20", "c@20"}));
    EXPECT_EQ(s.ArmedCount(), 2u);

    // A handler that sleeps fires what falls due meanwhile; the clock never goes back.
    fired.clear();
    const TimerId sleeper = s.Arm(5, false, [&] {
        fired.push_back(At(s, "s"));
        s.Sleep(25);
        fired.push_back(At(s, "woke"));
    });
    s.Advance(30);
    EXPECT_EQ(fired,
              (std::vector<std::string>{"s@25", "a@30", "c@30", "a@40", "c@40", "a@50", "c@50", "woke@50"}));
    s.Disarm(sleeper); // gone already: nothing happens
    s.Disarm(0);
    EXPECT_EQ(s.ArmedCount(), 2u);
}
