// The simulation of a made program in the program as main starts it: the simulate menu loads
// the line's program file into one emulated unit per robot, the basket stacks feed the
// loading, the run carries the baskets through the line and the stop clears what it made.

#include "MakeFixture.h"

#include "editors/GraphicShapes.h"
#include "editors/Layout.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/frmPositionProperties.h"
#include "emulator/CycleChart.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/RealUnitView.h"
#include "emulator/RobotMotion.h"
#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWindows.h"
#include "emulator/windows/SimulationWiring.h"
#include "emulator/windows/frmCycle.h"
#include "emulator/windows/frmIOs.h"
#include "emulator/windows/frmProgrammer.h"
#include "emulator/windows/frmRobotSplash.h"
#include "emulator/windows/frmSimulation.h"
#include "link/BasketCommands.h"
#include "link/ReceiveBuffer.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsOutput.h"
#include "model/objects/clsResponseObject.h"
#include "model/queries/IOLookups.h"
#include "platform/Database.h"
#include "platform/Sound.h"
#include "records/Alarms.h"
#include "records/BasketQuickReport.h"
#include "records/Baskets.h"
#include "records/HandOver.h"
#include "records/ProjectDatabase.h"
#include "records/Sessions.h"
#include "records/windows/RecordsWindows.h"
#include "support/MotionReference.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QSet>
#include <QTest>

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
    // A made line simulated: its program file loaded from the menu (the question on the
    // visits registered at the loading and unloading answered No).
    void Simulate(int robots, const QString& sequence, int positions) {
        MakeLine(robots, sequence, positions);
        answers.AnswerMessage(MsgResult::No);
        Start(ProgramPath());
        ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    }
    // Robot i's emulator window, opened by its button on the simulation window.
    frmProgrammer* ShowProgrammer(int i) {
        SimulationWindow()->StatusButton(i)->click();
        return frmProgrammer::Existing(simulation.Emulator(i));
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
    // The main graphic in a window of 1400 x 900 pixels, shown.
    MainGraphic* ShowGraphic() {
        program.Main().resize(1400, 900);
        program.Main().show();
        return gMainGraphic();
    }
    // The main graphic's view grabbed with the rectangle in view (also saved as name in the
    // folder ORBEL_SCREENSHOTS names, when set).
    QImage Grab(const TwipsRect& r, const char* name) {
        MainGraphic* graphic = gMainGraphic();
        graphic->ensureVisible(QRectF(r.Left / kTwipsPerPixel, r.Top / kTwipsPerPixel,
                                      r.Width / kTwipsPerPixel, r.Height / kTwipsPerPixel));
        QApplication::processEvents();
        const QString folder = qEnvironmentVariable("ORBEL_SCREENSHOTS");
        if (!folder.isEmpty())
            program.Main().grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name));
        return graphic->viewport()->grab().toImage();
    }
    // The colour drawn in the middle of the rectangle's width at height y (twips); invalid
    // when that point lies off the grabbed view.
    static QColor PixelAt(const QImage& image, const TwipsRect& r, float y) {
        const QPointF scene((r.Left + r.Width / 2) / kTwipsPerPixel, y / kTwipsPerPixel);
        const QPoint at = gMainGraphic()->mapFromScene(scene);
        return image.valid(at) ? image.pixelColor(at) : QColor();
    }
    static QColor Classic(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
    // The liftout's bar, driven down and up by the unit's outputs (on, then off again), is
    // drawn at the bottom and then at the top of its stroke, which lies inside the drawing.
    void ExpectStrokeDrawn(clsAccessory& liftout, EmulatedUnit& emulator, const QString& down,
                           const QString& up) {
        GraphicControl* bar = liftout.Control();
        ASSERT_NE(bar, nullptr);
        const QColor color = Classic(bar->BackColor);
        for (const QString& output : {down, up}) {
            const bool downwards = output == down;
            emulator.ExecuteInstruction(QStringLiteral("O") + output);
            Run(5000);

            emulator.ExecuteInstruction(QStringLiteral("o") + output);
            // The stroke is laid out, at the latest, when it first moves.
            ASSERT_TRUE(liftout.StartingPosition && liftout.EndingPosition);
            const float top = *liftout.StartingPosition, bottom = *liftout.EndingPosition;
            EXPECT_FLOAT_EQ(bottom - top, 0.9f * static_cast<float>(gBasketTemplate.height));
            EXPECT_GE(top, 0.0f) << "the stroke starts inside the drawing";
            EXPECT_LE(bottom + bar->label.Height, gPictureArea.height) << "and ends inside it";
            const float end = downwards ? bottom : top, start = downwards ? top : bottom;
            EXPECT_FLOAT_EQ(bar->label.Top, end) << qPrintable(output);
            const QImage image = Grab(bar->label, downwards ? "liftout-bottom.png" : "liftout-top.png");
            EXPECT_EQ(PixelAt(image, bar->label, end + 50), color) << "the bar drawn at its end";
            EXPECT_NE(PixelAt(image, bar->label, start + 10), color) << "the bar has left its start";
        }
    }
    // The first outputs of the unit that drive nothing, as many as asked (none when short).
    static std::vector<int> FreeOutputs(clsProgrammer& unit, std::size_t count) {
        std::vector<int> free;
        for (clsOutput* o : unit.Outputs())
            if (free.size() < count && o->Index <= gUnitIOs && o->ConnectedAccessories().empty())
                free.push_back(o->Index);
        return free.size() == count ? free : std::vector<int>{};
    }
    static QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
    Simulation& simulation = gSimulationWindow();
};

