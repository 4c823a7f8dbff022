// The windows of a simulation of the sample line as a user meets them: the emulator window
// titled with its robot and following its running unit, the control window with every robot's
// programs and code cell, the keys that open and close all emulator and I/O windows and the
// help, the receive buffer's window of the maker's service with its timer profiler, and the
// report of a call stack that runs over.

#include "MakeFixture.h"

#include "emulator/EmulatorGlobals.h"
#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWiring.h"
#include "emulator/windows/frmCycle.h"
#include "emulator/windows/frmIOs.h"
#include "emulator/windows/frmProgrammer.h"
#include "emulator/windows/frmRobotSplash.h"
#include "emulator/windows/frmSimulation.h"
#include "link/windows/frmI2C_USB.h"
#include "link/windows/frmTimers.h"
#include "shell/windows/frmReport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>

namespace orbel::test {
namespace {

class SimulationWindows : public MakeTest {
protected:
    void TearDown() override {
        gOrbelMode = kFalse;
        gBufferMode = kFalse;
        MakeTest::TearDown();
    }
    // The sample made and simulated: a stack of baskets of its first code at the loading, and
    // every robot started on that program.
    void StartSample(bool begin = true) {
        code = MakeSample();
        ASSERT_NE(code, 0) << answers.Texts().join('|').toStdString();
        answers.shown.clear();
        answers.AnswerMessage(MsgResult::No);
        answers.AnswerFile(ProgramPath());
        program.Main().Click(QStringLiteral("mnuSimulate"));
        QApplication::processEvents();
        ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
        ASSERT_NE(SimulationWindow(), nullptr);
        if (begin) Begin();
    }
    void Begin() {
        answers.AnswerInput(QStringList(8, QString::number(code)).join(QLatin1Char(',')));
        simulation.mnuBasketStack_Click(1);
        for (int i = 1; i <= simulation.EmulatorCount(); ++i)
            if (EmulatedUnit* e = simulation.Emulator(i)) e->LetNextProgram(code);
        SimulationWindow()->StartAll()->click();
    }
    void Run(int ms) {
        for (int t = 0; t < ms; t += 10)
            program.Product().scheduler.Advance(10);
        QApplication::processEvents();
    }
    // A key on the simulation window, as a user presses it there.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(SimulationWindow());
        QTest::keyClick(SimulationWindow(), key, modifiers);
        QApplication::processEvents();
    }
    // ORBEL_SCREENSHOTS names a folder for the grabs of the windows looked at.
    static void Grab(QWidget* window, const QString& name) {
        const QString folder = qEnvironmentVariable("ORBEL_SCREENSHOTS");
        if (!folder.isEmpty()) window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    Simulation& simulation = gSimulationWindow();
    int code = 0;
};

TEST_F(SimulationWindows, TheEmulatorWindowFollowsItsUnitAndTheControlWindowShowsEveryRobot) {
    StartSample();
    ASSERT_GE(simulation.EmulatorCount(), 2);
    Run(10000);
    EmulatedUnit* unit = simulation.Emulator(1);
    ASSERT_NE(unit, nullptr);
    // The robot's status button opens its emulator window, titled with the robot and the mode.
    SimulationWindow()->StatusButton(1)->click();
    frmProgrammer* window = frmProgrammer::Existing(unit);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    window->resize(760, 520);
    const QString robot = gRobots.Objects().front()->Text();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Programmer ") + robot + QStringLiteral(" - Simulation Mode"));

    // Within a simulated second the unit moves on: its window shows the new line selected and
    // marked, without a click.
    QString before, after;
    for (int second = 0; second < 120 && before == after; ++second) {
        QTreeWidgetItem* item = window->Tree()->currentItem();
        before = item ? item->text(0) : QString();
        Grab(window, QStringLiteral("emulator-window-1"));
        Run(1000);
        item = window->Tree()->currentItem();
        after = item ? item->text(0) : QString();
    }
    Grab(window, QStringLiteral("emulator-window-2"));
    EXPECT_NE(before, after) << "the current line did not move in two simulated minutes";
    ASSERT_NE(unit->CurrentNode(), nullptr);
    QTreeWidgetItem* current = window->ItemOf(unit->CurrentNode());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(window->Tree()->currentItem(), current);
    EXPECT_EQ(current->background(0).color(), QColor(255, 255, 0)) << "the current line is yellow";
    EXPECT_TRUE(current->font(0).bold());
    EXPECT_EQ(window->Action(QStringLiteral("mnuNextProgram"))->text(),
              QStringLiteral("Next Program = ") + QString::number(unit->NextProgram()));
    EXPECT_EQ(window->Action(QStringLiteral("mnuCodeCell"))->text(),
              QStringLiteral("Code Cell = ") + QString::number(unit->Code()));
    EXPECT_EQ(window->Button(EmulatedUnit::START)->text(), unit->StartCaption());
    // The historic register shows the cells as they are.
    const auto& cells = unit->Historic();
    for (int i = 0; i < window->List()->topLevelItemCount(); ++i)
        if (window->List()->topLevelItem(i)->foreground(0).color() == Qt::black) {
            EXPECT_EQ(window->List()->topLevelItem(i)->text(1).toInt(), cells[static_cast<std::size_t>(i)])
                << "cell " << i;
        }
    // Hidden, the window follows nothing; shown again it catches up at once.
    window->hide();
    EXPECT_FALSE(window->tmrView.Enabled());
    Run(3000);
    window->show();
    EXPECT_EQ(window->Tree()->currentItem(), window->ItemOf(unit->CurrentNode()));

    // The control window: every robot's current and next program and code cell, with its tooltip.
    const QRegularExpression caption(QStringLiteral("^CP=\\d\\d   NP=\\d\\d   CD=\\d\\d$"));
    Run(1000);
    for (int i = 1; i <= simulation.EmulatorCount(); ++i) {
        SCOPED_TRACE(i);
        QPushButton* status = SimulationWindow()->StatusButton(i);
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(caption.match(status->text()).hasMatch()) << status->text().toStdString();
        EXPECT_EQ(status->text(), simulation.Emulator(i)->ButtonCaption());
        EXPECT_TRUE(status->toolTip().startsWith(QStringLiteral("Current Program:")))
            << status->toolTip().toStdString();
        EXPECT_TRUE(status->toolTip().contains(QStringLiteral("Next Program:")));
        EXPECT_TRUE(status->toolTip().contains(QStringLiteral("Code Cell:")));
        if (simulation.Emulator(i)->CurrentNode()) {
            EXPECT_EQ(SimulationWindow()->MessageLabel(i)->text(), gRobots.Objects()[i - 1]->Message);
        }
    }
    SimulationWindow()->resize(520, SimulationWindow()->sizeHint().height());
    QApplication::processEvents();
    Grab(SimulationWindow(), QStringLiteral("simulation-window"));
    window->hide();
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

TEST_F(SimulationWindows, KeysOpenAndCloseAllWindowsAndTheHelp) {
    StartSample();
    const int n = simulation.EmulatorCount();
    ASSERT_GE(n, 2);
    const auto emulatorWindow = [this](int i) { return frmProgrammer::Existing(simulation.Emulator(i)); };

    // Ctrl+P: every emulator window, tiled side by side at the same size; again: all gone.
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(SimulationWindow()->Action(QStringLiteral("mnuOpenAll(1)"))->isChecked());
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(emulatorWindow(i), nullptr);
        EXPECT_TRUE(emulatorWindow(i)->isVisible());
        EXPECT_EQ(emulatorWindow(i)->size(), emulatorWindow(1)->size());
    }
    EXPECT_GT(emulatorWindow(2)->frameGeometry().left(), emulatorWindow(1)->frameGeometry().right())
        << "two windows side by side";
    EXPECT_EQ(emulatorWindow(2)->y(), emulatorWindow(1)->y()) << "on one row";
    Key(Qt::Key_P, Qt::ControlModifier);
    for (int i = 1; i <= n; ++i)
        EXPECT_FALSE(emulatorWindow(i)->isVisible()) << i;

    // Ctrl+O: every robot's I/O panel; again: all gone.
    Key(Qt::Key_O, Qt::ControlModifier);
    for (int i = 1; i <= n; ++i) {
        ASSERT_NE(SimulationWindow()->IosWindow(i), nullptr) << i;
        EXPECT_TRUE(SimulationWindow()->IosWindow(i)->isVisible()) << i;
    }
    EXPECT_NE(SimulationWindow()->IosWindow(2)->pos(), SimulationWindow()->IosWindow(1)->pos());
    Key(Qt::Key_O, Qt::ControlModifier);
    for (int i = 1; i <= n; ++i)
        EXPECT_FALSE(SimulationWindow()->IosWindow(i)->isVisible()) << i;

    // F1: the window's help page.
    opener.opened.clear();
    Key(Qt::Key_F1);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened.front().endsWith(QStringLiteral("simulation form.htm"), Qt::CaseInsensitive))
        << opener.opened.front().toStdString();

