// What the Logger's records say, seen as a user sees them in the running program: a basket the
// Logger met late is timed from that moment and keeps its alarm at the Logger's stop, the
// Baskets Analyzer numbers every basket, held records reach a database whose permission came
// back, the operators' names stay unique as the login compares them, and a project opened and
// closed without an edit asks nothing.
#include "support/RunningProgram.h"
#include "support/UnprivilegedRun.h"

#include "app/windows/frmMain.h"
#include "link/PortHost.h"
#include "link/PtyPair.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "records/BasketRecord.h"
#include "records/Baskets.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "records/windows/RecordsWindows.h"
#include "records/windows/frmAnalyzer.h"
#include "shell/GlobalSettings.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace orbel::test {
namespace {

class LoggerRecords : public ::testing::Test {
protected:
    void TearDown() override {
        gLoggerRunning = kFalse;
        gSupervisorMode = kFalse;
        gSessionID = 0;
    }
    static int Count(const QString& sql) { return gBasketsDatabase()->Scalar(sql).toInt(); }
    static frmAnalyzer* OpenAnalyzer() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = dynamic_cast<frmAnalyzer*>(w); a && a->isVisible()) return a;
        return nullptr;
    }
    // Robot A's unit on a pseudo-terminal (robot B's on another), the Logger started from the
    // status bar. False when the line could not be made.
    bool StartLogger(PtyPair& a, PtyPair& b, QSerialPort& unit) {
        if (!SaveGlobalSetting(QStringLiteral("Serial Port 3"), a.a) ||
            !SaveGlobalSetting(QStringLiteral("Serial Port 4"), b.a))
            return false;
        gRobots.Objects()[1]->SetUnitPortNumber(4);
        gRobots.Objects()[0]->SetUnitPortNumber(3);
        gPortHost().RefreshControls();
        unit.setPortName(a.b);
        if (!unit.open(QIODevice::ReadWrite)) return false;
        // The sample's instruments bus has no port: said in a box that bears the bus's name.
        answers.ExpectBox(QStringLiteral("Instruments Bus"));
        program.ClickPanel(QStringLiteral("Start"));
        return gLoggerRunning != 0;
    }
    // One executed-instruction record of the unit, read by the Logger at its next tick.
    void Send(QSerialPort& unit, const QString& record) {
        unit.write(QByteArray("\x02") + record.toLatin1() + "\r");
        ASSERT_TRUE(unit.waitForBytesWritten(1000));
        // The line's bytes reach the receive buffer through the event loop; its timer reads them.
        WaitFor([] { return false; }, 100);
        program.Product().scheduler.Advance(20);
    }
    // A basket of that code taken at the loading position by robot A and unloaded at the end
    // of the line (the unit's code reading leaves the code known).
    void BasketThroughTheLine(QSerialPort& unit, int code) {
        const QStringList records = UnitRecordsOfOneBasket();
        ASSERT_FALSE(records.isEmpty()) << "a line of at least three positions";
        clsProgrammer* unitA = gRobots.Objects()[0]->Programmer();
        ASSERT_NE(unitA, nullptr);
        unitA->CodeNumber = code;
        unitA->CodeKnown = true;
        for (const QString& record : records) {
            Send(unit, record);
            program.Product().scheduler.Advance(5000);
        }
    }
    // The sample opened with its database's writes blocked: SQLite opens it read-only. With
    // walIndex, what refuses is the WAL index: as a user, the file read-only while the sample
    // opens (SQLite makes the index with the file's mode, and it stays so when the file's comes
    // back); as the superuser, whom no mode stops, an index no one may write.
    void OpenSampleUnwritable(std::unique_ptr<WriteBlock>& block, bool walIndex = false) {
        ASSERT_TRUE(program.OpenSample());
        ASSERT_NE(gBasketsDatabase(), nullptr);
        const QString path = gBasketsDatabase()->Path();
        CloseBasketsDatabase();
        if (walIndex && ::geteuid() == 0) {
            QFile index(path + QStringLiteral("-shm"));
            ASSERT_TRUE(index.open(QIODevice::WriteOnly));
            index.close();
            block = std::make_unique<WriteBlock>(index.fileName());
        } else {
            block = std::make_unique<WriteBlock>(path);
        }
        ASSERT_TRUE(block->Blocked());
        ASSERT_TRUE(program.OpenSample());
        ASSERT_NE(gBasketsDatabase(), nullptr) << answers.Texts().join('|').toStdString();
        ASSERT_FALSE(gBasketsDatabase()->Writable());
    }
    // The Logger started while the database refuses its records, and two baskets (codes 5 and
    // 6) through the line: both held, and said.
    void HoldTwoBaskets(PtyPair& a, PtyPair& b, QSerialPort& unit) {
        ASSERT_TRUE(a.ready && b.ready) << "socat is installed by scripts/setup";
        ASSERT_TRUE(StartLogger(a, b, unit)) << answers.Texts().join('|').toStdString();
        answers.ExpectBox(QStringLiteral("The basket could not be written to the database."));
        BasketThroughTheLine(unit, 5);
        BasketThroughTheLine(unit, 6);
        EXPECT_EQ(UnsavedBasketCount(), 2) << answers.Texts().join('|').toStdString();
    }
    // The way clear, the two held baskets are written within ten seconds, with no basket leaving
    // the line, and the user is told; the Logger stops with none lost.
    void HeldBasketsGoInWithinSeconds() {
        program.Product().scheduler.Advance(10000);
        ASSERT_NE(gBasketsDatabase(), nullptr) << answers.Texts().join('|').toStdString();
        EXPECT_EQ(UnsavedBasketCount(), 0);
        EXPECT_TRUE(answers.Saw(QStringLiteral("Held baskets written to the database: 2")))
            << answers.Texts().join('|').toStdString();
        StopLogger();
        ASSERT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets WHERE Code IN (5, 6)")), 2)
            << "none lost";
    }
    void StopLogger() {
        answers.AnswerInput(QStringLiteral("Demo-2026")); // the operator's password
        answers.AnswerMessage(MsgResult::Yes);            // baskets still in the line: stop anyway
        program.ClickPanel(QStringLiteral("Start"));
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
    QTemporaryDir dir;
};