TEST_F(SimulationRun, StartStacksRunAndStop) {
    MakeLine(1, QStringLiteral("012345"), 6);
    // The loading and unloading register visits: the question is answered No and the run starts.
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(program.Main().Item(QStringLiteral("mnuSimulate"))->isChecked());
    EXPECT_TRUE(program.Main().Item(QStringLiteral("mnuSimulateInstruments"))->isChecked());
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

    // Start all Robots with next program 3 (as on the emulator's menu): the first basket is
    // taken from the loading with code 3 and the stack moves on by one code per take.
    simulation.Emulator(1)->LetNextProgram(3);
    SimulationWindow()->StartAll()->click();
    for (int t = 0; t < 120000 && simulation.Stacks()[1].tag == QStringLiteral("3,4,5"); t += 10)
        program.Product().scheduler.Advance(10);
    EXPECT_EQ(simulation.Stacks()[1].tag, QStringLiteral("4,5"));
    ASSERT_EQ(gBaskets().Count(), 1) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(gBaskets().Item(1)->Code(), 3);
    EXPECT_EQ(gBaskets().Item(1)->Robot(), gRobots.Objects().front());
    // The next basket presents the stack's 4, kept though no treatment has it: read at the
    // loading it becomes the unit's next program, whose program of an undefined code stops it.
    Run(120000);
    EmulatedUnit& unit = *simulation.Emulator(1);
    EXPECT_EQ(unit.NextProgram(), 4);
    EXPECT_EQ(unit.CurrentProgram(), 4);
    EXPECT_EQ(unit.Status(), EmulatedUnit::STOP);
    EXPECT_EQ(gRobots.Objects().front()->Message, QStringLiteral("Undefined Basket Code"));
    EXPECT_EQ(simulation.Stacks()[1].tag, QStringLiteral("4,5")) << "the basket of code 4 is not taken";
    EXPECT_TRUE(unit.IOs().Inputs(1)) << "it still waits on the loading";

    // Places taken on during the run (an oven's, given to a tank here: the give-back is the
    // same), and an instrument's alarm of the run.
    clsPosition* oven = gLinePositions.At(2);
    const int capacity = oven->MaxBaskets();
    oven->OvenTrimmer = 2;
    oven->SetMaxBaskets(capacity + 2);
    clsInstrument* instrument = nullptr;
    for (ModelObject* o : GetInstruments())
        if (!instrument) instrument = dynamic_cast<clsInstrument*>(o);
    ASSERT_NE(instrument, nullptr) << "the wizard's tanks have their thermometers";
    WeakTarget runAlarm;
    instrument->SetCurrentAlarm(&runAlarm);

    // Stop: the menu again.
    program.Main().Click(QStringLiteral("mnuSimulate"));
    QApplication::processEvents();
    EXPECT_FALSE(gSimulation);
    EXPECT_EQ(oven->MaxBaskets(), capacity) << "the oven gives back what it took on";
    EXPECT_EQ(oven->OvenTrimmer, 0);
    EXPECT_EQ(instrument->CurrentAlarm(), nullptr);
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
    EXPECT_FALSE(program.Main().Item(QStringLiteral("mnuSimulateInstruments"))->isChecked())
        << "the instruments simulated for the run are switched off with it";
}

// A run with the project's logging database: the robot carries the baskets of the stack
// through the tanks to the unloading, each leaving basket is recorded with its visits, and
// the quick report holds the run's file, its stack and the baskets' lines.
TEST_F(SimulationRun, BasketsReachTheUnloadingAndAreRecorded) {
    MakeLine(1, QStringLiteral("012345"), 6);
    ASSERT_TRUE(CreateProjectDatabase(gProjectFile));
    QFile::remove(BasketQuickReportPath());
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(simulation.tmrResponses.Running());
    EXPECT_EQ(gRobots.Objects().front()->NominalSpeed, 4);
    answers.AnswerInput(QStringLiteral("3,3,3,3,3,3"));
    SimulationWindow()->StacksMenu()->actions().front()->trigger();
    ASSERT_EQ(simulation.Stacks()[1].tag, QStringLiteral("3,3,3,3,3,3"));
    simulation.Emulator(1)->LetNextProgram(3);
    SimulationWindow()->StartAll()->click();
    const auto count = [](const char* sql) {
        return gBasketsDatabase()->Scalar(QString::fromLatin1(sql)).toInt();
    };
    Run(15 * 60000);
    const int recorded = count("SELECT COUNT(*) FROM Baskets");
    EXPECT_GE(recorded, 3) << "baskets left the line at the unloading";
    EXPECT_EQ(gBaskets().Count(), 6 - recorded);
    EXPECT_GE(count("SELECT COUNT(*) FROM Visits"), 4 * recorded) << "four tanks, the unloading";
    EXPECT_EQ(gLinePositions.Objects().back()->Baskets.Count(), 0) << "the unloading is emptied";
    program.Main().Click(QStringLiteral("mnuSimulate"));
    EXPECT_FALSE(gSimulation);
    EXPECT_FALSE(simulation.tmrResponses.Running());
    QString report;
    ASSERT_TRUE(TryReadTextFile(BasketQuickReportPath(), &report));
    EXPECT_TRUE(report.contains(QStringLiteral("PX 7000 file:  ") + ProgramPath()));
    EXPECT_TRUE(report.contains(QStringLiteral("Baskets on ")));
    EXPECT_TRUE(report.contains(QStringLiteral(" totally 6 Baskets"))) << report.toStdString();
    CloseBasketsDatabase();
}

// The sample line during a simulation: the baskets taken into the line stand on their
// positions in the main graphic, each label filled with the basket's colour.
TEST_F(SimulationRun, TheSampleLineShowsItsBaskets) {
    const int code = MakeSample();
    ASSERT_NE(code, 0) << answers.Texts().join('|').toStdString();
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    answers.AnswerInput(QStringList(8, QString::number(code)).join(QLatin1Char(',')));
    simulation.mnuBasketStack_Click(1);
    for (int i = 1; i <= simulation.EmulatorCount(); ++i)
        if (EmulatedUnit* e = simulation.Emulator(i)) e->LetNextProgram(code);
    SimulationWindow()->StartAll()->click();
    Run(4 * 60000);
    // A basket on a position other than the loading, drawn where its label is.
    clsBasket* basket = nullptr;
    for (clsPosition* p : gLinePositions.Objects())
        for (WeakTarget* w : p->Baskets.Objects())
            if (auto* b = dynamic_cast<clsBasket*>(w); b && !basket && p != gLinePositions.At(0)) basket = b;
    ASSERT_NE(basket, nullptr) << "no basket left the loading: " << answers.Texts().join('|').toStdString();
    MainGraphic* graphic = gMainGraphic();
    ASSERT_NE(graphic, nullptr);
    program.Main().resize(1400, 900);
    program.Main().show();
    const TwipsRect& pic = basket->Label.picture;
    graphic->ensureVisible(QRectF(pic.Left / kTwipsPerPixel, pic.Top / kTwipsPerPixel,
                                  pic.Width / kTwipsPerPixel, pic.Height / kTwipsPerPixel));
    QApplication::processEvents();
    const QImage image = graphic->viewport()->grab().toImage();
    const QString folder = qEnvironmentVariable("ORBEL_SCREENSHOTS");
    if (!folder.isEmpty()) program.Main().grab().save(folder + QStringLiteral("/sample-line-simulation.png"));
    // ORBEL_SHOW_MS keeps the window on a screen for a capture from outside.
    QElapsedTimer onScreen;
    onScreen.start();
    while (onScreen.elapsed() < qEnvironmentVariableIntValue("ORBEL_SHOW_MS"))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Left of the centred time gauge, below the caption: the label's own fill.
    const QPoint inside = graphic->mapFromScene(
        QPointF((pic.Left + 20) / kTwipsPerPixel + 2, (pic.Top + pic.Height / 2) / kTwipsPerPixel));
    const std::int32_t c = basket->Label.backColor;
    EXPECT_EQ(image.pixelColor(inside), QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF))
        << inside.x() << "," << inside.y();
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// Loading and unloading positions that register visits: Yes opens the Basket Position
// Properties; OK there goes on with the start, closing the grid otherwise starts nothing.
TEST_F(SimulationRun, VisitRegistrationYesOpensThePositionProperties) {
    MakeLine(1, QStringLiteral("012345"), 6);
    acceptor.Stop(); // the probe leaves the grid as each case says
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "closed");
        answers.AnswerMessage(MsgResult::Yes);
        if (ok) answers.AnswerFile(ProgramPath());
        const std::size_t files = answers.fileRequests.size();
        bool shown = false;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&shown, ok] {
            if (auto* d = dynamic_cast<frmPositionProperties*>(QApplication::activeModalWidget())) {
                shown = true;
                if (ok)
                    d->cmdOK->click();
                else
                    d->reject();
            }
        });
        probe.start();
        program.Main().Click(QStringLiteral("mnuSimulate"));
        QApplication::processEvents();
        probe.stop();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(
            answers.Saw(QStringLiteral("Some Loading / Unloading positions are marked to register visit.")));
        EXPECT_EQ(static_cast<bool>(gSimulation), ok) << answers.Texts().join('|').toStdString();
        EXPECT_EQ(program.Main().Item(QStringLiteral("mnuSimulate"))->isChecked(), ok);
        EXPECT_EQ(answers.fileRequests.size(), files + (ok ? 1 : 0)) << "the program file asked after OK only";
        if (ok) {
            EXPECT_EQ(simulation.EmulatorCount(), 1);
            program.Main().Click(QStringLiteral("mnuSimulate"));
            EXPECT_FALSE(gSimulation);
        }
    }
}