    // Help > Show Shortcuts lists this window's keys.
    QAction* shortcuts = SimulationWindow()->Action(QStringLiteral("mnuShortcuts"));
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_EQ(SimulationWindow()->Action(QStringLiteral("mnuOpenAll(0)"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_O));
    // The cycle chart's menu belongs to a source run with the cycle marker only.
    QAction* cycle = SimulationWindow()->Action(QStringLiteral("mnuCycleSettings"));
    ASSERT_NE(cycle, nullptr);
    EXPECT_FALSE(qobject_cast<QMenu*>(cycle->parent())->menuAction()->isVisible());
    program.Main().Click(QStringLiteral("mnuSimulate"));
}

// A source run with the cycle marker: the "Cycle Time" window comes with the simulation, the
// "Cycle Time" menu shows the chart and its help, and the stop closes both windows.
TEST_F(SimulationWindows, TheCycleWindowsComeAndGoWithTheSimulation) {
    gTrapErrors = kFalse;
    gCycleMode = kTrue;
    const auto windows = [this]() {
        std::pair<frmCycle*, frmCycleTime*> found{nullptr, nullptr};
        for (QWidget* w : program.Main().findChildren<QWidget*>()) {
            if (auto* c = dynamic_cast<frmCycle*>(w)) found.first = c;
            if (auto* t = dynamic_cast<frmCycleTime*>(w)) found.second = t;
        }
        return found;
    };
    StartSample(false);
    auto [chart, time] = windows();
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->isVisible());
    EXPECT_FALSE(time->isMinimized());
    QAction* settings = SimulationWindow()->Action(QStringLiteral("mnuCycleSettings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(qobject_cast<QMenu*>(settings->parent())->menuAction()->isVisible());
    settings->trigger();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    QAction* help = nullptr;
    for (QAction* a : chart->findChildren<QAction*>())
        if (a->objectName() == QStringLiteral("mnuHelp")) help = a;
    ASSERT_NE(help, nullptr);
    chart->resize(800, 500);
    help->trigger();
    EXPECT_TRUE(chart->HelpShown());
    Grab(chart, QStringLiteral("cycle-chart-help"));
    // "Windows" > "Help" of the captured charts brings the chart back with its help open;
    // not in Emulation Mode.
    chart->CloseHelp()->click();
    ASSERT_FALSE(chart->HelpShown());
    QAction* windowsHelp = nullptr;
    for (QAction* a : time->findChildren<QAction*>())
        if (a->objectName() == QStringLiteral("mnuHelp")) windowsHelp = a;
    ASSERT_NE(windowsHelp, nullptr);
    auto* windowsMenu = qobject_cast<QMenu*>(windowsHelp->parent());
    ASSERT_NE(windowsMenu, nullptr);
    EXPECT_EQ(windowsMenu->title(), QStringLiteral("Windows"));
    EXPECT_TRUE(windowsHelp->isVisible() && windowsHelp->isEnabled());
    chart->showMinimized();
    gEmulatorMode = kTrue;
    windowsHelp->trigger();
    EXPECT_FALSE(chart->HelpShown()) << "not in Emulation Mode";
    gEmulatorMode = kFalse;
    windowsHelp->trigger();
    EXPECT_TRUE(chart->HelpShown());
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(chart->isMinimized());
    program.Main().Click(QStringLiteral("mnuSimulate"));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows().first, nullptr) << "the chart goes with the simulation";
    EXPECT_EQ(windows().second, nullptr) << "nothing unsaved: the Cycle Time window goes too";
    gCycleMode = kFalse;
    gTrapErrors = kTrue;
}

// The maker's service with the buffer marker: the simulation shows the receive buffer's
// window, whose "Analyze Timers" opens the profiler; its rows show the emulators' work.
TEST_F(SimulationWindows, TheBufferWindowOfTheServiceOpensTheTimerProfiler) {
    gOrbelMode = kTrue;
    gBufferMode = kTrue;
    StartSample();
    frmI2C_USB* buffer = BufferWindow();
    ASSERT_NE(buffer, nullptr) << "shown at the start of the simulation";
    EXPECT_TRUE(buffer->isVisible());
    Run(5000);
    buffer->cmdTimers->click();
    frmTimers* profiler = nullptr;
    for (QWidget* w : buffer->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<frmTimers*>(w)) profiler = t;
    ASSERT_NE(profiler, nullptr);
    EXPECT_TRUE(profiler->isVisible());
    profiler->cboFrequency->setCurrentText(QStringLiteral("50"));
    Run(60000);
    QTableWidget* table = profiler->table;
    ASSERT_GT(table->rowCount(), 0) << "rows every 50 non-empty reads of the buffer";
    int column = -1;
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c) && table->horizontalHeaderItem(c)->text() == QStringLiteral("*Instruction"))
            column = c;
    ASSERT_GE(column, 0);
    // The shares are of the real time since the clear, as the counters are: the virtual
    // minute passes in a fraction of a second, and the emulators' ticks take a visible part.
    const QString last = table->item(table->rowCount() - 1, column)->text();
    EXPECT_GT(last.toDouble(), 0.0) << "the last row's *Instruction: " << last.toStdString();
    double timers = 0;
    for (int r = 0; r < table->rowCount(); ++r)
        timers = std::max(timers, table->item(r, 2)->text().toDouble());
    EXPECT_GT(timers, 0.0) << "the Timers column adds the run-time handlers up";
    profiler->resize(900, 600);
    table->scrollToItem(table->item(table->rowCount() - 1, column), QAbstractItemView::PositionAtCenter);
    Grab(profiler, QStringLiteral("timer-profiler"));
    program.Main().Click(QStringLiteral("mnuSimulate"));
    EXPECT_EQ(BufferWindow(), nullptr) << "the buffer window goes with the simulation";
}

