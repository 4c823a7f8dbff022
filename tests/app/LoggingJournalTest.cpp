// The project's logging database keeps its journal while the program runs: after each step of
// a working session (a simulation started after the Basket Position Properties grid, run and
// stopped, an analyzer search, the sessions window, then the Logger following a unit over a
// pseudo-terminal) the journal files the program's connection writes are the ones beside the
// database, and another program reading the file sees every committed session and basket. A
// file dialog shown over the project's folder while the Logger writes leaves the program's
// locks alone: the next reader keeps its hands off the log, and a kill loses no basket.
#include "support/FileDialogAnswer.h"
#include "support/RunningProgram.h"
#include "support/ThisTestAgain.h"

#include "app/windows/frmMain.h"
#include "emulator/Simulation.h"
#include "link/PortHost.h"
#include "link/PtyPair.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/windows/QtPrompter.h"
#include "records/windows/frmAnalyzer.h"
#include "shell/GlobalSettings.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
                return ::testing::AssertionFailure()
                       << "descriptor " << fd.toStdString() << " writes " << named.toStdString()
                       << ", not the file beside the database";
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

    ASSERT_TRUE(program.SendOneBasket(unit, [&] { return Count("Baskets"); }))
        << "the unloaded basket is written; " << answers.Texts().join('|').toStdString();
    Check("logger wrote a basket");

    answers.AnswerInput(QStringLiteral("Demo-2026")); // the operator's password
    answers.AnswerMessage(MsgResult::Yes);            // baskets still in the line: stop anyway
    program.ClickPanel(QStringLiteral("Start"));
    ASSERT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    Check("logger stopped");
}

// Scripted answers, but the program's own Qt file dialog, really shown and answered by typing
// the queued file's name once the dialog lists its folder.
class RealFileDialogs : public ScriptedPrompter {
public:
    QString FileDialog(const FileDialogRequest& request) override {
        fileRequests.push_back(request);
        QString name = request.fileName;
        if (!fileAnswers.empty()) {
            name = QFileInfo(fileAnswers.front()).fileName();
            fileAnswers.pop_front();
        }
        const FileDialogAnswer answer(name, 1);
        const QString chosen = QtPrompter().FileDialog(request);
        folders << answer.Folder();
        asked << answer.Asked();
        return chosen;
    }
    QStringList folders; // the folder each dialog showed when it was answered
    QStringList asked;   // what the dialogs asked about the typed names
};

// Set in the test program started for the program's side of the kill test: the pipes' ends and
// the units' ports.
const char* const kProgramSide = "ORBEL_TEST_PROGRAM_SIDE";

// The program, in a process of its own that the test kills: the sample project open, the Logger
// following robot A's unit, the baskets analyzer's File > Save As with its save dialog shown
// over the project's folder and answered. It tells the database and the baskets written ("ready"),
// waits while another program reads the database, writes more ("done", with whether its log and
// index are still the files beside the database) and waits to be killed.
[[noreturn]] void ProgramToBeKilled(const QString& unitPort, const QString& otherPort, int toTest,
                                    int fromTest) {
    RealFileDialogs answers;
    bool ok = false;
    QString step = QStringLiteral("start");
    try {
        RunningProgram program(answers);
        ok = program.Started() && program.OpenSample() && gBasketsDatabase();
        Database* db = gBasketsDatabase();
        const auto baskets = [&] {
            return db->Scalar(QStringLiteral("SELECT count(*) FROM Baskets")).toInt();
        };
        QSerialPort unit;
        if (ok) {
            step = QStringLiteral("Logger");
            ok = SaveGlobalSetting(QStringLiteral("Serial Port 3"), unitPort) &&
                 SaveGlobalSetting(QStringLiteral("Serial Port 4"), otherPort);
            gRobots.Objects()[1]->SetUnitPortNumber(4);
            gRobots.Objects()[0]->SetUnitPortNumber(3);
            gPortHost().RefreshControls();
            answers.AllowBox(QStringLiteral("Instruments Bus"));
            program.ClickPanel(QStringLiteral("Start"));
            unit.setPortName(QString(unitPort).replace(QStringLiteral("unitA"), QStringLiteral("unitB")));
            ok = gLoggerRunning && unit.open(QIODevice::ReadWrite);
        }
        // One basket through robot A's line, as its unit reports it; true when it is written.
        const auto basket = [&] { return program.SendOneBasket(unit, baskets); };
        if (ok) step = QStringLiteral("baskets");
        for (int i = 0; ok && i < 2; ++i)
            ok = basket();
        if (ok) {
            // Reports > Baskets Analyzer while the Logger runs: the baskets found, then File >
            // Save As, whose dialog proposes the project's folder.
            step = QStringLiteral("analyzer");
            program.Key(Qt::Key_F4, Qt::ShiftModifier);
            frmAnalyzer* analyzer = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* a = dynamic_cast<frmAnalyzer*>(w); a && a->isVisible()) analyzer = a;
            QAction* saveAs = nullptr;
            if (analyzer) {
                analyzer->mnuConfirm->setChecked(false);
                analyzer->cmdSearch->click();
                for (QAction* a : analyzer->findChildren<QAction*>())
                    if (a->text().startsWith(QStringLiteral("Save As")) && a->isEnabled()) saveAs = a;
            }
            const QString saved = QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/Found.qvt");
            answers.AnswerFile(saved);
            answers.AllowBox(QStringLiteral("Found.qvt"));
            if (saveAs) saveAs->trigger();
            ok = saveAs && answers.folders.size() == 1 &&
                 QDir(answers.folders.front()) == QFileInfo(db->Path()).absoluteDir() &&
                 QFileInfo::exists(saved);
            step +=
                QStringLiteral(" (window %1, Save As %2, rows %3, dialogs %4: %5)")
                    .arg(analyzer != nullptr)
                    .arg(saveAs != nullptr)
                    .arg(analyzer ? analyzer->lstBox->topLevelItemCount() : -1)
                    .arg(answers.folders.size())
                    .arg(answers.folders.join(',') + ' ' + answers.asked.join(',') + " asked in " +
                         (answers.fileRequests.empty() ? QString()
                                                       : answers.fileRequests.back().initialDir + " for " +
                                                             answers.fileRequests.back().fileName));
            if (analyzer) analyzer->close();
        }
        // What the test removes after the kill: the program's own folders.
        Tell(toTest, ok ? QStringList{QStringLiteral("ready"), QString::number(baskets()), db->Path(),
                                      program.Product().ProductFolder(), program.Product().ConfigFolder()}
                              .join(QLatin1Char('\t'))
                        : QStringLiteral("failed at ") + step + ' ' + answers.Texts().join('|'));
        ok = ok && Heard(fromTest, 120000) == QLatin1String("go on");
        for (int i = 0; ok && i < 3; ++i)
            ok = basket();
        Tell(toTest, ok ? QStringList{QStringLiteral("done"), QString::number(baskets()),
                                      JournalIsBesideTheDatabase(db->Path()) ? QStringLiteral("beside")
                                                                             : QStringLiteral("elsewhere")}
                              .join(QLatin1Char('\t'))
                        : QStringLiteral("failed after the reader ") + answers.Texts().join('|'));
        Heard(fromTest, 120000);
    } catch (...) {
        Tell(toTest, QStringLiteral("failed"));
    }
    ::_exit(ok ? 0 : 1);
}