// The Logger joins a line whose robot takes a basket from a tank: the basket, unknown until
// then, is held 48 s and is still in the line when the Logger stops. Its record says 48 s in
// the line (plus the stop's own pause after XON to each unit, within the record's second),
// with its "Unfinished basket" alarm; the analyzer lists every basket under its number.
TEST_F(LoggerRecords, ABasketMetLateIsTimedFromItsTakeAndTheAnalyzerNumbersEachBasket) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    // Minutes of the program's life before the Logger meets the basket.
    program.Product().scheduler.Advance(10 * 60000);
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    ASSERT_TRUE(pairA.ready && pairB.ready) << "socat is installed by scripts/setup";
    QSerialPort unit;
    ASSERT_TRUE(StartLogger(pairA, pairB, unit)) << answers.Texts().join('|').toStdString();

    BasketThroughTheLine(unit, 3);
    const std::vector<clsPosition*> line = gLinePositions.Objects();
    ASSERT_GE(line.size(), 5u);
    const auto id = [](std::size_t k) { return gASSP.at(static_cast<qsizetype>(k)); };
    ASSERT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 1)
        << answers.Texts().join('|').toStdString();

    // The basket met late: taken from a tank where the Logger knew none.
    Send(unit, QStringLiteral("*14[T%1]Take from %2").arg(id(3)).arg(line[3]->Text()));
    ASSERT_EQ(gBaskets().Count(), 1) << answers.Texts().join('|').toStdString();
    program.Product().scheduler.Advance(20000);
    Send(unit, QStringLiteral("*18[P%1]Put Basket on %2").arg(id(4)).arg(line[4]->Text()));
    program.Product().scheduler.Advance(28000 - 20);
    StopLogger();
    ASSERT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();

    ASSERT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 2);
    const double seconds =
        gBasketsDatabase()
            ->Scalar(QStringLiteral("SELECT TimeInLine FROM Baskets ORDER BY Counter DESC"))
            .toDouble() *
        86400.0;
    EXPECT_GE(seconds, 47.5) << "held 48 s";
    EXPECT_LE(seconds, 49.5) << "48 s and the stop's pauses, not the program's uptime";
    EXPECT_EQ(
        Count(QStringLiteral("SELECT count(*) FROM BasketAlarms JOIN Alarms ON AlarmID = Alarms.Counter "
                             "WHERE Alarms.Type = 11 AND BasketID = (SELECT max(Counter) FROM Baskets)")),
        1)
        << "the Logger's stop writes it with its alarm, as a simulation's stop does";

    program.Key(Qt::Key_F4, Qt::ShiftModifier);
    frmAnalyzer* analyzer = OpenAnalyzer();
    ASSERT_NE(analyzer, nullptr) << answers.Texts().join('|').toStdString();
    analyzer->mnuConfirm->setChecked(false);
    analyzer->cmdSearch->click();
    QStringList numbers;
    for (int i = 0; i < analyzer->lstBox->topLevelItemCount(); ++i)
        numbers << analyzer->lstBox->topLevelItem(i)->text(0);
    EXPECT_TRUE(numbers.contains(QStringLiteral("01"))) << numbers.join(',').toStdString();
    analyzer->close();
}