// The robot messages window tells the start's progress; a call stack running over ends the
// run, and the answer Yes shows the calls in the report window.
TEST_F(SimulationWindows, RobotMessagesAtStartAndTheCallStackReport) {
    QAction* messages = program.Main().Item(QStringLiteral("mnuShowMessages"));
    ASSERT_NE(messages, nullptr);
    if (!messages->isChecked()) program.Main().Click(QStringLiteral("mnuShowMessages"));
    StartSample(false);
    ASSERT_NE(RobotSplash(), nullptr);
    EXPECT_TRUE(RobotSplash()->isVisible());
    EXPECT_TRUE(RobotSplash()->lblBox->text().startsWith(QStringLiteral("Click on menu Basket Stacks to load baskets!")))
        << RobotSplash()->lblBox->text().toStdString();
    EmulatedUnit* unit = simulation.Emulator(1);
    ASSERT_NE(unit, nullptr);
    // Two subroutines calling each other.
    QString block = QStringLiteral("[\x1bUse Prg 65 = \r]\r\n{");
    for (const char* line : {"#01", "C05", "J", "<05", "C06", "R", "<06", "C05", "R"})
        block += QStringLiteral("\x02") + QString::fromLatin1(line) + QStringLiteral("\r");
    unit->SetProgram(block + QStringLiteral("\\}"));
    SimulationWindow()->StatusButton(1)->click();
    frmProgrammer* window = frmProgrammer::Existing(unit);
    ASSERT_NE(window, nullptr);
    unit->LetCurrentProgram(1);
    // Stepping shows the calls in the Call Stack menu.
    for (int i = 0; i < 4; ++i)
        window->Button(EmulatedUnit::STEP)->click();
    Run(500);
    QStringList calls;
    for (QAction* a : window->CallStackMenu()->actions())
        if (a->isVisible()) calls << a->text();
    EXPECT_EQ(calls.size(), static_cast<int>(unit->CallStack().size()));
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_NE(calls.front(), QStringLiteral("No Calls made"));

    answers.AnswerMessage(MsgResult::Yes);
    answers.ExpectBox(QStringLiteral("Call stack exceeds 16!"));
    window->Button(EmulatedUnit::START)->click();
    Run(3000);
    EXPECT_TRUE(answers.Saw(QStringLiteral("View report now?")));
    frmReport& report = ReportWindow();
    EXPECT_TRUE(report.isVisible());
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Call stack exceeds 16!"));
    EXPECT_EQ(report.txtBox->toPlainText().split(QLatin1Char('\n')).size(), 17);
    EXPECT_FALSE(gSimulation) << "the run ends";
    report.close();
}

} // namespace
} // namespace orbel::test
