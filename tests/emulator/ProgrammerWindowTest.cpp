// The emulator window drawn offscreen over a unit running the made program: stop lines,
// start to a stop line, step over, set next instruction, an immediate instruction and the
// code cell, each reached by its key as a user presses it.
#include "TransferUnitFixture.h"
#include "emulator/ProgramDecoder.h"
#include "emulator/windows/frmProgrammer.h"
#include "link/LinkFixture.h"
#include "link/ReceiveBuffer.h"
#include "model/objects/SimulationLink.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace orbel::test {
namespace {

// Drives one emulator window over the base fixture's unit. Tests select program lines in the tree,
// send keys or button clicks to the window, then read the result from the unit, the window's
// debugger and the scripted prompter. Answers to prompts are queued before the key that opens
// them. A running program moves on only as a test advances the product's scheduler, so a run to a
// stop line needs an explicit loop. The window is built on the unit and must be destroyed before
// it.
class ProgrammerWindow : public TransferUnitFixture {
protected:
    void SetUp() override {
        // The base set-up must come first, because the next line dereferences the unit to build
        // the window.
        TransferUnitFixture::SetUp();
        window = std::make_unique<frmProgrammer>(*unit);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Drops prompts shown during set-up, so that shown.front() in a test is the first prompt
        // the test itself caused.
        product.prompter.shown.clear();
    }
    void TearDown() override {
        // The window holds on to the unit, so it goes before the base fixture is taken down.
        window.reset();
        // A global that outlives the test; the running tests set it to true.
        gSimulation = kFalse;
        TransferUnitFixture::TearDown();
    }
    // Handles the events still queued after the key press, so that callers can check the outcome
    // at once.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.get(), key, modifiers);
        QApplication::processEvents();
    }
    void Select(ProgramNode* node) {
        // A failed ASSERT leaves only this helper. The calling test carries on with the selection
        // it had before.
        ASSERT_NE(node, nullptr);
        window->Tree()->setCurrentItem(window->ItemOf(node));
    }
    QColor Shown(ProgramNode* node) { return window->ItemOf(node)->background(0).color(); }
    void Press(int button) { window->Button(button)->click(); }
    // Callers use the result without a null check, so the key must name a routine of the made
    // program.
    ProgramNode* Routine(const char* key) { return unit->Nodes().Find(QString::fromLatin1(key)); }

    std::unique_ptr<frmProgrammer> window;
};

TEST_F(ProgrammerWindow, F9MarksARoutinesFirstLineAndF5RunsToIt) {
    gSimulation = kTrue;
    Press(EmulatedUnit::STOP);
    ProgramNode* routine = Routine("<01");
    // Child 0 is the routine's own start line, so the first line that F9 can mark for a whole
    // routine is child 1.
    ProgramNode* first = routine->children.at(1);
    Select(routine);
    Key(Qt::Key_F9);
    EXPECT_TRUE(unit->StopLines.contains(first));
    EXPECT_EQ(Shown(first), QColor(Qt::red));
    EXPECT_EQ(Shown(routine), QColor(Qt::red)) << "a routine chosen as a whole turns red";
    // The selection is still the routine, so the same key now takes the mark off both the line and
    // the routine.
    Key(Qt::Key_F9);
    EXPECT_FALSE(unit->StopLines.contains(first));
    EXPECT_EQ(Shown(first), QColor(Qt::white));
    EXPECT_EQ(Shown(routine), QColor(Qt::white));

    // Sets the stop line a third time round, since the second press removed it and F5 needs one to
    // stop at.
    Key(Qt::Key_F9);
    // Hidden on purpose: the visibility check below then proves that reaching the stop line
    // brought the window up.
    window->hide();
    Key(Qt::Key_F5);
    // At most 500 steps of 10 ms, 5 s of scheduler time. The limit ends the loop if the stop line
    // is never reached, and the status check after it reports that.
    for (int ms = 0; ms < 5000 && unit->Status() != EmulatedUnit::STEP; ms += 10)
        product.scheduler.Advance(10);
    EXPECT_EQ(unit->Status(), EmulatedUnit::STEP);
    EXPECT_EQ(unit->CurrentNode(), first) << "stopped before the stop line runs";
    EXPECT_TRUE(window->isVisible()) << "the stop line shows the window";
    EXPECT_EQ(window->Tree()->currentItem(), window->ItemOf(first));
}