// Unsaved changes are offered for saving first; Cancel starts nothing.
TEST_F(SimulationRun, CancelOfTheSaveQuestionStartsNothing) {
    MakeLine(1, QStringLiteral("012345"), 6);
    gSavedProjectText = QStringLiteral("changed since");
    answers.AnswerMessage(MsgResult::No);     // visits registered
    answers.AnswerMessage(MsgResult::Cancel); // save changes
    const std::size_t files = answers.fileRequests.size();
    program.Main().Click(QStringLiteral("mnuSimulate"));
    EXPECT_TRUE(answers.Saw(QStringLiteral("Before Starting Simulation")))
        << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(gSimulation);
    EXPECT_FALSE(program.Main().Item(QStringLiteral("mnuSimulate"))->isChecked());
    EXPECT_EQ(answers.fileRequests.size(), files);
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
    const qsizetype second = text.indexOf(QStringLiteral("\r\n[") + QChar(27),
                                          text.indexOf(QStringLiteral("\r\n[") + QChar(27)) + 1);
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

// The stacks of one loading: "0" places no basket, only blanks clear, cancel keeps, and an
// empty stack proposes the next program eleven times.
TEST_F(SimulationRun, OneLoadingStacks) {
    MakeLine(1, QStringLiteral("012345"), 6);
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation);
    QMenu* stacks = SimulationWindow()->StacksMenu();
    ASSERT_FALSE(stacks->actions().isEmpty());
    EmulatedUnit& unit = *simulation.Emulator(1);
    unit.LetNextProgram(7);
    answers.shown.clear();
    answers.AnswerInput(QStringLiteral("0,2"));
    stacks->actions().front()->trigger();
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].defaultText, QStringLiteral("7,7,7,7,7,7,7,7,7,7,7"));
    EXPECT_EQ(answers.shown[0].title, QStringLiteral("Basket Stacks"));
    EXPECT_FALSE(unit.IOs().Inputs(1)) << "0 skips a basket";
    // The robot takes from the loading (as the tracker reports it): the next code, 2, is placed.
    gTookFromLoading(*gLinePositions.At(0));
    EXPECT_EQ(simulation.Stacks()[1].tag, QStringLiteral("2"));
    EXPECT_TRUE(unit.IOs().Inputs(1));
    // Cancel keeps the stack; blanks clear it.
    answers.AnswerInput(std::nullopt);
    SimulationWindow()->StacksMenu()->actions().front()->trigger();
    EXPECT_EQ(simulation.Stacks()[1].tag, QStringLiteral("2"));
    answers.AnswerInput(QStringLiteral("   "));
    SimulationWindow()->StacksMenu()->actions().front()->trigger();
    EXPECT_TRUE(simulation.Stacks()[1].tag.isEmpty());
    EXPECT_FALSE(simulation.Stacks()[1].caption.contains(QStringLiteral(": : ")));
    // The last stack entered is proposed again.
    answers.shown.clear();
    SimulationWindow()->StacksMenu()->actions().front()->trigger();
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].defaultText, QStringLiteral("0,2"));
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// Three loadings share one stack: "1,2,3,4,5,6" deals 1, 2 and 3, and 4, 5 and 6 only once
// all three were taken.
TEST_F(SimulationRun, ThreeLoadingsDealTheStack) {
    MakeLine(1, QStringLiteral("(012)34567"), 8);
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    ASSERT_EQ(simulation.LoadingsString().size(), 3);
    ASSERT_EQ(simulation.Stacks().size(), 5u);
    answers.AnswerInput(QStringLiteral("1,2,3,4,5,6"));
    answers.AnswerMessage(MsgResult::No);
    SimulationWindow()->StacksMenu()->actions().front()->trigger();
    const auto dealt = [this] {
        return simulation.Stacks()[2].caption + simulation.Stacks()[3].caption +
               simulation.Stacks()[4].caption;
    };
    EXPECT_EQ(dealt(), QStringLiteral("123"));
    EXPECT_EQ(simulation.Stacks()[1].tag, QStringLiteral("4,5,6"));
    for (int k = 0; k < 3; ++k) {
        gTookFromLoading(*gLinePositions.Item(simulation.LoadingsString().mid(k, 1)));
        if (k < 2) {
            EXPECT_EQ(simulation.Stacks()[1].tag, QStringLiteral("4,5,6")) << k;
        }
    }
    EXPECT_EQ(dealt(), QStringLiteral("456"));
    EXPECT_TRUE(simulation.Stacks()[1].tag.isEmpty());
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// The window's controls: "Start all Robots" stops at the first unit without a next program;
// the residence limit keeps its factor on cancel, at least 3 % in Emulation Mode; tiling.
TEST_F(SimulationRun, ControlWindow) {
    // Tiled: 4 emulators 2 x 2, 5 three per row.
    EXPECT_EQ(Simulation::TileColumns(4), 2);
    EXPECT_EQ(Simulation::TileRows(4), 2);
    EXPECT_EQ(Simulation::TileColumns(5), 3);
    MakeLine(2, QStringLiteral("01234-4567"), 8);
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_EQ(simulation.EmulatorCount(), 2);
    // The first unit has no next program: it is started and the loop ends there.
    simulation.Emulator(1)->LetNextProgram(0);
    simulation.Emulator(2)->LetNextProgram(1);
    SimulationWindow()->StartAll()->click();
    EXPECT_EQ(simulation.Emulator(1)->Status(), EmulatedUnit::START);
    EXPECT_NE(simulation.Emulator(2)->Status(), EmulatedUnit::START);
    SimulationWindow()->StopAll()->click();
    EXPECT_EQ(simulation.Emulator(1)->Status(), EmulatedUnit::STOP);
    simulation.Emulator(1)->LetNextProgram(1);
    SimulationWindow()->StartAll()->click();
    EXPECT_EQ(simulation.Emulator(2)->Status(), EmulatedUnit::START);
    SimulationWindow()->StopAll()->click();

    // The residence limit: cancel keeps the factor; Emulation Mode keeps at least 3 %.
    gSimFactor = 0.5;
    answers.AnswerInput(std::nullopt);
    simulation.mnuMaxResidTime_Click();
    EXPECT_DOUBLE_EQ(gSimFactor, 0.5);
    answers.AnswerInput(QStringLiteral("10"));
    simulation.mnuMaxResidTime_Click();
    EXPECT_DOUBLE_EQ(gSimFactor, 0.1);
    EXPECT_EQ(simulation.ResidenceCaption, QStringLiteral("Limit Residence Time to = 10 % "));
    gEmulatorMode = kTrue;
    gSimFactor = 0.02;
    answers.AnswerInput(std::nullopt);
    simulation.mnuMaxResidTime_Click();
    EXPECT_DOUBLE_EQ(gSimFactor, 0.03);
    answers.shown.clear();
    answers.ExpectBox(QStringLiteral("Minimum value = 3"));
    answers.AnswerInput(QStringLiteral("1"));
    answers.AnswerInput(std::nullopt);
    simulation.mnuMaxResidTime_Click();
    EXPECT_DOUBLE_EQ(gSimFactor, 0.03);
    EXPECT_TRUE(answers.Saw(QStringLiteral("Emulator Mode")));
    gEmulatorMode = kFalse;
    program.Main().Click(QStringLiteral("mnuSimulate"));
    EXPECT_EQ(gSimFactor, 1.0);
}

// The simulation window's "Show Programmer" opens the robot's emulator window; its keys S and
// Z start and stop all robots as the window's buttons do, and "Refresh Program" reloads the
// robot's block from the program file.
TEST_F(SimulationRun, TheEmulatorWindowDrivesTheSimulation) {
    MakeLine(1, QStringLiteral("012345"), 6);
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    EmulatedUnit* unit = simulation.Emulator(1);
    ASSERT_NE(unit, nullptr);
    // The robot's status button ("Show Programmer" until its unit reports its programs).
    QPushButton* show = SimulationWindow()->StatusButton(1);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(frmProgrammer::Existing(unit), nullptr);
    show->click();
    frmProgrammer* window = frmProgrammer::Existing(unit);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->hide();
    show->click();
    EXPECT_TRUE(window->isVisible()) << "a second click shows the same window again";

    unit->LetNextProgram(3);
    QTest::keyClick(window, Qt::Key_S);
    EXPECT_EQ(unit->Status(), EmulatedUnit::START);
    QTest::keyClick(window, Qt::Key_Z);
    EXPECT_EQ(unit->Status(), EmulatedUnit::STOP);

    const QString block = unit->Program();
    unit->SetProgram(QString());
    ASSERT_TRUE(unit->Program().isEmpty());
    // The program is refreshed from the EDIT state, as the unit's own keys allow it.
    window->Button(EmulatedUnit::EDIT)->click();
    QAction* refresh = nullptr;
    for (QAction* a : window->findChildren<QAction*>())
        if (a->objectName() == QStringLiteral("mnuRefresh")) refresh = a;
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(refresh->isEnabled());
    refresh->trigger();
    EXPECT_EQ(unit->Program(), block);

    // Only the Logger's window has info lines; a real unit's reports reach its robot's line.
    QLabel* info = SimulationWindow()->InfoLabel(1);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->isVisible());
    RealUnitView::notInProgram(unit, QStringLiteral("Not in QVE: O23 (Prg1)"));
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->text(), QStringLiteral("Not in QVE: O23 (Prg1)"));
    RealUnitView::synchronized(unit);
    EXPECT_FALSE(info->isVisible());
    window->hide();
}

