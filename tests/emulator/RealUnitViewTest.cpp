// A real unit followed in its emulator window: a recorded stream of the unit's records goes
// through the tracker with the debug switch on, and the view keeps the line, the call stack
// and the reports of lines the program file lacks.
#include "emulator/RealUnitView.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/ProgramDecoder.h"
#include "emulator/windows/frmProgrammer.h"
#include "link/InstructionEffects.h"
#include "TransferUnitFixture.h"
#include "link/LinkFixture.h"
#include "link/ReceiveBuffer.h"
#include "model/SimulationLink.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"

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

} // namespace
} // namespace orbel::test
