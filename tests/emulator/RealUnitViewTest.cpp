// A real unit followed in its emulator window: a recorded stream of the unit's records goes
// through the tracker with the debug switch on, and the view keeps the line, the call stack
// and the reports of lines the program file lacks.
#include "TransferUnitFixture.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/ProgramDecoder.h"
#include "emulator/RealUnitView.h"
#include "emulator/windows/frmProgrammer.h"
#include "link/InstructionEffects.h"
#include "link/LinkFixture.h"
#include "link/ReceiveBuffer.h"
#include "model/objects/SimulationLink.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"

#include <QPushButton>
#include <QTreeWidget>

namespace orbel::test {
namespace {

class RealUnit : public TransferUnitFixture {
protected:
    void SetUp() override {
        TransferUnitFixture::SetUp();
        SetTrackerEffects(&full);
        ConnectRealUnitViews();
        gDebugActive = true;
        gTrapErrors = kFalse; // a source run reports missing lines
        reports = RealUnitView::notInProgram.Connect(
            [this](EmulatedUnit*, const QString& text) { reported << text; });
    }
    void TearDown() override {
        RealUnitView::notInProgram.Disconnect(reports);
        gTrapErrors = kTrue;
        gDebugActive = false;
        TransferUnitFixture::TearDown();
    }
    // Records of the unit as its port delivers them, then the tracker's analysis.
    void Records(std::initializer_list<const char*> records) {
        for (const char* r : records) {
            const QString text = QString::fromLatin1(r);
            const QString framed = text.startsWith(QLatin1Char('G')) ? QChar(27) + text + QChar(13)
                                                                     : QChar(2) + text + QChar(13);
            gReceiveBuffer().AddToBuffer(framed, 1);
            gReceiveBuffer().AnalyzeReceiveBuffer();
        }
    }
    ProgramNode* Line(const char* routine, int i) {
        return unit->Nodes().Find(QString::fromLatin1(routine))->children.at(static_cast<std::size_t>(i));
    }
    RealUnitView& View() { return RealUnitView::Of(*unit); }

    InstructionEffects full;
    QStringList reported;
    EventConnection reports = 0;
};

TEST_F(RealUnit, ACallLineTheCalleesStartAndAReturnBringTheViewBackToTheCall) {
    // A run report places the view; a line the tree lacks is not reported before the first
    // program start.
    Records({"G#01"});
    EXPECT_EQ(View().Current(), Line("#01", 0));
    EXPECT_EQ(unit->CurrentProgram(), 1);
    Records({"O45"});
    EXPECT_TRUE(reported.isEmpty()) << reported.join('|').toStdString();
    EXPECT_FALSE(View().TreeFound());

    Records({"#01", "C01"});
    EXPECT_TRUE(View().TreeFound());
    ASSERT_EQ(View().Current(), Line("#01", 1));
    EXPECT_EQ(View().CallIndex(), unit->Nodes().IndexOf(Line("#01", 1)));
    Records({"<01"});
    EXPECT_EQ(View().Current(), Line("<01", 0));
    EXPECT_EQ(View().CallStack(),
              QString::number(unit->Nodes().IndexOf(Line("#01", 1))).rightJustified(5, '0'));
    Records({"R"});
    EXPECT_EQ(View().Current(), Line("#01", 1)) << "back on the call line";
    EXPECT_TRUE(View().CallStack().isEmpty());

    Records({"O45"});
    EXPECT_EQ(reported, QStringList{QStringLiteral("Not in QVE: O45 (Prg01)")});
}

TEST_F(RealUnit, ARepeatedWaitStaysAndAProcedureStartTwiceIsFollowedOnce) {
    Records({"#01", "=02", "H02c00"});
    ProgramNode* wait = nullptr;
    for (ProgramNode* line : unit->Nodes().Find(QStringLiteral("=02"))->children)
        if (!wait && line->tag == QStringLiteral("W01")) wait = line;
    ASSERT_NE(wait, nullptr);
    Records({"W01"});
    ASSERT_EQ(View().Current(), wait);
    Records({"W01", "W01"});
    EXPECT_EQ(View().Current(), wait) << "a wait that repeats stays on its line";
    Records({"=02"});
    EXPECT_EQ(View().Current(), wait) << "the same procedure start again is not followed";
    EXPECT_TRUE(reported.isEmpty()) << reported.join('|').toStdString();
}

// A run report naming a routine the loaded program lacks places nothing and holds the records
// after it in its block; they are followed, in order, with the unit's next block.
TEST_F(RealUnit, ARunReportOfAMissingRoutineHoldsTheRestOfItsBlock) {
    const QChar esc(27), stx(2), cr(13);
    gReceiveBuffer().AddToBuffer(esc + QStringLiteral("G#99") + cr + stx + QStringLiteral("#01") + cr, 1);
    gReceiveBuffer().AnalyzeReceiveBuffer();
    EXPECT_EQ(View().Current(), nullptr);
    EXPECT_EQ(unit->Client()->PendingText, QByteArray("\x02#01\r")) << "the program start waits";
    Records({"C01"});
    EXPECT_EQ(View().Current(), Line("#01", 1));
    EXPECT_TRUE(View().TreeFound()) << "the held program start was followed first";
}

// A stop line reached by the real unit: the run state becomes 2 and, 200 ms later, the window
// shows with the line after it selected.
TEST_F(RealUnit, AStopLineReachedShowsTheWindowAtTheNextLine) {
    frmProgrammer window(*unit);
    ProgramNode* stop = Line("<01", 1);
    unit->StopLines.insert(stop);
    Records({"#01", "C01", "<01", "H03P04"});
    EXPECT_EQ(View().Current(), stop);
    EXPECT_EQ(unit->Status(), EmulatedUnit::STEP);
    EXPECT_FALSE(window.isVisible());
    product.scheduler.Advance(200);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Tree()->currentItem(), window.ItemOf(Line("<01", 2)));
    EXPECT_EQ(window.tmrBreakLine.Interval(), 0);