// Open a project, the Logger writing its baskets, the baskets analyzer's File > Save As: its
// save dialog (Qt's own, really shown) lists the project's folder, where the database, its WAL log and index
// stand. Then another program reads the database (the sqlite3 tool): it must not find itself
// alone and take the log away, as it did when the dialog had opened and closed the database's
// files and so dropped the program's locks. The log and index stay, the program's own; the
// baskets written after the reader are in the file after a kill of the program.
TEST(LoggingJournalKill, AFileDialogOverTheProjectLeavesTheLogToTheProgramAndAKillLosesNoBasket) {
    // The program's side: this test in a test program started afresh for it (a process forked
    // from this one would inherit the state of the Qt threads of the tests run before).
    const QStringList side = qEnvironmentVariable(kProgramSide).split(QLatin1Char(','));
    if (side.size() == 4) ProgramToBeKilled(side[2], side[3], side[0].toInt(), side[1].toInt());

    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        << "sqlite3 is installed by scripts/setup";
    QTemporaryDir dir;
    PtyPair pair(dir, QStringLiteral("unit"));
    PtyPair other(dir, QStringLiteral("other"));
    ASSERT_TRUE(pair.ready && other.ready) << "socat is installed by scripts/setup";
    int toTest[2], fromTest[2];
    ASSERT_EQ(::pipe(toTest), 0);
    ASSERT_EQ(::pipe(fromTest), 0);
    const QByteArray role = QByteArray::number(toTest[1]) + ',' + QByteArray::number(fromTest[0]) + ',' +
                            QFile::encodeName(pair.a) + ',' + QFile::encodeName(other.a);
    const pid_t child = StartThisTestAgain(kProgramSide, role, true, {toTest[0], fromTest[1]});
    ASSERT_GE(child, 0);
    ::close(toTest[1]);
    ::close(fromTest[0]);
    // The program ends, killed, and its folders go, whatever this test meets.
    struct Cleanup {
        pid_t pid;
        QStringList folders;
        int status = 0;
        void Kill() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            pid = 0;
        }
        ~Cleanup() {
            Kill();
            for (const QString& folder : folders)
                QDir(folder).removeRecursively();
        }
    } program{child, {}};

    const QStringList ready = Heard(toTest[0], 300000).split(QLatin1Char('\t'));
    ASSERT_EQ(ready.value(0), QStringLiteral("ready")) << ready.join(' ').toStdString();
    ASSERT_EQ(ready.size(), 5);
    program.folders = ready.mid(3);
    const int before = ready.value(1).toInt();
    const QString path = ready.value(2);
    EXPECT_GE(before, 2);
    EXPECT_EQ(RowsSeenElsewhere(path, QStringLiteral("Baskets")), before)
        << "the other program reads them all";
    for (const char* suffix : {"-wal", "-shm"})
        EXPECT_TRUE(QFileInfo::exists(path + QLatin1String(suffix))) << suffix << " left beside the database";

    Tell(fromTest[1], QStringLiteral("go on"));
    const QStringList done = Heard(toTest[0], 300000).split(QLatin1Char('\t'));
    ASSERT_EQ(done.value(0), QStringLiteral("done")) << done.join(' ').toStdString();
    const int written = done.value(1).toInt();
    EXPECT_EQ(written, before + 3);
    EXPECT_EQ(done.value(2), QStringLiteral("beside")) << "the program writes the log beside the database";

    program.Kill();
    EXPECT_TRUE(WIFSIGNALED(program.status));
    EXPECT_EQ(RowsSeenElsewhere(path, QStringLiteral("Baskets")), written) << "no basket lost at the kill";
    ::close(toTest[0]);
    ::close(fromTest[1]);
}

} // namespace
} // namespace orbel::test