TEST_F(ProgrammerWindow, SteppingCommandsStayInTheCurrentRoutine) {
    gSimulation = kTrue;
    Press(EmulatedUnit::STOP);
    ProgramNode* routine = Routine("<01");
    Select(routine);
    Key(Qt::Key_F9);
    Key(Qt::Key_F5);
    for (int ms = 0; ms < 5000 && unit->Status() != EmulatedUnit::STEP; ms += 10)
        product.scheduler.Advance(10);
    // An ASSERT, because everything below starts from this line being the current one.
    ASSERT_EQ(unit->CurrentNode(), routine->children.at(1));

    // Set Next Instruction in another routine: refused with the message.
    Select(Routine("<02")->children.at(2));
    // Announced before the key, because the box comes up while the key is being handled.
    product.prompter.ExpectBox(QStringLiteral("Next Instruction can only be set within the current Routine!"));
    Key(Qt::Key_F9, Qt::ControlModifier);
    EXPECT_TRUE(
        product.prompter.Saw(QStringLiteral("Next Instruction can only be set within the current Routine!")));
    EXPECT_EQ(unit->CurrentNode(), routine->children.at(1));
    // Within it: the line becomes the current one.
    ProgramNode* fourth = routine->children.at(4);
    Select(fourth);
    Key(Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(unit->CurrentNode(), fourth);
    // Bold marks the current line, so it has to move: the new line gains it and the old one loses
    // it.
    EXPECT_TRUE(fourth->bold);
    EXPECT_FALSE(routine->children.at(1)->bold);

    // Step Over on the routine's last line steps into: one line, no run-to, no new stop line.
    const auto stops = unit->StopLines;
    Select(routine->children.back());
    Key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_FALSE(window->Debugger().RunToPending());
    // Compared with a copy and not with an empty set, because the stop line set by F9 above is
    // still there.
    EXPECT_EQ(unit->StopLines, stops);
    EXPECT_NE(unit->CurrentNode(), fourth) << "one step was taken";
    EXPECT_EQ(unit->Status(), EmulatedUnit::STEP);
}

TEST_F(ProgrammerWindow, AnImmediateOutputSendsItsRecordAndLeavesTheCurrentLine) {
    Press(EmulatedUnit::STOP);
    ProgramNode* before = unit->CurrentNode();
    // Emptied first, so that a record found below can only come from this instruction.
    gReceiveBuffer().ClearBuffer();
    product.prompter.AnswerInput(QStringLiteral("O23"));
    Key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_FALSE(product.prompter.shown.empty());
    EXPECT_EQ(product.prompter.shown.front().defaultText, QStringLiteral("N")) << "the first default";
    EXPECT_TRUE(unit->IOs().Outputs(23));
    const QByteArray records = gReceiveBuffer().Buffer();
    // A record is framed by character 2 and a carriage return. The hex escape ends at the O, which
    // is no hex digit; a record starting with A to F or a digit would be swallowed by the escape
    // and need a split literal.
    EXPECT_TRUE(records.contains("\x02O23\r")) << records.toStdString();
    EXPECT_EQ(unit->CurrentNode(), before);
    EXPECT_EQ(window->Debugger().LastImmediate(), QStringLiteral("O23"));

    // The code cell: 0 changes nothing, 1 to 64 is taken.
    unit->LetCode(5);
    // The cell holds 5 beforehand, so a 0 wrongly taken would show.
    product.prompter.AnswerInput(QStringLiteral("0"));
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(unit->Code(), 5);
    product.prompter.AnswerInput(QStringLiteral("12"));
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(unit->Code(), 12);
}

// The run state's colour, and what a real unit's view leaves enabled.
TEST_F(ProgrammerWindow, CommandsFollowTheRunState) {
    struct Case {
        int status;
        bool logger, toggle, setNext;
        int color;
    };
    // The first and last rows share the status STOP and differ only in the logger flag, which
    // alone turns Set Next off. START and EDIT turn off the stop line command but keep Set Next.
    const Case cases[] = {
        {EmulatedUnit::STOP, false, true, true, 0x0000FF},
        {EmulatedUnit::START, false, false, true, 0x00C000},
        {EmulatedUnit::EDIT, false, false, true, 0xFFFF00},
        {EmulatedUnit::STOP, true, true, false, 0x0000FF},
    };
    for (const Case& c : cases) {
        gLoggerRunning = c.logger ? kTrue : kFalse;
        // Each case passes through PROGR first, so none starts directly from the state the case
        // before it left.
        window->EnableControls(EmulatedUnit::PROGR);
        window->EnableControls(c.status);
        EXPECT_EQ(window->Action(QStringLiteral("mnuToggleStopLine"))->isEnabled(), c.toggle) << c.status;
        EXPECT_EQ(window->Action(QStringLiteral("mnuSetNext"))->isEnabled(), c.setNext) << c.status;
        EXPECT_EQ(window->Debugger().State().backColor, c.color) << c.status;
    }
    // Reset by hand, since this class's TearDown restores only gSimulation. The loop has no ASSERT
    // that could skip this line.
    gLoggerRunning = kFalse;
}

// The historic register: a row clicked edits its cell; the tooltips; a ticked cell
// description watches the cell; the call stack of a real unit; refreshing a real unit
// writes the steps to follow and offers to open them.
TEST_F(ProgrammerWindow, HistoricCellsWatchesCallStackAndRefreshingARealUnit) {
    product.prompter.AnswerInput(QStringLiteral("7"));
    // Rows are in cell order from 0, so row 2 is the cell the prompt's title calls Cell 2.
    QTreeWidgetItem* row = window->List()->topLevelItem(2);
    ASSERT_NE(row, nullptr);
    emit window->List()->itemClicked(row, 0);
    EXPECT_EQ(unit->Historic()[2], 7);
    ASSERT_FALSE(product.prompter.shown.empty());
    EXPECT_EQ(product.prompter.shown.front().title, QStringLiteral("Historic Register Cell 2"));
    EXPECT_TRUE(product.prompter.shown.front().text.startsWith(window->Debugger().HistoricToolTip(2)))
        << product.prompter.shown.front().text.toStdString();
    // Values are shown with at least two digits: 7 reads 07.
    EXPECT_EQ(window->List()->topLevelItem(2)->text(1), QStringLiteral("07"));
    EXPECT_EQ(window->Debugger().HistoricToolTip(0), QStringLiteral("Cell 00 = Latest lecture"));
    EXPECT_EQ(window->Debugger().HistoricToolTip(65), QStringLiteral("Cell 65 = Waste basket cell"));
    EXPECT_EQ(window->Debugger().HistoricToolTip(2), QStringLiteral("Cell 02 = Code for Basket in 03 Tank"));
    EXPECT_EQ(window->Debugger().HistoricToolTip(40), QStringLiteral("Cell 40 = Not used Cell"));
    // No value stands for a cancelled prompt, unlike an empty text.
    product.prompter.AnswerInput(std::nullopt);
    emit window->List()->itemClicked(row, 0);
    EXPECT_EQ(unit->Historic()[2], 7) << "cancel changes nothing";

    QAction* cell = nullptr;
    for (QAction* a : window->DescriptionMenu(DescriptionMenus::Cells)->actions())
        if (a->text().startsWith(QStringLiteral("01 = "))) cell = a;
    ASSERT_NE(cell, nullptr);
    // Each trigger toggles the watch: the first adds K1, the second removes it.
    cell->trigger();
    EXPECT_TRUE(unit->WatchCells.contains(QStringLiteral("K1")));
    cell->trigger();
    EXPECT_FALSE(unit->WatchCells.contains(QStringLiteral("K1")));
    EXPECT_EQ(window->DescriptionMenu(DescriptionMenus::Flags)->actions().size(), 2);

    // The call stack: node indexes of five digits, as long as the node exists.
    ProgramTree& tree = unit->Nodes();
    ProgramNode* call = Routine("#01")->children.at(1);
    // Two entries of five digits run together: an index of 12 would give 0001299999. No node has
    // index 99999, so that entry must be dropped.
    const QString keys = QString::number(tree.IndexOf(call)).rightJustified(5, '0') + QStringLiteral("99999");
    window->RefreshCallStackMenus(keys);
    const QList<QAction*> items = window->CallStackMenu()->actions();
    // The hidden "No Calls made" entry plus the one call whose node exists.
    ASSERT_EQ(items.size(), 2);
    EXPECT_FALSE(items[0]->isVisible()) << "No Calls made";
    EXPECT_TRUE(items[1]->text().contains(QStringLiteral(" : "))) << items[1]->text().toStdString();
    items[1]->trigger();
    EXPECT_EQ(window->Tree()->currentItem(), window->ItemOf(call));

    // Set before EnableControls, which decides what is enabled while the logger runs.
    gLoggerRunning = kTrue;
    window->EnableControls(EmulatedUnit::STOP);
    QAction* refresh = window->Action(QStringLiteral("mnuRefresh"));
    ASSERT_TRUE(refresh->isEnabled()) << "always while the Logger runs";
    product.prompter.shown.clear();
    // Queued before the trigger: No declines the offer, so the test opens no file.
    product.prompter.AnswerMessage(MsgResult::No);
    refresh->trigger();
    // Cleared straight after the trigger, before the ASSERT on the file could end the test with
    // the flag still set.
    gLoggerRunning = kFalse;
    QString text;
    ASSERT_TRUE(TryReadTextFile(product.InstallFolder() +
                                    QStringLiteral("/Refresh a Robot without interrupting Logging.txt"),
                                &text));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Refresh a Robot without interrupting Logging\r\n\r\n(not "
                                               "translated)\r\nYou need to perform")));
    EXPECT_TRUE(text.contains(QStringLiteral("5. Start the Robot.")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Open now?")));
}

} // namespace
} // namespace orbel::test
