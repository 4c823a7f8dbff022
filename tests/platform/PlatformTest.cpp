#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace orbel;

TEST(VirtualScheduler, FiresByDueTimeThenArmingOrder) {
    test::TestProduct product(false);
    VirtualScheduler& s = product.scheduler;
    std::vector<std::string> fired;
    s.Arm(30, false, [&] { fired.push_back("a30"); });
    s.Arm(10, false, [&] { fired.push_back("b10"); });
    s.Arm(30, false, [&] { fired.push_back("c30"); });
    s.Arm(20, true, [&] { fired.push_back("r20"); });
    s.Advance(40);
    std::vector<std::string> want{"b10", "r20", "a30", "c30", "r20"};
    EXPECT_EQ(fired, want);
    EXPECT_EQ(s.Now(), 40u);
}

TEST(VirtualScheduler, TimerClassFollowsEnabledAndInterval) {
    test::TestProduct product(false);
    int ticks = 0;
    Timer t([&] { ++ticks; });
    t.SetInterval(100);
    product.scheduler.Advance(500);
    EXPECT_EQ(ticks, 0) << "a disabled timer never fires";
    t.SetEnabled(true);
    product.scheduler.Advance(1000);
    EXPECT_EQ(ticks, 10);
    t.SetInterval(0);
    product.scheduler.Advance(1000);
    EXPECT_EQ(ticks, 10) << "interval 0 stops the timer";
}

TEST(VirtualScheduler, HandlerMayDisarmItself) {
    test::TestProduct product(false);
    int ticks = 0;
    Timer t;
    t.SetHandler([&] {
        if (++ticks == 3) t.SetEnabled(false);
    });
    t.SetInterval(10);
    t.SetEnabled(true);
    product.scheduler.Advance(1000);
    EXPECT_EQ(ticks, 3);
}

TEST(ScriptedPrompter, AnswersFromQueueAndRecords) {
    test::TestProduct product(false);
    product.prompter.AnswerMessage(MsgResult::No);
    EXPECT_EQ(MsgBox("Save Changes?", MsgButtons::YesNoCancel, MsgIcon::Question), MsgResult::No);
    EXPECT_EQ(MsgBox("Second", MsgButtons::YesNo), MsgResult::Yes) << "empty queue answers the first button";
    product.prompter.AnswerInput(QString("12"));
    EXPECT_EQ(InputBox("Value"), "12");
    EXPECT_EQ(InputBox("Cancelled"), "");
    ASSERT_EQ(product.prompter.shown.size(), 4u);
    EXPECT_EQ(product.prompter.shown[0].title, "Orbel Project") << "a message without title shows the app title";
    EXPECT_TRUE(product.prompter.Saw("Save Changes?"));
}

TEST(TextFile, Cp1252RoundTripAndCrLf) {
    test::TestProduct product(false);
    QString path = product.Path("t.txt");
    QString text = QString::fromUtf8("Caf\u00e9 \u20ac 5\u00b0C \u2013 \u201cquoted\u201d") + "\r\nline2";
    WriteTextFile(path, text);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, QByteArray("Caf\xe9 \x80 5\xb0" "C \x96 \x93quoted\x94\r\nline2"));
    EXPECT_EQ(ReadTextFile(path), text);
    EXPECT_EQ(EncodeCp1252(QString::fromUtf8("\u4e2d")), QByteArray("?"));
}

TEST(TextFile, FailedWriteKeepsOldFile) {
    test::TestProduct product(false);
    QString path = product.Path("keep.txt");
    WriteTextFile(path, "old");
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_THROW(WriteTextFile(path, "new"), std::exception);
    EXPECT_EQ(ReadTextFile(path), "old");
}

TEST(SettingsStore, PathKeysStayFlatAndFileIsPrivate) {
    test::TestProduct product(false);
    SaveSetting("Recent", "/home/u/Plant\\A.qvg", "1");
    EXPECT_EQ(GetSetting("Recent", "/home/u/Plant\\A.qvg"), "1");
    auto all = GetAllSettings("Recent");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].first, "/home/u/Plant\\A.qvg");
    EXPECT_EQ(GetSetting("Recent", "missing", "dflt"), "dflt");
    EXPECT_EQ(QFileInfo(SettingsFilePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST(TextFile, ReadOnlyFolderRefusesAndKeepsOldFile) {
    test::TestProduct product(false);
    QString dir = product.Path("ro");
    QDir().mkpath(dir);
    WriteTextFile(dir + "/p.qvg", "old");
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(WriteTextFile(dir + "/p.qvg", "new"), std::exception);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadTextFile(dir + "/p.qvg"), "old");
}

TEST(VirtualScheduler, ATimerOutlivingItsSchedulerLeavesItAlone) {
    auto timer = std::make_unique<Timer>([] {});
    auto virtualTime = std::make_unique<VirtualScheduler>();
    SetScheduler(virtualTime.get());
    timer->SetInterval(50);
    timer->SetEnabled(true);
    SetScheduler(nullptr);
    virtualTime.reset(); // the scheduler it was armed on is gone
    timer->SetEnabled(false); // must not reach the destroyed scheduler
    timer.reset();
    SUCCEED();
}