// The project's database could not be written when the sample opened (its permission taken
// away, SQLite then opens it read-only): the Logger holds each basket and says so once; the
// permission given back during the run, the next basket's write opens the file anew and every
// held basket is written before the session ends, none lost.
TEST_F(LoggerRecords, HeldBasketsAreWrittenOnceTheDatabaseMayBeWrittenAgain) {
    ASSERT_TRUE(program.Started());
    std::unique_ptr<WriteBlock> block;
    OpenSampleUnwritable(block);
    if (HasFatalFailure()) return;
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    ASSERT_TRUE(pairA.ready && pairB.ready) << "socat is installed by scripts/setup";
    QSerialPort unit;
    ASSERT_TRUE(StartLogger(pairA, pairB, unit)) << answers.Texts().join('|').toStdString();

    const auto basketThroughTheLine = [&](int code) { BasketThroughTheLine(unit, code); };
    answers.ExpectBox(QStringLiteral("The basket could not be written to the database."));
    basketThroughTheLine(1);
    basketThroughTheLine(2);
    EXPECT_EQ(UnsavedBasketCount(), 2) << answers.Texts().join('|').toStdString();

    block->Lift();
    basketThroughTheLine(3);
    EXPECT_EQ(UnsavedBasketCount(), 0);
    EXPECT_TRUE(gBasketsDatabase()->Writable());
    StopLogger();
    ASSERT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(UnsavedBasketCount(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 3) << "none lost";
    EXPECT_EQ(Count(QStringLiteral("SELECT count(DISTINCT Code) FROM Baskets")), 3);
}

// The sample's WAL index refuses writing (as a user's, made while the file was read-only): the
// Logger holds the baskets and says which file refuses; the index writable again, the held
// baskets are written within ten seconds, with no basket leaving the line, and the user is told
// how many.
TEST_F(LoggerRecords, HeldBasketsGoInSoonAfterTheWalIndexMayBeWrittenAndTheUserIsTold) {
    ASSERT_TRUE(program.Started());
    std::unique_ptr<WriteBlock> block;
    OpenSampleUnwritable(block, true);
    if (HasFatalFailure()) return;
    const QString path = gBasketsDatabase()->Path();
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    QSerialPort unit;
    HoldTwoBaskets(pairA, pairB, unit);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(answers.Saw(path + QStringLiteral("-shm"))) << answers.Texts().join('|').toStdString();

    block->Lift();
    HeldBasketsGoInWithinSeconds();
}

// Baskets the database still refuses when the project closes are not lost: the closing says
// how many and where they are kept, and the next opening of the project writes them in.
TEST_F(LoggerRecords, BasketsStillRefusedAtTheClosingAreKeptAndWrittenInAtTheNextOpening) {
    ASSERT_TRUE(program.Started());
    std::unique_ptr<WriteBlock> block;
    OpenSampleUnwritable(block);
    if (HasFatalFailure()) return;
    const QString path = gBasketsDatabase()->Path();
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    ASSERT_TRUE(pairA.ready && pairB.ready) << "socat is installed by scripts/setup";
    QSerialPort unit;
    ASSERT_TRUE(StartLogger(pairA, pairB, unit)) << answers.Texts().join('|').toStdString();
    answers.ExpectBox(QStringLiteral("The basket could not be written to the database."));
    BasketThroughTheLine(unit, 4);
    StopLogger();
    ASSERT_FALSE(gLoggerRunning);
    ASSERT_EQ(UnsavedBasketCount(), 1);

    program.EnterSupervisorMode();
    answers.shown.clear();
    answers.ExpectBox(QStringLiteral("Baskets not written to the database: 1"));
    program.ClickOffered(QStringLiteral("mnuClose"));
    ASSERT_EQ(gNodes().Count(), 0) << answers.Texts().join('|').toStdString();
    const QString side = QFileInfo(path).absolutePath() + QLatin1Char('/') +
                         QFileInfo(path).completeBaseName() + QStringLiteral(" Unwritten Baskets.qvb");
    EXPECT_TRUE(answers.Saw(side)) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(side));

    block->Lift();
    answers.shown.clear();
    ASSERT_TRUE(program.OpenSample());
    EXPECT_TRUE(
        answers.Saw(QStringLiteral("Baskets kept from an earlier run were written to the database: 1")))
        << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(side));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets WHERE Code = 4")), 1) << "none lost";
}

