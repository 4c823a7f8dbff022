// Validation runs in the program as main starts it: the test projects of the "Validations"
// folder are opened, made and simulated one after the other, unattended, and everything of
// note goes into "Validation Log.txt".

#include "MakeFixture.h"

#include "app/FileCommands.h"
#include "app/ValidationRuns.h"
#include "app/windows/frmValidation.h"
#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWiring.h"
#include "emulator/windows/frmSimulation.h"
#include "generator/ValidationLog.h"
#include "model/objects/SimulationLink.h"
#include "platform/Random.h"
#include "shell/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

namespace orbel::test {
namespace {

class ValidationRun : public MakeTest {
protected:
    void TearDown() override {
        gValidationRunning = kFalse;
        gValidationLogPath.clear();
        gSimFactor = 1.0;
        MakeTest::TearDown();
    }
    QString Folder() const { return InstallationPath() + QStringLiteral("/Validations"); }
    // A made one-robot line saved as a test project of the folder.
    void SaveTest(const QString& name) {
        QDir().mkpath(Folder());
        BuildLine(1, 6);
        AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-03"));
        // A short default residence keeps the run's time limit short.
        gDefaultResidenceTime = QTime(0, 0, 10);
        WireAndSave();
        gProjectFile = Folder() + QLatin1Char('/') + name;
        ASSERT_TRUE(gFileCommands().Save()) << answers.Texts().join('|').toStdString();
        ASSERT_TRUE(QFileInfo::exists(gProjectFile));
    }
    // The log with every date and time masked.
    QString MaskedLog() const {
        QString text;
        if (!TryReadTextFile(ValidationLogPathIn(InstallationPath()), &text)) return {};
        static const QRegularExpression stamp(QStringLiteral("\r\n[^\t\r\n]*\t"));
        return text.replace(stamp, QStringLiteral("\r\n<date time>\t"));
    }
    frmValidation* OpenWindow() {
        // The marker file offers the item.
        QFile marker(InstallationPath() + QStringLiteral("/OrbelValidate.txt"));
        if (!marker.open(QIODevice::WriteOnly)) return nullptr;
        marker.close();
        program.Main().EnableControls();
        if (!program.Main().Click(QStringLiteral("mnuValidation"))) return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = dynamic_cast<frmValidation*>(w)) return v;
        for (QWidget* w : program.Main().findChildren<QWidget*>())
            if (auto* v = dynamic_cast<frmValidation*>(w)) return v;
        return nullptr;
    }
    ValidationRuns& runs = gValidationRuns();
};

TEST_F(ValidationRun, TwoProjectsRunOneAfterTheOtherIntoTheLog) {
    SaveTest(QStringLiteral("Line A.qvg"));
    SaveTest(QStringLiteral("Line B.qvg"));
    QFile::copy(Folder() + QStringLiteral("/Line A.qvg"), Folder() + QStringLiteral("/logger.qvg"));
    gFileCommands().mnuClose_Click();
    answers.shown.clear();

    frmValidation* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    QStringList entries;
    for (QAction* a : window->Menu()->actions())
        if (a->isCheckable()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Line A", "Line B"})) << "logger.qvg is no test";

    gRandom().Seed(7);
    answers.AnswerMessage(MsgResult::Yes); // "Start Validation immediately?"
    answers.AnswerInput(QStringLiteral("2"));
    answers.AnswerInput(QStringLiteral("0.05"));
    answers.AnswerMessage(MsgResult::No); // "Open report now?"
    window->Command(QStringLiteral("mnuAddAll"))->trigger();
    for (int t = 0; t < 1000000 && (gValidationRunning || runs.tmrValidate.Enabled()); t += 10)
        program.Product().scheduler.Advance(10);
    EXPECT_FALSE(gValidationRunning);
    EXPECT_TRUE(answers.Saw(QStringLiteral("Open report now?")));
    EXPECT_TRUE(opener.opened.isEmpty())
        << "nothing handed to the desktop: " << opener.opened.join('|').toStdString();
    // Each run's two baskets, coded from its stack, reach the unloading well before the run's
    // time limit: no run times out.
    const QString golden =
        QStringLiteral("\r\n<date time>\tStart Validation"
                       "\r\n"
                       "\r\n<date time>\tOpened file Line A.qvg - Use Programmer Version = Ver 12.01.qvs"
                       // The missing programming tool, said once in the run, with where it was looked for.
                       "\r\n<date time>\tCould not establish ActiveX link to PX7000.exe\r\n") +
        QFileInfo(InstallationPath()).absolutePath() + QStringLiteral("/Orbel PX/PX7000.exe") +
        QStringLiteral("\r\n<date time>\t\tLoading: : 3,1"
                       "\r\n<date time>\tgBasketsToLoad = 2"
                       "\r\n<date time>\tgUnloadedBaskets = 2"
                       "\r\n"
                       "\r\n<date time>\tOpened file Line B.qvg - Use Programmer Version = Ver 12.01.qvs"
                       "\r\n<date time>\t\tLoading: : 3,1"
                       "\r\n<date time>\tgBasketsToLoad = 2"
                       "\r\n<date time>\tgUnloadedBaskets = 2"
                       "\r\n"
                       "\r\n<date time>\tValidation finished");
    EXPECT_EQ(MaskedLog(), golden) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(runs.Pending().isEmpty());
}

// The list and the road of the runs with the program's steps played by the test.
TEST_F(ValidationRun, ListRetriesAndMissingFiles) {
    QTemporaryDir installation;
    const QString folder = installation.path() + QStringLiteral("/Validations");
    QDir().mkpath(folder);
    for (const char* name : {"b.qvg", "a.QVG", "logger.qvg", "notes.txt"}) {
        QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ValidationRuns local;
    const QStringList tests = local.LoadValidationTests(installation.path());
    ASSERT_EQ(tests, (QStringList{folder + "/a.QVG", folder + "/b.qvg"}));
    EXPECT_TRUE(local.AddValidation(tests[0]));
    EXPECT_FALSE(local.AddValidation(tests[0])) << "a file added twice is kept once";
    EXPECT_EQ(local.Pending().size(), 1);

    // Cancelling the factor starts nothing.
    QStringList opened;
    local.steps.open = [&opened](const QString& path) {
        opened << QFileInfo(path).fileName();
        return true;
    };
    bool simulates = false;
    local.steps.startSimulation = [&simulates] { return simulates; };
    answers.AnswerInput(QStringLiteral("2"));
    answers.AnswerInput(std::nullopt);
    local.StartValidation(QStringLiteral("Start Validation"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(gValidationRunning);
    EXPECT_TRUE(gValidationLogPath.isEmpty());

    // A pending file removed before its turn is logged and the next one runs; a start that
    // keeps failing is given up after five tries.
    EXPECT_TRUE(local.AddValidation(tests[1]));
    ASSERT_TRUE(QFile::remove(tests[0]));
    answers.AnswerInput(QStringLiteral("2"));
    answers.AnswerInput(QStringLiteral("0.05"));
    answers.AnswerMessage(MsgResult::No); // "Open report now?"
    local.StartValidation(QStringLiteral("Start Validation"));
    for (int t = 0; t < 60000 && (gValidationRunning || local.tmrValidate.Enabled()); t += 100)
        program.Product().scheduler.Advance(100);
    EXPECT_EQ(opened, QStringList(5, QStringLiteral("b.qvg")));
    QString log;
    ASSERT_TRUE(TryReadTextFile(ValidationLogPathIn(installation.path()), &log));
    EXPECT_TRUE(log.contains(QStringLiteral("Validation file not found: ") + tests[0]));
    EXPECT_EQ(log.count(QStringLiteral("Could not start simulation")), 5);
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped after 5 failed starts: ") + tests[1]));
    EXPECT_TRUE(log.endsWith(QStringLiteral("Validation finished")));
    EXPECT_TRUE(local.Pending().isEmpty());
}

// A run none of whose units executes any more (here there are none) is still ended once its
// limit is well past, with the units' time-out entry, written once.
TEST_F(ValidationRun, ARunWhoseUnitsStandStillEndsPastItsLimit) {
    QTemporaryDir installation;
    const QString folder = installation.path() + QStringLiteral("/Validations");
    QDir().mkpath(folder);
    QFile test(folder + QStringLiteral("/a.qvg"));
    ASSERT_TRUE(test.open(QIODevice::WriteOnly));
    test.close();
    ValidationRuns local;
    ASSERT_EQ(local.LoadValidationTests(installation.path()).size(), 1);
    local.AddValidation(local.Tests().front());
    local.steps.open = [](const QString&) { return true; };
    local.steps.startSimulation = [] { return true; };
    answers.AnswerInput(QStringLiteral("2"));
    answers.AnswerInput(QStringLiteral("0.05"));
    answers.AnswerMessage(MsgResult::No); // "Open report now?"
    local.StartValidation(QStringLiteral("Start Validation"));
    ASSERT_TRUE(gValidationRunning);
    const double limit = gValidationTimeLimit;
    // The limit and the grace in simulated seconds, at a factor of 0.05.
    const int due = static_cast<int>((limit + ValidationRuns::kIdleGrace) * 50);
    program.Product().scheduler.Advance(due - 2000);
    EXPECT_TRUE(gValidationRunning) << "the units are given the grace to end it";
    EXPECT_FALSE(local.tmrValidate.Enabled());
    for (int t = 0; t < 20000 && (gValidationRunning || local.tmrValidate.Enabled()); t += 100)
        program.Product().scheduler.Advance(100);
    EXPECT_FALSE(gValidationRunning);
    EXPECT_EQ(gValidationTimeLimit, limit + 10);
    QString log;
    ASSERT_TRUE(TryReadTextFile(ValidationLogPathIn(installation.path()), &log));
    const QString entry = QStringLiteral("Validation timed out because of too long time ") +
                          QString::number(static_cast<int>((limit + 10) / 60)) + QStringLiteral(" minutes!");
    EXPECT_EQ(log.count(entry), 1) << log.toStdString();
    EXPECT_EQ(log.count(QString(30, QLatin1Char('!'))), 2);
    EXPECT_TRUE(log.endsWith(QStringLiteral("Validation finished")));
}

// Closing the simulation window during a run: with more tests waiting the user is told how to
// stop them all, and the log notes whose run was cut. A run in progress passes errors over;
// the aborted list leaves them raised.
TEST_F(ValidationRun, ClosingTheSimulationWindowDuringARunIsToldAndLogged) {
    for (const char* name : {"Line A.qvg", "Line B.qvg", "Line C.qvg"})
        SaveTest(QString::fromLatin1(name));
    gFileCommands().mnuClose_Click();
    gTrapErrors = kFalse; // started from the sources
    frmValidation* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    gRandom().Seed(7);
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::Yes); // "Start Validation immediately?"
    answers.AnswerInput(QStringLiteral("2"));
    answers.AnswerInput(QStringLiteral("0.05"));
    window->Command(QStringLiteral("mnuAddAll"))->trigger();
    ASSERT_TRUE(gValidationRunning) << answers.Texts().join('|').toStdString();
    ASSERT_TRUE(gSimulation);
    EXPECT_TRUE(gTrapErrors) << "a run passes errors over";
    ASSERT_EQ(runs.Pending().size(), 2);

    answers.shown.clear();
    answers.AnswerMessage(MsgResult::OK);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(SimulationWindow(), &esc);
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.front().text, QStringLiteral("Use menu Abort Validation to stop all validation files"));
    EXPECT_EQ(answers.shown.front().title, QStringLiteral("Simulation"));
    EXPECT_EQ(answers.shown.front().icon, MsgIcon::Information);
    EXPECT_TRUE(window->Command(QStringLiteral("mnuAbortValidation"))->isEnabled());
    EXPECT_FALSE(gSimulation) << "the window closes";
    EXPECT_TRUE(MaskedLog().contains(QStringLiteral("\r\n<date time>\tUser aborted validation of Line A.qvg")))
        << MaskedLog().toStdString();

    answers.AnswerMessage(MsgResult::Yes); // "Are you sure you want to abort ongoing validation?"
    answers.AnswerMessage(MsgResult::No);  // "Open report now?"
    window->Command(QStringLiteral("mnuAbortValidation"))->trigger();
    EXPECT_FALSE(gTrapErrors) << "the aborted list raises errors";
    for (int t = 0; t < 20000 && (gValidationRunning || runs.tmrValidate.Enabled()); t += 100)
        program.Product().scheduler.Advance(100);
    EXPECT_FALSE(gValidationRunning);
    EXPECT_TRUE(MaskedLog().endsWith(QStringLiteral("Validation finished")));
    EXPECT_FALSE(gTrapErrors);
    gTrapErrors = kTrue;
}

} // namespace
} // namespace orbel::test
