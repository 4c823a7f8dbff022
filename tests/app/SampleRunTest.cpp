// The shipped sample, end to end, as a new user runs it: opened fresh, Supervisor Mode,
// Program > Automatic Program with every question left at its default, Simulation >
// Simulate, a stack of six code 1 baskets and "Start all Robots". Every basket goes through
// the sample's treatment to the unloading, is written with its visits in the treatment's
// order, and no message box interrupts the run.
#include "support/LineRun.h"

#include "app/windows/frmMain.h"
#include "emulator/Simulation.h"
#include "generator/ProgrammingToolLink.h"
#include "model/BasketsDatabase.h"
#include "model/ModelGlobals.h"
#include "model/clsRobot.h"
#include "platform/Database.h"
#include "platform/DesktopOpen.h"
#include "shell/ShellGlobals.h"

#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// A desktop without an application for program files: the program shows the file itself.
class NoDesktop : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl&) override { return false; }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
};

class SampleRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started()) << Shown();
        SetDesktopLauncher(&desktop);
        ResetProgrammingToolLink();
    }
    void TearDown() override { SetDesktopLauncher(nullptr); }
    void Click(const QString& id) { program.ClickOffered(id); }
    std::string Shown() const { return answers.Texts().join(QStringLiteral(" | ")).toStdString(); }

    DefaultAnswers answers;
    RunningProgram program{answers};
    NoDesktop desktop;
    LineRun line{program, answers};
};

TEST_F(SampleRun, SixBasketsGoThroughTheTreatmentWithoutABox) {
    ASSERT_TRUE(program.OpenSample()) << Shown();
    ASSERT_NE(gBasketsDatabase(), nullptr) << "the sample's logging database is made at its first opening";
    answers.AnswerInput(QStringLiteral("wimbrox"));
    Click(QStringLiteral("mnuEnter"));
    ASSERT_TRUE(gSupervisorMode);

    // Program > Automatic Program, every question at its default.
    const QString made = QFileInfo(program.Sample()).absolutePath() + QStringLiteral("/Sample Line.qve");
    ASSERT_TRUE(line.Make()) << Shown();
    EXPECT_EQ(line.ProgramPath(), made);

    // Simulation > Simulate, at its defaults too.
    ASSERT_TRUE(line.Simulate()) << Shown();
    ASSERT_EQ(gSimulationWindow().EmulatorCount(), gRobots.Count());

    // A stack of six code 1 baskets on the loading, then "Start all Robots"; until every
    // basket is unloaded and written, on virtual time.
    line.Stack(QStringLiteral("1,1,1,1,1,1"));
    line.StartAll();
    const LineRunReport run = line.Run();
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    EXPECT_EQ(run.unloaded, 6) << run.Describe();
    // The status bar's "Source" shows the time between the robot's last two unloadings, as
    // the last basket's record keeps it.
    const QString source = program.Main().Panel(QStringLiteral("Source"))->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d+:\\d\\d:\\d\\d$")).match(source).hasMatch())
        << source.toStdString();
    const double difference =
        gBasketsDatabase()
            ->Scalar(QStringLiteral("SELECT \"Difference\" FROM \"Baskets\" ORDER BY \"Counter\" DESC LIMIT 1"))
            .toDouble() *
        86400.0;
    EXPECT_GT(difference, 0);
    const QStringList hms = source.split(QLatin1Char(':'));
    ASSERT_EQ(hms.size(), 3);
    EXPECT_NEAR(hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt(), difference, 1.0)
        << source.toStdString();
    // Each basket's visits are the treatment's positions, in order.
    for (const UnloadedBasket& b : run.baskets) {
        EXPECT_EQ(b.code, 1);
        EXPECT_FALSE(b.visited.isEmpty());
        EXPECT_TRUE(b.visitsRight) << "basket " << b.counter << ": " << b.visited.join(' ').toStdString();
    }
    // No box during the run: only the stack's own input box was shown.
    EXPECT_TRUE(run.boxes.isEmpty()) << run.Describe();
    line.Stop();
    EXPECT_FALSE(gSimulation);
}

} // namespace
} // namespace orbel::test