// The sample's database cannot be opened: a writer that ended without closing it left records
// in its log, and a FIFO stands where the index that reads them must be made. The opening names
// the FIFO and what to do; the Logger starts all the same and holds every basket; once the FIFO
// is gone the database opens within seconds, with the log's records, and takes every held basket
// once.
TEST_F(LoggerRecords, ADatabaseThatCannotBeOpenedHoldsTheLoggersBasketsUntilItOpens) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    ASSERT_NE(gBasketsDatabase(), nullptr);
    const QString path = gBasketsDatabase()->Path();
    CloseBasketsDatabase();
    ASSERT_TRUE(RunInChildProcess([&] {
        auto writer = Database::Open(path, DefaultDatabasePassword());
        writer->Exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        writer->Exec(
            QStringLiteral("INSERT INTO Baskets (SessionID, Name, Code) VALUES (0, 'in the log', 9)"));
        std::fflush(nullptr);
        ::_exit(0); // ends without closing the file
    }));
    const QByteArray index = QFile::encodeName(path + QStringLiteral("-shm"));
    ASSERT_EQ(::unlink(index.constData()), 0);
    ASSERT_EQ(::mkfifo(index.constData(), 0644), 0);
    answers.shown.clear();
    answers.ExpectBox(QStringLiteral("The database cannot be opened:"));
    ASSERT_TRUE(program.OpenSample());
    EXPECT_EQ(gBasketsDatabase(), nullptr);
    EXPECT_TRUE(answers.Saw(QStringLiteral("A FIFO stands where the database keeps its log or index:\r\n") +
                            path + QStringLiteral("-shm")))
        << answers.Texts().join('|').toStdString();
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    QSerialPort unit;
    HoldTwoBaskets(pairA, pairB, unit);
    if (HasFatalFailure()) return;

    ASSERT_EQ(::unlink(index.constData()), 0);
    HeldBasketsGoInWithinSeconds();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets WHERE Name = 'in the log'")), 1);
}

// Operators > Add refuses a name that another operator's equals without regard to letter
// case ("operator1" beside "Operator1"), says why, and writes nothing.
TEST_F(LoggerRecords, OperatorsAddRefusesANameThatDiffersOnlyInCase) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    answers.AnswerInput(QStringLiteral("operator1"));
    answers.ExpectBox(QStringLiteral("An operator of that name already exists:"));
    QStringList listed;
    bool added = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = dynamic_cast<frmOperators*>(QApplication::activeModalWidget());
        if (!w || added) return;
        added = true;
        for (QAction* a : w->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Add")) {
                a->trigger();
                break;
            }
        for (int i = 0; i < w->lstBox->topLevelItemCount(); ++i)
            listed << w->lstBox->topLevelItem(i)->text(0);
        w->close();
    });
    poll.start(20);
    program.ClickOffered(QStringLiteral("mnuOperators"));
    poll.stop();
    ASSERT_TRUE(added);
    EXPECT_TRUE(answers.Saw(QStringLiteral("Operator names are compared without regard to letter case.")));
    EXPECT_TRUE(listed.contains(QStringLiteral("Operator1")));
    EXPECT_FALSE(listed.contains(QStringLiteral("operator1")));
}

// The counters the logging database holds are loaded at the opening: a project opened and
// closed without an edit asks no "Save Changes?".
TEST_F(LoggerRecords, OpeningAndClosingAProjectWithoutAnEditAsksNothing) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    ASSERT_NE(gBasketsDatabase(), nullptr);
    // What a session of logging leaves: counters above those of the project file.
    gBasketsDatabase()->Exec(
        QStringLiteral("UPDATE Objects SET BasketCount = coalesce(BasketCount, 0) + 7, Operation = 2"));
    program.ClickOffered(QStringLiteral("mnuClose"));
    ASSERT_EQ(gNodes().Count(), 0) << answers.Texts().join('|').toStdString();
    answers.shown.clear();
    ASSERT_TRUE(program.OpenSample());
    bool counted = false;
    for (ModelObject* node : gNodes().Nodes())
        counted = counted || node->BasketsCount() >= 7;
    EXPECT_TRUE(counted) << "the database's counters were loaded";
    program.ClickOffered(QStringLiteral("mnuClose"));
    EXPECT_EQ(gNodes().Count(), 0);
    EXPECT_FALSE(answers.Saw(QStringLiteral("Save Changes?"))) << answers.Texts().join('|').toStdString();
}

} // namespace
} // namespace orbel::test
