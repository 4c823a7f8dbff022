// The simulation of a made program in the program as main starts it: the simulate menu loads
// the line's program file into one emulated unit per robot, the basket stacks feed the
// loading, the run carries the baskets through the line and the stop clears what it made.

#include "MakeFixture.h"

#include "emulator/EmulatorGlobals.h"
#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWiring.h"
#include "emulator/windows/frmSimulation.h"
#include "link/ReceiveBuffer.h"
#include "model/SimulationLink.h"
#include "model/clsResponseObject.h"
#include "records/Baskets.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace orbel::test {
namespace {

class SimulationRun : public MakeTest {
protected:
    // A made line: robots, six positions per robot, the first loads, the last unloads.
    void MakeLine(int robots, const QString& sequence, int positions) {
        BuildLine(robots, positions);
        AddTreatment(Seq(sequence), QStringLiteral("01-03"));
        WireAndSave();
        MakeFromMenu();
        ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
        answers.shown.clear();
    }
    // Simulation > "Simulate Program from PX 7001", the program file chosen in its dialog.
    void Start(const QString& file) {
        answers.AnswerFile(file);
        program.Main().Click(QStringLiteral("mnuSimulate"));
        QApplication::processEvents();
    }
    void Run(int ms) {
        for (int t = 0; t < ms; t += 10)
            program.Product().scheduler.Advance(10);
    }
    Simulation& simulation = gSimulationWindow();
};

TEST_F(SimulationRun, StartStacksRunAndStop) {
    MakeLine(1, QStringLiteral("012345"), 6);
    // The loading and unloading register visits: the question is answered No and the run starts.
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(program.Main().Item(QStringLiteral("mnuSimulate"))->isChecked());
    ASSERT_EQ(gEmulators.Count(), 1);
    ASSERT_NE(simulation.Emulator(1), nullptr);
    EXPECT_FALSE(simulation.Emulator(1)->Program().isEmpty());
    EXPECT_TRUE(simulation.Emulator(1)->Problems().empty());
    EXPECT_EQ(simulation.Path(), ProgramPath());
    ASSERT_NE(SimulationWindow(), nullptr);
    EXPECT_TRUE(SimulationWindow()->isVisible());
    EXPECT_EQ(gConfigInputs, ProgramHeaderValue(Written(), QStringLiteral("ConfigInputs = ")).toInt());

    // The stack of the loading, typed with a point: 4 and 5 are no code of the line, kept.
    QMenu* stacks = SimulationWindow()->StacksMenu();
    ASSERT_FALSE(stacks->actions().isEmpty());
    answers.AnswerInput(QStringLiteral("3.4,5"));
    answers.AnswerMessage(MsgResult::No); // "Retry?" No keeps the stack
    stacks->actions().front()->trigger();
    ASSERT_GE(simulation.Stacks().size(), 2u);
    EXPECT_EQ(simulation.Stacks()[1].tag, QStringLiteral("3,4,5"));
    EXPECT_TRUE(simulation.Stacks()[1].caption.endsWith(QStringLiteral(": : 3,4,5")));
    // The loading's detector is on for the first code.
    EXPECT_TRUE(simulation.Emulator(1)->IOs().Inputs(1));

    // Start all Robots: the first basket is taken from the loading with its code.
    SimulationWindow()->StartAll()->click();
    Run(120000);
    ASSERT_GE(gBaskets().Count(), 1) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(simulation.Stacks()[1].tag, QStringLiteral("4,5"));

    // Stop: the menu again.
    program.Main().Click(QStringLiteral("mnuSimulate"));
    QApplication::processEvents();
    EXPECT_FALSE(gSimulation);
    EXPECT_FALSE(program.Main().Item(QStringLiteral("mnuSimulate"))->isChecked());
    EXPECT_EQ(gBaskets().Count(), 0);
    EXPECT_EQ(gEmulators.Count(), 0);
    EXPECT_EQ(gSimFactor, 1.0);
    for (clsRobot* r : gRobots.Objects())
        for (clsOutput* o : r->Programmer()->Outputs())
            EXPECT_FALSE(o->Value()) << o->Index;
    for (clsResponseObject* r : gResponseObjects.Objects())
        EXPECT_EQ(r->Activated(), 0);
    for (clsPosition* p : gLinePositions.Objects())
        EXPECT_EQ(p->Baskets.Count(), 0);
    EXPECT_FALSE(SimulationWindow()->isVisible());
}

// Closing the simulation window with Esc: with baskets in the line "Are you sure?" is asked
// (No keeps the run), without baskets it closes at once.
TEST_F(SimulationRun, EscAsksOnlyWithBaskets) {
    MakeLine(1, QStringLiteral("012345"), 6);
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation);
    gBaskets().Add();
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::No);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(SimulationWindow(), &esc);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].text.endsWith(QStringLiteral("Are you sure?")));
    EXPECT_TRUE(gSimulation);
    gBaskets().Remove();
    answers.shown.clear();
    QApplication::sendEvent(SimulationWindow(), &esc);
    EXPECT_TRUE(answers.shown.empty()) << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(gSimulation);
    EXPECT_FALSE(program.Main().Item(QStringLiteral("mnuSimulate"))->isChecked());
}

// A program file with fewer robot blocks than robots leaves the later emulators empty; an
// XML project is offered the newest program file of its folder.
TEST_F(SimulationRun, FewerBlocksAndTheNewestFileOfAnXmlProject) {
    MakeLine(2, QStringLiteral("01234-4567"), 8);
    QString text = Written();
    const qsizetype second = text.indexOf(QStringLiteral("\r\n[") + QChar(27), text.indexOf(QStringLiteral("\r\n[") + QChar(27)) + 1);
    ASSERT_GT(second, 0);
    const QString shorter = folder.filePath(QStringLiteral("Plant short.qve"));
    {
        QFile f(shorter);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.left(second).toLatin1());
    }
    gProjectFile = folder.filePath(QStringLiteral("Plant.qvgx"));
    answers.AnswerMessage(MsgResult::No);
    Start(shorter);
    ASSERT_FALSE(answers.fileRequests.empty());
    // "Plant short.qve" is the newest file whose name holds the project's.
    EXPECT_EQ(answers.fileRequests.back().fileName, QStringLiteral("Plant short.qve"));
    EXPECT_TRUE(answers.fileRequests.back().title.contains(QStringLiteral("Latest modified qve-file")));
    ASSERT_EQ(simulation.EmulatorCount(), 2) << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(simulation.Emulator(1)->Program().isEmpty());
    EXPECT_TRUE(simulation.Emulator(2)->Program().isEmpty());
    program.Main().Click(QStringLiteral("mnuSimulate"));
    EXPECT_FALSE(gSimulation);
}

} // namespace
} // namespace orbel::test
