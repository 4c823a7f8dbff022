#include "platform/Scheduler.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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

// Timers armed, restarted and disarmed at random between steps of random length fire exactly as
// a plain list would fire them: the earliest due time first, equal due times in arming order,
// a repeating timer taking a new place in that order at each firing. Callbacks and Timer
// objects (whose ticks the scheduler runs itself) share the one order.
TEST(VirtualScheduler, ManyTimersFireAsAListSortedByDueTimeAndOrderWould) {
    test::TestProduct product(false);
    VirtualScheduler& s = product.scheduler;
    struct Armed {
        int name;
        std::int64_t due;
        std::uint64_t order;
        int interval;
        bool repeat;
        TimerId id;
        std::shared_ptr<Timer> timer; // or an armed callback
    };
    std::vector<Armed> model;
    std::uint64_t order = 0;
    std::vector<int> fired;
    std::vector<int> expected;
    std::uint32_t seed = 12345;
    auto next = [&seed](std::size_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>((seed >> 16) % n);
    };
    int names = 0;
    for (int round = 0; round < 400; ++round) {
        for (std::size_t k = next(4); k > 0; --k) {
            const int name = names++;
            const int interval = 1 + static_cast<int>(next(20));
            const bool repeat = next(3) != 0;
            std::shared_ptr<Timer> timer;
            TimerId id = 0;
            if (repeat && next(2) == 0) {
                timer = std::make_shared<Timer>([&fired, name] { fired.push_back(name); });
                timer->SetInterval(interval);
                timer->SetEnabled(true);
            } else {
                id = s.Arm(interval, repeat, [&fired, name] { fired.push_back(name); });
            }
            model.push_back(Armed{name, s.NowMs() + interval, ++order, interval, repeat, id, timer});
        }
        for (std::size_t k = next(3); k > 0 && !model.empty(); --k) {
            const auto gone = model.begin() + static_cast<std::ptrdiff_t>(next(model.size()));
            if (gone->timer)
                gone->timer->SetEnabled(false);
            else
                s.Disarm(gone->id);
            model.erase(gone);
        }
        const std::int64_t step = static_cast<std::int64_t>(next(30));
        const std::int64_t end = s.NowMs() + step;
        for (;;) {
            const auto first = std::min_element(model.begin(), model.end(), [](const Armed& a, const Armed& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (first == model.end() || first->due > end) break;
            expected.push_back(first->name);
            if (first->repeat) {
                first->due += first->interval;
                first->order = ++order;
            } else {
                model.erase(first);
            }
        }
        s.Advance(step);
        ASSERT_EQ(fired, expected) << "round " << round;
        ASSERT_EQ(s.ArmedCount(), model.size());
    }
}

// The orders a handler can stir up while timers are due: each case names who fired, at what time.
TEST(VirtualScheduler, HandlersThatRestartOrRemoveTimersKeepTheFiringOrder) {
    struct Case {
        const char* what;
        std::int64_t advance;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases{
        {"same-time ties", 20, {"t0@10", "t1@10", "t2@10", "t3@10", "t4@10", "t5@10", "o@20", "t0@20", "t1@20",
                                "t2@20", "t3@20", "t4@20", "t5@20"}},
        {"stopped and restarted within one firing", 20, {"a@10", "c@10", "a@20", "b@20", "c@20"}},
        {"re-armed from its own callback", 30,
         {"u@5", "t@10", "u@10", "u@15", "u@20", "t@25", "u@25", "u@30"}},
        {"deleted while pending", 30, {"a@10", "c@10", "a@20", "c@20", "a@30", "c@30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProduct product(false);
        VirtualScheduler& s = product.scheduler;
        std::vector<std::string> fired;
        const std::string what = c.what;
        std::vector<std::unique_ptr<Timer>> timers;
        bool first = true;
        auto timer = [&](const char* name, int interval) {
            timers.push_back(std::make_unique<Timer>([&fired, &s, name] { fired.push_back(At(s, name)); }));
            timers.back()->SetInterval(interval);
            timers.back()->SetEnabled(true);
            return timers.back().get();
        };
        if (what == "same-time ties") {
            for (const char* name : {"t0", "t1", "t2"})
                timer(name, 10);
            s.Arm(20, false, [&] { fired.push_back(At(s, "o")); }); // before the others fire again
            for (const char* name : {"t3", "t4", "t5"})
                timer(name, 10);
        } else if (what == "stopped and restarted within one firing") {
            Timer* a = timer("a", 10);
            Timer* b = timer("b", 10);
            timer("c", 10);
            a->SetHandler([&fired, &s, &first, b] {
                fired.push_back(At(s, "a"));
                if (!std::exchange(first, false)) return;
                b->SetEnabled(false); // due now, but skipped: it starts again from here
                b->SetEnabled(true);
            });
        } else if (what == "re-armed from its own callback") {
            Timer* t = timer("t", 10);
            timer("u", 5);
            t->SetHandler([&fired, &s, t] {
                fired.push_back(At(s, "t"));
                t->SetInterval(15);
                t->SetEnabled(false); // stop and start: the new interval counts from now
                t->SetEnabled(true);
            });
        } else {
            timer("a", 10);
            timer("b", 10);
            timer("c", 10);
            const TimerId once = s.Arm(10, false, [&] { fired.push_back(At(s, "once")); });
            timers[0]->SetHandler([&fired, &s, &timers] {
                fired.push_back(At(s, "a"));
                timers[1].reset(); // due at the same moment, after this one
            });
            s.Disarm(once);
        }
        s.Advance(c.advance);
        EXPECT_EQ(fired, c.want);
    }
}
