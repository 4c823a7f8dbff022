// The records of two units that come while the program cannot take them in (the Logger's start
// shows a box, a long operation runs): they are taken in the order they came across both
// lines, so that the baskets robot A hands over to robot B keep one record each, with their
// codes and all their visits.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "link/PortHost.h"
#include "link/PtyPair.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/QtSerialPort.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "shell/GlobalSettings.h"
#include "shell/ShellGlobals.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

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
    static SerialPort* Line(int robot) { return gPortHost().PCC(PortHost::kFirstRobot + robot - 1); }
    // Bytes the program's lines of both units took in so far, on the program's thread.
    static qint64 Arrived() { return Line(1)->ArrivedBytes() + Line(2)->ArrivedBytes(); }
    // Bytes taken off both lines so far, whether the program's thread saw them yet or not.
    static qint64 TakenOff() {
        qint64 sum = 0;
        for (int robot : {1, 2})
            if (auto* line = dynamic_cast<QtSerialPort*>(Line(robot))) sum += line->LineBytes();
        return sum;
    }

    // The sample with robot A's unit and robot B's on two pseudo-terminals; false when the
    // lines could not be made.
    bool MakeLines() {
        if (!pairA.ready || !pairB.ready || gRobots.Count() < 2) return false;
        if (!SaveGlobalSetting(QStringLiteral("Serial Port 3"), pairA.a) ||
            !SaveGlobalSetting(QStringLiteral("Serial Port 4"), pairB.a))
            return false;
        gRobots.Objects()[0]->SetUnitPortNumber(3);
        gRobots.Objects()[1]->SetUnitPortNumber(4);
        gPortHost().RefreshControls();
        unitA.setPortName(pairA.b);
        unitB.setPortName(pairB.b);
        return unitA.open(QIODevice::ReadWrite) && unitB.open(QIODevice::ReadWrite);
    }

    // Three baskets go from the loading through the first tank, where robot A puts them down
    // and robot B takes them up, to the unloading: the records of both units in the order
    // they leave them.
    struct Record {
        QSerialPort* unit;
        QByteArray bytes;
    };
    std::vector<Record> HandOverRecords() {
        const std::vector<clsPosition*> line = gLinePositions.Objects();
        const std::size_t last = line.size() - 1;
        const auto id = [](std::size_t k) { return gASSP.at(static_cast<qsizetype>(k)); };
        const auto take = [&](std::size_t k) {
            return QStringLiteral("*14[T%1]Take from %2").arg(id(k)).arg(line[k]->Text());
        };
        const auto put = [&](std::size_t k) {
            return QStringLiteral("*15[P%1]Put Basket on %2").arg(id(k)).arg(line[k]->Text());
        };
        const QString unload = QStringLiteral("*16[U%1]Unload").arg(id(last));
        // Robot A takes the basket at the loading and reads its code (the code message, the
        // code cell's reading, its value); it puts it on the tank once B took the one before.
        const auto load = [&](int c) {
            return QStringList{QStringLiteral("*17[T%1]Take from %2").arg(id(0)).arg(line[0]->Text()),
                               QStringLiteral("*21[RC]Read basket code"), QStringLiteral("l00-00"),
                               QStringLiteral("|%1").arg(c, 2, 10, QLatin1Char('0'))};
        };
        const std::vector<std::pair<QSerialPort*, QStringList>> steps = {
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
        std::vector<Record> records;
        for (const auto& [unit, texts] : steps)
            for (const QString& text : texts)
                records.push_back({unit, QByteArray("\x02") + text.toLatin1() + '\r'});
        return records;
    }
    // Sends each record once arrived() says the program's line took the one before it in (a
    // line nobody reads keeps it in the pseudo-terminal); false when one did not arrive.
    static bool SendInTurn(const std::vector<Record>& records, const std::function<qint64()>& arrived,
                           const std::function<bool(const std::function<bool()>&)>& waitUntil) {
        for (const Record& r : records) {
            const qint64 before = arrived();
            r.unit->write(r.bytes);
            r.unit->waitForBytesWritten(1000);
            if (!waitUntil([&] { return arrived() >= before + r.bytes.size(); })) return false;
        }
        return true;
    }
    // The analysis timer's ticks take what came in.
    void Analyze() {
        for (int k = 0; k < 10; ++k) {
            WaitFor([] { return false; }, 20);
            program.Product().scheduler.Advance(20);
        }
    }
    // One row per basket with its code, no remark, its visits at the tank and the unloading
    // (the loading is no visit of a basket the Logger follows), nothing left, no alarm.
    void ExpectWholeBaskets() {
        const std::vector<clsPosition*> line = gLinePositions.Objects();
        EXPECT_EQ(Rows(QStringLiteral("SELECT Code, Remark FROM Baskets ORDER BY Counter")).toStdString(),
                  "1 0 | 2 0 | 3 0")
            << "one row per basket, with its code";
        const QString whole = QStringLiteral("%1,%2").arg(line[1]->LineIndex).arg(line.back()->LineIndex);
        EXPECT_EQ(Rows(QStringLiteral("SELECT group_concat(v.Post, ',') FROM Baskets b JOIN Visits v ON "
                                      "v.BasketsID = b.Counter GROUP BY b.Counter ORDER BY b.Counter")),
                  QStringList({whole, whole, whole}).join(QStringLiteral(" | ")))
            << "every visit, in order";
        EXPECT_EQ(gBaskets().Count(), 0) << "nothing left in the line";
        QStringList alarms;
        for (clsAlarm* a : gAlarms().Objects())
            alarms << a->Description;
        EXPECT_TRUE(alarms.isEmpty()) << alarms.join('|').toStdString();
    }

    WaitingPrompter answers;
    RunningProgram program{answers};
    QTemporaryDir dir;
    PtyPair pairA{dir, QStringLiteral("unitA")};
    PtyPair pairB{dir, QStringLiteral("unitB")};
    QSerialPort unitA;
    QSerialPort unitB;
};

