// The project's logging database keeps its journal while the program runs: after each step of
// a working session (a simulation started after the Basket Position Properties grid, run and
// stopped, an analyzer search, the sessions window, then the Logger following a unit over a
// pseudo-terminal) the journal files the program's connection writes are the ones beside the
// database, and another program reading the file sees every committed session and basket.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "emulator/Simulation.h"
#include "link/PortHost.h"
#include "link/PtyPair.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "records/windows/frmAnalyzer.h"
#include "shell/GlobalSettings.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace orbel::test {
namespace {

// Every descriptor of this process open on the database's "-wal" or "-shm" file is the file
// that stands beside the database now: the same inode, never an unlinked or replaced one.
::testing::AssertionResult JournalIsBesideTheDatabase(const QString& database) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString path = database + QLatin1String(suffix);
        struct stat beside {};
        const bool exists = stat(QFile::encodeName(path).constData(), &beside) == 0;
        int open = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const QString link = fds.filePath(fd);
            const QString target = QFile::symLinkTarget(link);
            char raw[4096];
            const ssize_t n = readlink(QFile::encodeName(link).constData(), raw, sizeof raw - 1);
            const QString named = n > 0 ? QFile::decodeName(QByteArray(raw, int(n))) : target;
            if (named != path && !named.startsWith(path + QStringLiteral(" (deleted)"))) continue;
            struct stat held {};
            if (stat(QFile::encodeName(link).constData(), &held) != 0) continue;
            if (!exists || held.st_ino != beside.st_ino || held.st_dev != beside.st_dev)
                return ::testing::AssertionFailure() << "descriptor " << fd.toStdString() << " writes "
                                                     << named.toStdString() << ", not the file beside the database";
            ++open;
        }
        if (open == 0) return ::testing::AssertionFailure() << "no descriptor open on " << path.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// Rows of a table as another program sees them: the sqlite3 tool in its own process.
int RowsSeenElsewhere(const QString& database, const QString& table) {
    QProcess tool;
    tool.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
               {database, QStringLiteral("SELECT count(*) FROM \"%1\";").arg(table)});
    if (!tool.waitForFinished(30000)) return -1;
    bool ok = false;
    const int n = QString::fromUtf8(tool.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? n : -1;
}

class LoggingJournal : public ::testing::Test {
protected:
    void TearDown() override {
        gLoggerRunning = kFalse;
        gSupervisorMode = kFalse;
    }
    // After each step: the connection writes the journal beside the file, and another
    // program sees what the program committed.
    void Check(const char* step) {
        SCOPED_TRACE(step);
        Database* db = gBasketsDatabase();
        ASSERT_NE(db, nullptr);
        // A read opens the journal when nothing has yet.
        const int sessions = db->Scalar(QStringLiteral("SELECT count(*) FROM Session")).toInt();
        const int baskets = db->Scalar(QStringLiteral("SELECT count(*) FROM Baskets")).toInt();
        EXPECT_TRUE(JournalIsBesideTheDatabase(db->Path()));
        EXPECT_EQ(RowsSeenElsewhere(db->Path(), QStringLiteral("Session")), sessions);
        EXPECT_EQ(RowsSeenElsewhere(db->Path(), QStringLiteral("Baskets")), baskets);
        EXPECT_TRUE(JournalIsBesideTheDatabase(db->Path())) << "after the other program closed";
    }
    static frmAnalyzer* OpenAnalyzer() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = dynamic_cast<frmAnalyzer*>(w); a && a->isVisible()) return a;
        return nullptr;
    }
    static int Count(const char* table) {
        return gBasketsDatabase()
            ->Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(table)))
            .toInt();
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
    QTemporaryDir dir;
};

