// The records of two units that wait while the program cannot take them in (the Logger's start
// shows a box): they are taken in the order they came across both lines, so that the baskets
// robot A hands over to robot B keep one record each, with their codes and all their visits.
#include "support/RunningProgram.h"

#include "link/PortHost.h"
#include "link/PtyPair.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "shell/GlobalSettings.h"
#include "shell/ShellGlobals.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// A prompter whose box, once shown, stays up while something happens behind it, as a box the
// user has not answered yet: the program's event loop runs on meanwhile.
class WaitingPrompter : public ScriptedPrompter {
public:
    QString waitingBox;              // a fragment of the box's text or title
    std::function<void()> meanwhile; // what happens while it waits (once)

    MsgResult Message(const MessageRequest& request) override {
        if (meanwhile && !waitingBox.isEmpty() &&
            (request.text.contains(waitingBox) || request.title.contains(waitingBox)))
            std::exchange(meanwhile, nullptr)();
        return ScriptedPrompter::Message(request);
    }
};

class UnitBacklog : public ::testing::Test {
protected:
    void TearDown() override {
        gLoggerRunning = kFalse;
        gSessionID = 0;
    }
    static int Count(const QString& sql) { return gBasketsDatabase()->Scalar(sql).toInt(); }
    static QString Rows(const QString& sql) {
        QStringList rows;
        Statement st = gBasketsDatabase()->Prepare(sql);
        while (st.Next()) {
            QStringList fields;
            for (int c = 0; c < st.FieldNames().size(); ++c)
                fields << st.Value(c).toString();
            rows << fields.join(QLatin1Char(' '));
        }
        return rows.join(QStringLiteral(" | "));
    }
    // Bytes the program's lines of both units took in so far.
    static qint64 Arrived() {
        qint64 sum = 0;
        for (int index : {PortHost::kFirstRobot, PortHost::kFirstRobot + 1})
            sum += gPortHost().PCC(index)->ArrivedBytes();
        return sum;
    }

    WaitingPrompter answers;
    RunningProgram program{answers};
    QTemporaryDir dir;
};

// Three baskets go from the loading through the first tank, where robot A puts them down and
// robot B takes them up, to the unloading, while the Logger's start box ("Instruments Bus",
// "Port Unassigned") waits for its OK. Each record is sent once the program's line took the
// one before it in, so the order of arrival across the lines is the line's own.
TEST_F(UnitBacklog, BasketsHandedOverWhileTheStartBoxWaitsKeepOneRecordEach) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    ASSERT_TRUE(pairA.ready && pairB.ready) << "socat is installed by scripts/setup";
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 3"), pairA.a));
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 4"), pairB.a));
    ASSERT_GE(gRobots.Count(), 2);
    gRobots.Objects()[0]->SetUnitPortNumber(3);
    gRobots.Objects()[1]->SetUnitPortNumber(4);
    gPortHost().RefreshControls();
    QSerialPort unitA;
    QSerialPort unitB;
    unitA.setPortName(pairA.b);
    unitB.setPortName(pairB.b);
    ASSERT_TRUE(unitA.open(QIODevice::ReadWrite));
    ASSERT_TRUE(unitB.open(QIODevice::ReadWrite));

    const std::vector<clsPosition*> line = gLinePositions.Objects();
    ASSERT_GE(line.size(), 3u);
    const std::size_t last = line.size() - 1;
    ASSERT_EQ(line[1]->MaxBaskets(), 1) << "the hand-over tank holds one basket";
    const auto id = [](std::size_t k) { return gASSP.at(static_cast<qsizetype>(k)); };
    const auto take = [&](std::size_t k) {
        return QStringLiteral("*14[T%1]Take from %2").arg(id(k)).arg(line[k]->Text());
    };
    const auto put = [&](std::size_t k) {
        return QStringLiteral("*15[P%1]Put Basket on %2").arg(id(k)).arg(line[k]->Text());
    };
    const QString unload = QStringLiteral("*16[U%1]Unload").arg(id(last));
    // Robot A takes the basket at the loading and reads its code (the code message, the code
    // cell's reading, its value); it puts it on the tank once B took the one before.
    const auto load = [&](int c) {
        return QStringList{QStringLiteral("*17[T%1]Take from %2").arg(id(0)).arg(line[0]->Text()),
                           QStringLiteral("*21[RC]Read basket code"), QStringLiteral("l00-00"),
                           QStringLiteral("|%1").arg(c, 2, 10, QLatin1Char('0'))};
    };
    struct Step {
        QSerialPort* unit;
        QStringList records;
    };
    const std::vector<Step> steps = {
        {&unitA, load(1) << put(1)},
        {&unitB, {take(1)}},
        {&unitA, load(2)},
        {&unitB, {put(last), unload}},
        {&unitA, {put(1)}},
        {&unitB, {take(1)}},
        {&unitA, load(3)},
        {&unitB, {put(last), unload}},
        {&unitA, {put(1)}},
        {&unitB, {take(1), put(last), unload}},
    };
    bool sentBehindTheBox = false;
    answers.waitingBox = QStringLiteral("Instruments Bus");
    answers.meanwhile = [&] {
        for (const Step& step : steps)
            for (const QString& record : step.records) {
                const QByteArray bytes = QByteArray("\x02") + record.toLatin1() + '\r';
                const qint64 before = Arrived();
                step.unit->write(bytes);
                step.unit->waitForBytesWritten(1000);
                // The next record leaves once the program's line has this one: a line that is
                // not read while the box waits keeps it in the pseudo-terminal.
                if (!WaitFor([&] { return Arrived() >= before + bytes.size(); }, 3000)) return;
            }
        sentBehindTheBox = true;
    };
    answers.ExpectBox(QStringLiteral("Instruments Bus"));
    program.ClickPanel(QStringLiteral("Start"));
    ASSERT_TRUE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(sentBehindTheBox) << "the units' lines were read while the start's box waited";
    // The analysis timer takes what came in.
    for (int k = 0; k < 10; ++k) {
        WaitFor([] { return false; }, 20);
        program.Product().scheduler.Advance(20);
    }

    const QString baskets = Rows(QStringLiteral("SELECT Code, Remark FROM Baskets ORDER BY Counter"));
    EXPECT_EQ(baskets.toStdString(), "1 0 | 2 0 | 3 0") << "one row per basket, with its code";
    const QString visits =
        Rows(QStringLiteral("SELECT group_concat(v.Post, ',') FROM Baskets b JOIN Visits v ON v.BasketsID = "
                            "b.Counter GROUP BY b.Counter ORDER BY b.Counter"));
    // The loading is no visit of a basket the Logger follows: the tank and the unloading.
    const QString whole = QStringLiteral("%1,%2").arg(line[1]->LineIndex).arg(line[last]->LineIndex);
    EXPECT_EQ(visits, QStringList({whole, whole, whole}).join(QStringLiteral(" | "))) << "every visit, in order";
    EXPECT_EQ(gBaskets().Count(), 0) << "nothing left in the line";
    QStringList alarms;
    for (clsAlarm* a : gAlarms().Objects())
        alarms << a->Description;
    EXPECT_TRUE(alarms.isEmpty()) << alarms.join('|').toStdString();
}

} // namespace
} // namespace orbel::test