// The Logger's start box ("Instruments Bus", "Port Unassigned") waits for its OK while the
// units send: the lines are read behind it.
TEST_F(UnitBacklog, BasketsHandedOverWhileTheStartBoxWaitsKeepOneRecordEach) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    ASSERT_TRUE(MakeLines()) << "socat is installed by scripts/setup";
    ASSERT_EQ(gLinePositions.Objects()[1]->MaxBaskets(), 1) << "the hand-over tank holds one basket";
    const std::vector<Record> records = HandOverRecords();
    bool sentBehindTheBox = false;
    answers.waitingBox = QStringLiteral("Instruments Bus");
    answers.meanwhile = [&] {
        sentBehindTheBox = SendInTurn(records, Arrived, [](const std::function<bool()>& done) {
            return WaitFor(done, 3000);
        });
    };
    answers.ExpectBox(QStringLiteral("Instruments Bus"));
    program.ClickPanel(QStringLiteral("Start"));
    ASSERT_TRUE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(sentBehindTheBox) << "the units' lines were read while the start's box waited";
    Analyze();
    ExpectWholeBaskets();
}

// The Logger runs, and the program is busy (its event loop does not turn) while the units
// send: the lines are read as the records come, and the program takes them in that order
// once it is free, not one line's backlog after the other's.
TEST_F(UnitBacklog, BasketsHandedOverWhileTheProgramIsBusyKeepOneRecordEach) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    ASSERT_TRUE(MakeLines()) << "socat is installed by scripts/setup";
    answers.ExpectBox(QStringLiteral("Instruments Bus"));
    program.ClickPanel(QStringLiteral("Start"));
    ASSERT_TRUE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    const std::vector<Record> records = HandOverRecords();
    qint64 total = 0;
    for (const Record& r : records)
        total += r.bytes.size();
    const qint64 arrivedBefore = Arrived();
    // Busy: no event of the program's thread runs while the units send.
    const bool takenOffInTurn = SendInTurn(records, TakenOff, [](const std::function<bool()>& done) {
        QDeadlineTimer deadline(3000);
        while (!done() && !deadline.hasExpired())
            QThread::msleep(2);
        return done();
    });
    EXPECT_TRUE(takenOffInTurn) << "the lines were read while the program was busy";
    EXPECT_EQ(Arrived(), arrivedBefore) << "the program's thread saw nothing while busy";
    EXPECT_TRUE(WaitFor([&] { return Arrived() >= arrivedBefore + total; }));
    Analyze();
    ExpectWholeBaskets();
}

} // namespace
} // namespace orbel::test