TEST_F(LoggingJournal, TheConnectionKeepsItsJournalThroughASessionOfWork) {
    ASSERT_TRUE(program.Started());
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        << "sqlite3 is installed by scripts/setup";
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    ASSERT_TRUE(pairA.ready && pairB.ready) << "socat is installed by scripts/setup";
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    Check("opened");

    // The Basket Position Properties grid, then a simulation of the sample's program. Modal
    // windows are closed as soon as they show.
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start();
    program.Key(Qt::Key_F9, Qt::ShiftModifier);
    Check("position properties");
    program.CloseOtherWindows();
    const QString made = QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/Sample Line.qve");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBEL_FIXTURES "/make/TwoRobotsTransfer.qve"), made));
    answers.AnswerMessage(MsgResult::No); // visits registered at the loading: go on
    answers.AnswerFile(made);
    program.Main().Click(QStringLiteral("mnuSimulate"));
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    Check("simulation started");
    gSimulationWindow().Command1_Click(1);
    program.Product().scheduler.Advance(2 * 60000);
    program.Main().Click(QStringLiteral("mnuSimulate"));
    ASSERT_FALSE(gSimulation);
    program.CloseOtherWindows();
    Check("simulation stopped");
    const int sessions = Count("Session");
    EXPECT_GE(sessions, 1);

    // A search in the baskets analyzer, then the sessions window.
    program.Key(Qt::Key_F4, Qt::ShiftModifier);
    frmAnalyzer* analyzer = OpenAnalyzer();
    ASSERT_NE(analyzer, nullptr) << answers.Texts().join('|').toStdString();
    analyzer->mnuConfirm->setChecked(false);
    analyzer->cmdSearch->click();
    Check("analyzer search");
    analyzer->close();
    program.Key(Qt::Key_F7, Qt::ShiftModifier);
    Check("sessions window");
    program.CloseOtherWindows();

    // The Logger follows robot A's unit over its line: one basket taken at the loading
    // position, put into the next, taken again and unloaded at the end of the line.
    program.Main().Click(QStringLiteral("mnuEnter")); // leaves Supervisor Mode: the Logger starts
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 3"), pairA.a));
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 4"), pairB.a));
    clsRobot* robotA = gRobots.Objects()[0];
    gRobots.Objects()[1]->SetUnitPortNumber(4);
    robotA->SetUnitPortNumber(3);
    gPortHost().RefreshControls();
    QSerialPort unit;
    unit.setPortName(pairA.b);
    ASSERT_TRUE(unit.open(QIODevice::ReadWrite));
    // The sample's instruments bus has no port: the Logger starts without it and says so
    // (the box bears the bus's name).
    answers.ExpectBox(QStringLiteral("Instruments Bus"));
    program.ClickPanel(QStringLiteral("Start"));
    ASSERT_TRUE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    Check("logger started");
    EXPECT_EQ(Count("Session"), sessions + 1);

    const int basketsBefore = Count("Baskets");
    const std::vector<clsPosition*> line = gLinePositions.Objects();
    ASSERT_GE(line.size(), 3u);
    const auto id = [](std::size_t k) { return gASSP.at(static_cast<qsizetype>(k)); };
    const std::size_t last = line.size() - 1;
    const QStringList records = {
        QStringLiteral("*17[T%1]Take from %2").arg(id(0)).arg(line[0]->Text()),
        QStringLiteral("*18[P%1]Put Basket on %2").arg(id(1)).arg(line[1]->Text()),
        QStringLiteral("*14[T%1]Take from %2").arg(id(1)).arg(line[1]->Text()),
        QStringLiteral("*15[P%1]Put Basket on %2").arg(id(last)).arg(line[last]->Text()),
        QStringLiteral("*16[U%1]Unload").arg(id(last)),
    };
    for (const QString& record : records) {
        unit.write(QByteArray("\x02") + record.toLatin1() + "\r");
        ASSERT_TRUE(unit.waitForBytesWritten(1000));
        // The line's bytes reach the receive buffer through the event loop; its timer reads them.
        WaitFor([] { return false; }, 100);
        program.Product().scheduler.Advance(5000);
    }
    ASSERT_TRUE(WaitFor(
        [&] {
            program.Product().scheduler.Advance(1000);
            return Count("Baskets") > basketsBefore;
        },
        10000))
        << "the unloaded basket is written; " << answers.Texts().join('|').toStdString();
    Check("logger wrote a basket");

    answers.AnswerInput(QStringLiteral("Demo-2026")); // the operator's password
    answers.AnswerMessage(MsgResult::Yes);            // baskets still in the line: stop anyway
    program.ClickPanel(QStringLiteral("Start"));
    ASSERT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    Check("logger stopped");
}

} // namespace
} // namespace orbel::test