    // The debug switch off: nothing is followed.
    gDebugActive = false;
    Records({"R"});
    EXPECT_EQ(View().Current(), stop);
}

// The values a real unit reads back reach its emulator window: a single input read gives
// cell 0 65 for on and 0 for off, a range read gives the inputs' code, a code of 0 leaves the
// inputs as they are.
TEST_F(RealUnit, TheReadBacksOfInputsGiveCellZero) {
    frmProgrammer window(*unit);
    const auto cell0 = [&] { return window.List()->topLevelItem(0)->text(1); };
    struct Case {
        const char* read;
        const char* value;
        int cell0;
        bool input1, input2, input3;
    };
    const Case cases[] = {
        {"l03-03", "|Lo", 65, false, false, true},
        {"l03-03", "|Hi", 0, false, false, false},
        {"l01-03", "|05", 5, true, false, true},
        {"l01-03", "|00", 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read + std::string(" ") + c.value);
        Records({c.read, c.value});
        EXPECT_EQ(unit->Historic()[0], c.cell0);
        EXPECT_EQ(cell0(), QString::number(c.cell0).rightJustified(2, QLatin1Char('0')));
        EXPECT_EQ(unit->IOs().Inputs(1), c.input1);
        EXPECT_EQ(unit->IOs().Inputs(2), c.input2);
        EXPECT_EQ(unit->IOs().Inputs(3), c.input3);
    }
    // Outside the debug switch the window keeps what it shows.
    gDebugActive = false;
    Records({"l03-03", "|Lo"});
    EXPECT_EQ(unit->Historic()[0], 0);
}

// The cell, code, program and countdown instructions of a real unit, mirrored in its window.
TEST_F(RealUnit, CellsCodeProgramsAndTheCountdownFollowTheUnit) {
    frmProgrammer window(*unit);
    unit->LetCurrentProgram(3);
    struct Step {
        const char* record;
        std::vector<std::pair<int, int>> cells; // cell, value after the record
        int code, next;
    };
    const Step steps[] = {
        {"a12-05", {{5, 12}}, 0, 0},
        {"-05", {{5, 11}}, 0, 0},
        {"M05-06", {{5, 0}, {6, 11}}, 0, 0},
        {"M06-00", {{0, 11}, {6, 11}}, 0, 0},
        {"M06-06", {{6, 11}}, 0, 0},
        {"a07-07", {{7, 7}}, 0, 0},
        {"~05-07", {{5, 0}, {6, 0}, {7, 11}}, 0, 0},
        {"~07-05", {{5, 0}, {6, 11}, {7, 0}}, 0, 0},
        {"d09", {}, 9, 0},
        {"D06-00", {}, 11, 0},
        {":05", {}, 11, 3},
        {":06", {}, 11, 11},
        {"@00-00", {}, 11, 3},
        {"l00-00", {{0, 11}}, 11, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.record);
        Records({s.record});
        for (const auto& [cell, value] : s.cells)
            EXPECT_EQ(unit->Historic()[static_cast<std::size_t>(cell)], value) << "cell " << cell;
        EXPECT_EQ(unit->Code(), s.code);
        EXPECT_EQ(unit->NextProgram(), s.next);
    }
    EXPECT_EQ(window.List()->topLevelItem(0)->text(1), QStringLiteral("11"));

    // A code read after "[RC]" goes into cell 0.
    Records({"*01[RC]", "l00-00", "|12"});
    EXPECT_EQ(Unit(1).CodeNumber, 12);
    EXPECT_EQ(unit->Historic()[0], 12);

    // The countdown of a timer wait on the first button, "START" at its end.
    Records({"W04'00\"30"});
    EXPECT_EQ(window.Button(EmulatedUnit::START)->text(), QStringLiteral("00:30"));
    Records({"W04'00\"00"});
    EXPECT_EQ(window.Button(EmulatedUnit::START)->text(), QStringLiteral("START"));
}

} // namespace
} // namespace orbel::test
