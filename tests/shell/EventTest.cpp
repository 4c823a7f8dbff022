/*
 * Checks how an event passes its arguments to its listeners in the order they connected, and what
 * happens when a listener connects or disconnects others, or itself, in the middle of a run. The
 * last test has a hook list report events without listeners and expected owners that have not
 * connected.
 */
#include "shell/Event.h"
#include "shell/HookStatus.h"

#include <gtest/gtest.h>

namespace orbel::test {
namespace {

TEST(Event, EveryListenerRunsInConnectionOrder) {
    Event<int, QString&> e;
    QStringList seen;
    e.Connect([&](int n, QString& s) { seen << QStringLiteral("a%1").arg(n); s += 'a'; }, "records");
    e.Connect([&](int n, QString& s) { seen << QStringLiteral("b%1").arg(n); s += 'b'; }, "emulator");
    QString text;
    e(7, text);
    EXPECT_EQ(seen, (QStringList{"a7", "b7"}));
    EXPECT_EQ(text, "ab"); // a listener can fill what the caller passes by reference
    EXPECT_EQ(e.Owners(), (QStringList{"records", "emulator"}));
}

TEST(Event, DisconnectingDuringARunSkipsTheLaterListenerAndKeepsTheOthers) {
    Event<> e;
    QStringList seen;
    // Declared ahead of the first listener, which captures it by reference, and filled only when
    // the second connects. The listener reads it during the run, when it holds the real
    // connection.
    EventConnection second = 0;
    e.Connect([&] {
        seen << "first";
        e.Disconnect(second);
        e.Connect([&] { seen << "added"; }); // runs from the next run on
    });
    second = e.Connect([&] { seen << "second"; });
    e.Connect([&] { seen << "third"; });
    e();
    EXPECT_EQ(seen, (QStringList{"first", "third"}));
    seen.clear();
    e.DisconnectAll();
    e();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_FALSE(e.HasListeners());
    // 0 is the value for no connection, which is why the variables in these tests start with it.
    EXPECT_EQ(e.Connect(nullptr), 0u); // an empty handler is no listener
    EXPECT_FALSE(e.HasListeners());
}

TEST(Event, AListenerMayDisconnectItselfOrAnEarlierOneWhileItRuns) {
    Event<int> e;
    QStringList seen;
    EventConnection first = 0;
    EventConnection self = 0;
    first = e.Connect([&](int n) { seen << QStringLiteral("first%1").arg(n); });
    // Its captured text must outlive its own disconnection: it is read after it.
    const QString tag = QStringLiteral("self");
    self = e.Connect([&, tag](int n) {
        e.Disconnect(first);
        e.Disconnect(self);
        seen << tag + QString::number(n);
    });
    e.Connect([&](int n) { seen << QStringLiteral("last%1").arg(n); });
    e(1);
    e(2);
    // In the first run the last listener still gets its turn although two before it have gone, so
    // removal must not shift the run past it. In the second run it is alone.
    EXPECT_EQ(seen, (QStringList{"first1", "self1", "last1", "last2"}));
    EXPECT_EQ(e.ListenerCount(), 1);
}

TEST(Event, TheHookListSeesListenersAndTheExpectedOnesMissing) {
    Event<> unloading;
    HookList list;
    list.AddEvent("frmMain.unloading", unloading, {"records", "link"});
    EXPECT_EQ(list.Unset(), QStringList{"frmMain.unloading"});
    unloading.Connect([] {}, "records");
    // A fresh list is filled, since the first one took in the event before it had a listener.
    HookList again;
    again.AddEvent("frmMain.unloading", unloading, {"records", "link"});
    EXPECT_TRUE(again.Unset().isEmpty());
    // One listener is enough for the event to count as set; the owners are checked one by one, so
    // only link is reported.
    EXPECT_EQ(again.MissingListeners(), QStringList{"frmMain.unloading: link"});
}

} // namespace
} // namespace orbel::test