// START on the first robot's unit: the basket stacks put their next baskets down again (a
// detector switched off by hand goes on); before any stack is entered the Basket Stacks menu
// stays open; a unit with neither a current nor a next program starts program 1 and shows
// its I/O panel.
TEST_F(SimulationRun, StartPlacesTheStacksAndAUnitWithoutProgramsShowsItsPanel) {
    ASSERT_NO_FATAL_FAILURE(Simulate(1, QStringLiteral("012345"), 6));
    EmulatedUnit& unit = *simulation.Emulator(1);
    frmProgrammer* window = ShowProgrammer(1);
    ASSERT_NE(window, nullptr);
    unit.LetCurrentProgram(0);
    unit.LetNextProgram(0);
    ASSERT_EQ(SimulationWindow()->IosWindow(1), nullptr);
    window->Button(EmulatedUnit::START)->click();
    EXPECT_EQ(unit.CurrentProgram(), 1);
    EXPECT_EQ(unit.NextProgram(), 1);
    ASSERT_NE(SimulationWindow()->IosWindow(1), nullptr);
    EXPECT_TRUE(SimulationWindow()->IosWindow(1)->isVisible());
    EXPECT_TRUE(SimulationWindow()->StacksMenu()->isEnabled()) << "no stack yet: the menu stays open";
    window->Button(EmulatedUnit::STOP)->click();

    // A stack of the loading: its detector goes on; switched off by hand, START puts it on.
    const int detector =
        InputNumberOfAction(Pos(1), QStringLiteral("Detected Basket"), gRobots.Objects().front());
    ASSERT_GT(detector, 0);
    answers.AnswerInput(QStringLiteral("2,5"));
    answers.AnswerMessage(MsgResult::No); // 5 is no code of the line: kept
    SimulationWindow()->StacksMenu()->actions().front()->trigger();
    EXPECT_TRUE(unit.IOs().Inputs(detector));
    unit.IOs().SetInputs(detector, false);
    window->Button(EmulatedUnit::START)->click();
    EXPECT_TRUE(unit.IOs().Inputs(detector)) << "the stack's basket is presented again";
    window->Button(EmulatedUnit::STOP)->click();
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// START or STOP on a unit that was stepping or stopped moves every robot in the middle of a
// move by one step; from running it moves none.
TEST_F(SimulationRun, StartOrStopFromAHaltedUnitStepsTheMovingRobots) {
    ASSERT_NO_FATAL_FAILURE(Simulate(2, QStringLiteral("01234-4567"), 8));
    ASSERT_EQ(simulation.EmulatorCount(), 2);
    EmulatedUnit& first = *simulation.Emulator(1);
    frmProgrammer* window = ShowProgrammer(1);
    ASSERT_NE(window, nullptr);
    first.LetNextProgram(1);
    clsRobot& moving = *gRobots.Objects()[1];
    moving.SetBackcolor(3);
    // Robot 2 on its way to its coordinate farthest from where it stands.
    const auto move = [&moving] {
        FinishCurrentMovement(moving);
        const float at = moving.Trolley().rect.Left;
        const auto distance = [at](const clsCoordinate* c) {
            return std::abs(static_cast<float>(c->Graph) - at);
        };
        clsCoordinate* far = nullptr;
        for (int k = 1; k <= gLinePositions.Count(); ++k) {
            clsCoordinate* c = moving.Coord(0, k);
            if (c && c->Graph != 0 && (!far || distance(c) > distance(far))) far = c;
        }
        if (far) MovementInstruction(moving, far, 0);
        return moving.move.active && moving.move.target && std::abs(*moving.move.target - at) > 500;
    };
    const struct {
        int from, button;
        bool steps;
    } cases[] = {{EmulatedUnit::STOP, EmulatedUnit::START, true},
                 {EmulatedUnit::STEP, EmulatedUnit::STOP, true},
                 {EmulatedUnit::START, EmulatedUnit::STOP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.button);
        window->Button(c.from)->click();
        ASSERT_EQ(first.Status(), c.from);
        ASSERT_TRUE(move()) << "robot 2 on its way";
        const float before = moving.move.current;
        window->Button(c.button)->click();
        EXPECT_EQ(moving.move.current != before, c.steps);
        EXPECT_TRUE(moving.move.active) << "one step of the move, not its end";
    }
    FinishCurrentMovement(moving);
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// EDIT: the first press while the unit runs a line only asks for edit mode ("JMP"); the
// second stops the unit and shows the box with a beep; in edit mode, with "Refresh Program"
// offered, the box shows again at once with its beep.
TEST_F(SimulationRun, EditShowsItsBoxAtOnceInEditMode) {
    ASSERT_NO_FATAL_FAILURE(Simulate(1, QStringLiteral("012345"), 6));
    EmulatedUnit& unit = *simulation.Emulator(1);
    frmProgrammer* window = ShowProgrammer(1);
    ASSERT_NE(window, nullptr);
    unit.LetNextProgram(1);
    window->Button(EmulatedUnit::START)->click();
    Run(2000);
    ASSERT_NE(unit.CurrentNode(), nullptr);
    const QString title = QStringLiteral("Edit mode ") + gRobots.Objects().front()->Text();
    const auto boxes = [this, &title] {
        int n = 0;
        for (const auto& shown : answers.shown)
            if (shown.title == title) ++n;
        return n;
    };
    const long beeps = BeepsAsked();
    window->Button(EmulatedUnit::EDIT)->click();
    EXPECT_EQ(window->Button(EmulatedUnit::EDIT)->text(), QStringLiteral("JMP"));
    EXPECT_EQ(boxes(), 0);
    window->Button(EmulatedUnit::EDIT)->click();
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(BeepsAsked(), beeps + 1);
    EXPECT_EQ(unit.Status(), EmulatedUnit::EDIT);
    ASSERT_TRUE(window->Action(QStringLiteral("mnuRefresh"))->isEnabled());
    ASSERT_NE(unit.CurrentNode(), nullptr) << "the unit keeps its line";
    window->Button(EmulatedUnit::EDIT)->click();
    EXPECT_EQ(boxes(), 2) << "shown at once";
    EXPECT_EQ(BeepsAsked(), beeps + 2);
    EXPECT_EQ(window->Button(EmulatedUnit::EDIT)->text(), QStringLiteral("EDIT"));
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// The emulator window of a robot comes back where its user left it, in the next run too.
TEST_F(SimulationRun, TheEmulatorWindowKeepsItsPlacePerRobot) {
    ASSERT_NO_FATAL_FAILURE(Simulate(1, QStringLiteral("012345"), 6));
    frmProgrammer* window = ShowProgrammer(1);
    ASSERT_NE(window, nullptr);
    // Inside the screen and clear of every menu bar, where the program leaves a window as
    // its user put it.
    const QRect placed(QPoint(130, 150), QSize(500, 400));
    window->setGeometry(placed);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    program.Main().Click(QStringLiteral("mnuSimulate"));
    ASSERT_FALSE(gSimulation);

    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    window = ShowProgrammer(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), placed);
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// A simulation in cycle mode (a source run with the marker): "Start all Robots" starts the
// chart, and the puts on the unloading are charted with the cycle times between them.
TEST_F(SimulationRun, TheCycleChartFollowsStartAllRobotsAndThePuts) {
    MakeLine(1, QStringLiteral("012345"), 6);
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    gTrapErrors = kFalse;
    gCycleMode = kTrue;
    const auto charts = [this] {
        std::vector<frmCycle*> out;
        for (QWidget* w : program.Main().findChildren<QWidget*>())
            if (auto* c = dynamic_cast<frmCycle*>(w)) out.push_back(c);
        return out;
    };
    EXPECT_TRUE(charts().empty());
    SimulationWindow()->StartAll()->click();
    SimulationWindow()->StopAll()->click();
    ASSERT_EQ(charts().size(), 1u);
    CycleChart& chart = charts().front()->Chart();
    EXPECT_TRUE(chart.Started());

    clsPosition* unloading = Pos(6);
    ASSERT_NE(unloading, nullptr);
    clsRobot& robot = *gRobots.Objects().front();
    for (int gap : {0, 300, 320, 340}) {
        Run(static_cast<int>(gap * 1000 * gSimFactor));
        AssignBaskets(robot, unloading, false, false);
    }
    EXPECT_EQ(chart.Times().Times(), (std::vector<int>{300, 320, 340}));
    EXPECT_TRUE(
        chart.Times().Summary(1.0, 0).startsWith(QStringLiteral("Av prod 3 baskets: 05:20 (Sim 100%)")))
        << chart.Times().Summary(1.0, 0).toStdString();
    gCycleMode = kFalse;
    gTrapErrors = kTrue;
}

// A stop closes every window the run opened (I/O panels, emulator windows, the robot
// messages) and gives the status bar back its text; the option stays ticked for the next run.
TEST_F(SimulationRun, TheStopClosesEveryWindowOfTheRun) {
    MakeLine(2, QStringLiteral("01234-4567"), 8);
    QLabel* source = program.Main().Panel(QStringLiteral("Source"));
    ASSERT_NE(source, nullptr);
    source->setText(QStringLiteral("Plant"));
    if (!program.Main().Item(QStringLiteral("mnuShowMessages"))->isChecked()) {
        ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuShowMessages")));
    }
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    EXPECT_NE(source->text(), QStringLiteral("Plant")) << "the run tells how to load baskets";
    frmSimulation* window = SimulationWindow();
    ASSERT_NE(window, nullptr);
    for (int i = 1; i <= 2; ++i) {
        ASSERT_NE(window->IosButton(i), nullptr);
        window->IosButton(i)->click();
        window->StatusButton(i)->click();
    }
    gRobots.Objects().front()->SetCaption(QStringLiteral("Waiting for basket"));
    QApplication::processEvents();
    const auto open = [] {
        QStringList names;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (dynamic_cast<frmIOs*>(w) || dynamic_cast<frmProgrammer*>(w) ||
                                   dynamic_cast<frmRobotSplash*>(w) || dynamic_cast<frmSimulation*>(w)))
                names << w->metaObject()->className() + QStringLiteral(" ") + w->windowTitle();
        return names;
    };
    // Two panels, two emulators, the robot messages and the control window.
    EXPECT_EQ(open().size(), 6) << open().join('|').toStdString();
    EXPECT_NE(RobotSplash(), nullptr);

    program.Main().Click(QStringLiteral("mnuSimulate"));
    QApplication::processEvents();
    EXPECT_FALSE(gSimulation);
    EXPECT_TRUE(open().isEmpty()) << open().join('|').toStdString();
    EXPECT_TRUE(SimulationWindows().isEmpty());
    EXPECT_EQ(source->text(), QStringLiteral("Plant"));
    EXPECT_TRUE(program.Main().Item(QStringLiteral("mnuShowMessages"))->isChecked());

    // The next run opens its windows anew.
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation);
    SimulationWindow()->IosButton(1)->click();
    EXPECT_TRUE(SimulationWindow()->IosWindow(1)->isVisible());
    program.Main().Click(QStringLiteral("mnuSimulate"));
    EXPECT_TRUE(open().isEmpty()) << open().join('|').toStdString();
}

// The control window opens beside the main window, never over its menu bar.
TEST_F(SimulationRun, TheControlWindowOpensBesideTheMainWindow) {
    MakeLine(1, QStringLiteral("012345"), 6);
    program.Main().setGeometry(0, 0, 500, 400);
    program.Main().show();
    QApplication::processEvents();
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation);
    const QMenuBar* bar = program.Main().menuBar();
    const QRect menus(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    EXPECT_FALSE(SimulationWindow()->frameGeometry().intersects(menus))
        << SimulationWindow()->frameGeometry().x() << "," << SimulationWindow()->frameGeometry().y();
    EXPECT_GT(SimulationWindow()->frameGeometry().left(), program.Main().frameGeometry().right())
        << "room on the right of the main window";
    program.Main().Click(QStringLiteral("mnuSimulate"));

    // Where the screen has no room beside it, the window keeps below the menu bar.
    const QRect screen(0, 0, 1000, 800);
    const QSize size(300, 200);
    struct Case {
        QRect main;
        int x;
    };
    const Case cases[] = {
        {QRect(0, 0, 600, 700), 600},    // right of it
        {QRect(400, 0, 600, 700), 100},  // left of it
        {QRect(0, 0, 1000, 700), 700},   // the screen's right edge
    };
    for (const Case& c : cases) {
        const QRect bar(c.main.left(), c.main.top() + 30, c.main.width(), 20);
        const QPoint at = frmSimulation::PlaceBeside(c.main, bar, size, screen);
        EXPECT_EQ(at.x(), c.x) << c.main.left();
        EXPECT_FALSE(QRect(at, size).intersects(bar)) << c.main.left();
        EXPECT_TRUE(screen.contains(QRect(at, size))) << c.main.left();
    }
}

// A stack code that is no number or no code at all, of any length, is said like 99 is: the
// question names it as typed, and the stack keeps a skip for it (or leaves a word out).
TEST_F(SimulationRun, CodesOutOfRangeOfAnyLengthAreSaid) {
    MakeLine(1, QStringLiteral("012345"), 6);
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation);
    const QString huge = QStringLiteral("123456789012345678901234567890123456789");
    struct Case {
        QString typed, reported, kept;
    };
    const Case cases[] = {
        {QStringLiteral("1,99"), QStringLiteral(" 99"), QStringLiteral("1,0")},
        {QStringLiteral("1,") + huge, QLatin1Char(' ') + huge, QStringLiteral("1,0")},
        {QStringLiteral("1,-") + huge, QStringLiteral(" -") + huge, QStringLiteral("1,0")},
        {QStringLiteral("1,abc,1"), QStringLiteral(" abc"), QStringLiteral("1,1")},
        {QStringLiteral("1,1e300"), QStringLiteral(" 1e300"), QStringLiteral("1,0")},
        {QStringLiteral("1,inf"), QStringLiteral(" inf"), QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        answers.shown.clear();
        answers.AnswerInput(c.typed);
        answers.AnswerMessage(MsgResult::No); // keep the stack as cleaned
        SimulationWindow()->StacksMenu()->actions().front()->trigger();
        ASSERT_EQ(answers.shown.size(), 2u) << answers.Texts().join('|').toStdString();
        EXPECT_EQ(answers.shown[1].title, QStringLiteral("Incorrect Basket Stack"));
        EXPECT_TRUE(answers.shown[1].text.startsWith(QStringLiteral("Undefined Basket Code:") + c.reported +
                                                     QStringLiteral("\r\n")))
            << answers.shown[1].text.toStdString();
        EXPECT_EQ(simulation.Stacks()[1].tag, c.kept);
    }
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// Ten simulated minutes at 10 % (one real minute): Reports > Sessions shows the session's
// length and each robot's stopped time in simulated seconds, four minutes stopped before
// "Start all Robots" being 40 %.
TEST_F(SimulationRun, SessionFiguresAreSimulatedSeconds) {
    MakeLine(2, QStringLiteral("01234-4567"), 8);
    ASSERT_TRUE(CreateProjectDatabase(gProjectFile));
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    ASSERT_NE(gSessionID, 0);
    QAction* limit = nullptr;
    for (QAction* a : SimulationWindow()->findChildren<QAction*>())
        if (a->text().startsWith(QStringLiteral("Limit Residence Time to"))) limit = a;
    ASSERT_NE(limit, nullptr);
    answers.AnswerInput(QStringLiteral("10"));
    limit->trigger();
    ASSERT_DOUBLE_EQ(gSimFactor, 0.1);
    Run(24000);
    for (int i = 1; i <= simulation.EmulatorCount(); ++i)
        simulation.Emulator(i)->LetNextProgram(1);
    SimulationWindow()->StartAll()->click();
    Run(36000);
    EXPECT_NEAR(SimulatedSessionSeconds(), 600, 0.5);
    program.Main().Click(QStringLiteral("mnuSimulate"));
    ASSERT_FALSE(gSimulation);

    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuSessions")));
    QApplication::processEvents();
    frmSessions* sessions = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = dynamic_cast<frmSessions*>(w); s && s->isVisible()) sessions = s;
    ASSERT_NE(sessions, nullptr);
    QTableWidget* grid = sessions->grdSessions;
    ASSERT_EQ(grid->rowCount(), 1);
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << (grid->item(0, c) ? grid->item(0, c)->text() : QString());
    EXPECT_EQ(cells.value(2), QStringLiteral("00:10:00")) << cells.join('|').toStdString();
    EXPECT_EQ(cells.value(4), QStringLiteral("00:04:00 (40%)")) << cells.join('|').toStdString();
    EXPECT_EQ(cells.value(5), QStringLiteral("00:04:00 (40%)")) << cells.join('|').toStdString();
    EXPECT_EQ(gBasketsDatabase()->Scalar(QStringLiteral("SELECT \"StepStop\" FROM \"Session\"")).toString(),
              QStringLiteral("240\x1b") + QStringLiteral("240\x1b"));
    sessions->close();

    // A stop booked report by report may pass the session's length by a rounding: the
    // share stays at 100 %.
    gBasketsDatabase()->Exec(QStringLiteral("UPDATE \"Session\" SET \"StepStop\" = ?"),
                             {QStringLiteral("601\x1b") + QStringLiteral("0\x1b")});
    const std::vector<SessionRow> rows = ListSessions();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].stopped, (QStringList{QStringLiteral("00:10:01 (100%)"), QStringLiteral("00:00:00 (0%)")}));
    CloseBasketsDatabase();
}

// The speed an "S" instruction sets is the speed of the robot's next moves. The unit, stopped,
// is given its instructions as the debugger's immediate line gives them: the records go
// through the receive buffer to the tracker, which moves the robot. A move on a new axis
// takes the time of the motion formulas at the speed set, as long on the virtual clock; in a
// run the made program's own "S" instructions change the speed.
TEST_F(SimulationRun, MovesTakeTheTimeOfTheSpeedTheProgramSets) {
    MakeLine(1, QStringLiteral("012345"), 6);
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    ASSERT_DOUBLE_EQ(gSimFactor, 1.0);
    EmulatedUnit& unit = *simulation.Emulator(1);
    clsRobot& robot = *gRobots.Objects().front();
    const clsRobot::Motion& m = robot.motion;
    // The X coordinates farthest from the start and from each other, and a lift coordinate.
    int far = 0, near = 0, lift = 0;
    for (int i = 1; i <= 63; ++i) {
        if (clsCoordinate* c = robot.Coord(0, i); c && c->Loc && *c->Loc > 0) {
            if (!far || *c->Loc > *robot.Coord(0, far)->Loc) far = i;
            if (!near || *c->Loc < *robot.Coord(0, near)->Loc) near = i;
        }
        if (clsCoordinate* c = robot.Coord(1, i); c && c->Loc && *c->Loc > 0 && !lift) lift = i;
    }
    ASSERT_TRUE(far && near && lift && far != near);
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // The instruction executed, then the virtual milliseconds the robot moves.
    const auto move = [&](const QString& instruction) {
        unit.ExecuteInstruction(instruction);
        int waited = 0;
        while (!robot.PerformingMovement && waited < 100) {
            program.Product().scheduler.Advance(1);
            ++waited;
        }
        int moving = 0;
        while (robot.PerformingMovement && moving < 60000) {
            program.Product().scheduler.Advance(1);
            ++moving;
        }
        return moving;
    };
    struct Case {
        const char* speed;
        int nominal, target;
    };
    const Case cases[] = {{"S02", 2, far}, {"S04", 4, near}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        unit.ExecuteInstruction(QString::fromLatin1(c.speed));
        Run(20);
        EXPECT_EQ(robot.NominalSpeed, c.nominal);
        // A lift between the travels: each travel starts afresh on its axis.
        move(QStringLiteral("Y") + two(lift));
        const double from = m.location[0], to = *robot.Coord(0, c.target)->Loc;
        const auto reference = [&](int nominal) {
            return 1000 * MoveReference(std::abs(to - from), 0, nominal * 0.25 * m.maxSpeed[0], m.maxSpeed[0],
                                        m.accConst[0], m.braking[0], m.roundoff[0])
                              .time;
        };
        const int took = move(QStringLiteral("X") + two(c.target));
        EXPECT_NEAR(robot.move.interval, reference(c.nominal), 1e-6);
        EXPECT_NEAR(took, reference(c.nominal), 12) << "the move lasts its time on the clock";
        const int other = c.nominal == 2 ? 4 : 2;
        EXPECT_GT(std::abs(reference(other) - reference(c.nominal)), 500) << "the speed makes a difference";
    }

    // A run of the made program: its "S" instructions slow the robot down and speed it up.
    answers.AnswerInput(QStringLiteral("3,3"));
    SimulationWindow()->StacksMenu()->actions().front()->trigger();
    SimulationWindow()->StartAll()->click();
    QSet<int> speeds;
    for (int t = 0; t < 5 * 60000; t += 10) {
        program.Product().scheduler.Advance(10);
        speeds.insert(robot.NominalSpeed);
    }
    EXPECT_TRUE(speeds.contains(4));
    EXPECT_TRUE(speeds.contains(1) || speeds.contains(2)) << "the program slows the robot down";
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// The sample line has no code reader: a basket on the loading gets the code its stack
// presents. The running units read the loading's detector, take the stack's code as their
// next program and the baskets of the line carry the stack's codes in its order.
TEST_F(SimulationRun, TheSampleCodesItsBasketsFromTheStack) {
    MakeSample();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    for (const clsBarCodeReader* reader : simulation.BarcodeReaders)
        ASSERT_EQ(reader, nullptr) << "no reader at the loading";
    ASSERT_EQ(simulation.Emulator(1)->NextProgram(), 1);
    answers.AnswerInput(QStringLiteral("2,5"));
    simulation.mnuBasketStack_Click(1);
    SimulationWindow()->StartAll()->click();
    // A basket is made when it is taken and coded as the unit assigns its code.
    const auto coded = [] { return gBaskets().Count() >= 2 && gBaskets().Item(2)->Code() != 0; };
    for (int t = 0; t < 15 * 60000 && !coded(); t += 10)
        program.Product().scheduler.Advance(10);
    ASSERT_EQ(gBaskets().Count(), 2) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(gBaskets().Item(1)->Code(), 2);
    EXPECT_EQ(gBaskets().Item(2)->Code(), 5);
    EXPECT_EQ(simulation.Stacks()[1].tag, QStringLiteral("5")) << "the first take moved the stack on";
    EXPECT_FALSE(answers.Saw(QStringLiteral("Not found!"))) << answers.Texts().join('|').toStdString();
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// On the drawing during a run: a lamp switched on by its output fills with its activation
// colour and goes back to its own when the output goes off; an external liftout strokes down
// by 0.9 of a basket's height and back up. Each state grabbed from the main graphic.
TEST_F(SimulationRun, AccessoriesShowTheirStateOnTheDrawing) {
    MakeSample();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    const auto add = [](clsPosition* p, const QString& type) {
        auto o = CreateObjectOfClass(QStringLiteral("Accessory"));
        o->SetTyp(type);
        return dynamic_cast<clsAccessory*>(AddObjectNode(p, tvwChild, o));
    };
    clsAccessory* lamp = add(Pos(3), QStringLiteral("Lamp"));
    clsAccessory* liftout = add(Pos(5), QStringLiteral("External Liftout"));
    ASSERT_TRUE(lamp && liftout && lamp->Lamp());
    Pos(3)->MoveAccessories(nullptr);
    Pos(5)->MoveAccessories(nullptr);
    ASSERT_TRUE(liftout->StartingPosition && liftout->EndingPosition);
    clsProgrammer* unit = gRobots.Objects().front()->Programmer();
    const std::vector<int> free = FreeOutputs(*unit, 3);
    ASSERT_EQ(free.size(), 3u);
    ASSERT_TRUE(unit->Output(free[0])->ConnectTo(lamp, false));
    unit->Output(free[1])->Action = io::Downstroke;
    unit->Output(free[2])->Action = io::Upstroke;
    ASSERT_TRUE(unit->Output(free[1])->ConnectTo(liftout, false));
    ASSERT_TRUE(unit->Output(free[2])->ConnectTo(liftout, false));
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();

    ASSERT_NE(ShowGraphic(), nullptr);
    const TwipsRect round = lamp->Lamp()->rect;
    const float middle = round.Top + round.Height / 2;
    EmulatedUnit& emulator = *simulation.Emulator(1);
    const QString nn = Two(free[0]);
    emulator.ExecuteInstruction(QStringLiteral("O") + nn);
    Run(20);
    EXPECT_TRUE(lamp->Value());
    EXPECT_EQ(lamp->NodeImage(), QStringLiteral("SqCyan_Green"));
    EXPECT_EQ(PixelAt(Grab(round, "accessory-on.png"), round, middle), Classic(lamp->ActivatedColor));
    emulator.ExecuteInstruction(QStringLiteral("o") + nn);
    Run(20);
    EXPECT_FALSE(lamp->Value());
    EXPECT_EQ(lamp->NodeImage(), QStringLiteral("SqCyan_Red"));
    EXPECT_EQ(PixelAt(Grab(round, "accessory-off.png"), round, middle), Classic(lamp->Color()));
    EXPECT_NE(lamp->Color(), lamp->ActivatedColor);

    ExpectStrokeDrawn(*liftout, emulator, Two(free[1]), Two(free[2]));
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// A project read from its file keeps its saved places and sizes the basket picture from them,
// as a simulation's load does: an external liftout, whose stroke is a basket's height long,
// strokes inside the drawing after File > Open in a program whose basket picture was never
// sized (the picture's size of a program just started).
TEST_F(SimulationRun, AfterFileOpenAnExternalLiftoutStrokesInsideTheDrawing) {
    MakeSample();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    auto made = CreateObjectOfClass(QStringLiteral("Accessory"));
    made->SetTyp(QStringLiteral("External Liftout"));
    ASSERT_NE(AddObjectNode(Pos(5), tvwChild, made), nullptr);
    Pos(5)->MoveAccessories(nullptr); // as the tree's add lays it out
    const QString project = gProjectFile;
    program.Main().Click(QStringLiteral("mnuSave"));
    ASSERT_EQ(GetInstallationString(false), gSavedProjectText) << "saved";

    gBasketTemplate = BasketTemplate{};
    answers.AnswerFile(project);
    program.Main().Click(QStringLiteral("mnuOpen"));
    QApplication::processEvents();
    ASSERT_EQ(gProjectFile, project) << answers.Texts().join('|').toStdString();
    // The picture is sized from the positions as the file placed them.
    const BasketTemplate read = gBasketTemplate;
    EXPECT_LT(read.height, BasketTemplate{}.height);
    SizeBasketPicture();
    EXPECT_DOUBLE_EQ(read.height, gBasketTemplate.height);
    EXPECT_DOUBLE_EQ(read.width, gBasketTemplate.width);

    ASSERT_EQ(gExternalLiftouts.Count(), 1);
    clsAccessory* liftout = gExternalLiftouts.Objects().front();
    EXPECT_FALSE(liftout->StartingPosition) << "the stroke is laid out when it first moves";
    clsProgrammer* unit = gRobots.Objects().front()->Programmer();
    const std::vector<int> free = FreeOutputs(*unit, 2);
    ASSERT_EQ(free.size(), 2u);
    unit->Output(free[0])->Action = io::Downstroke;
    unit->Output(free[1])->Action = io::Upstroke;
    ASSERT_TRUE(unit->Output(free[0])->ConnectTo(liftout, false));
    ASSERT_TRUE(unit->Output(free[1])->ConnectTo(liftout, false));
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    ASSERT_NE(ShowGraphic(), nullptr);
    ExpectStrokeDrawn(*liftout, *simulation.Emulator(1), Two(free[0]), Two(free[1]));
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// Three loadings and the unit's input for a basket on any of them: waiting on that input
// signals a basket waiting on one of the loadings; with no basket left anywhere it stays off.
TEST_F(SimulationRun, WaitingOnAnyLoadingSignalsAWaitingBasket) {
    MakeLine(1, QStringLiteral("(012)34567"), 8);
    clsProgrammer* unit = gRobots.Objects().front()->Programmer();
    int any = 0;
    for (clsInput* input : unit->Inputs())
        if (!any && input->Index <= gUnitIOs && input->Action.isEmpty() && !input->Object()) any = input->Index;
    ASSERT_GT(any, 0);
    unit->Input(any)->Action = QStringLiteral("Detected Basket on any Multiple Loadings");
    answers.AnswerMessage(MsgResult::No);
    Start(ProgramPath());
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    ASSERT_EQ(LLinput, any);
    EmulatedUnit& emulator = *simulation.Emulator(1);
    const QString wait = QStringLiteral("I%1").arg(any, 2, 10, QLatin1Char('0'));
    emulator.ExecuteInstruction(wait);
    EXPECT_FALSE(emulator.IOs().Inputs(any)) << "no basket waits";
    answers.AnswerInput(QStringLiteral("1,2,3"));
    SimulationWindow()->StacksMenu()->actions().front()->trigger();
    emulator.IOs().SetInputs(any, false);
    emulator.ExecuteInstruction(wait);
    EXPECT_TRUE(emulator.IOs().Inputs(any)) << "a basket waits on a loading";
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

} // namespace
} // namespace orbel::test
