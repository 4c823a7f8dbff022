// The I/O panels of a two-robot line with 24 inputs and outputs and 48 flags configured, as
// the make's two-robot program has them: common cells, read-backs, timed outputs, clicks
// and saved inputs.

#include "emulator/EmulatorGlobals.h"
#include "emulator/UnitIOPanel.h"
#include "link/LinkFixture.h"
#include "emulator/RobotMotion.h"
#include "model/objects/clsPosition.h"
#include "records/Baskets.h"

#include <memory>

namespace orbel::test {
namespace {

using Kind = UnitIOPanel::Kind;

class RecordingOwner : public PanelOwner {
public:
    void ExecuteInstruction(const QString& instruction) override { executed << instruction; }
    bool WatchesFlag(int n) const override { return n == watched; }
    void StopAll() override { ++stops; }
    QStringList executed;
    int watched = 0;
    int stops = 0;
};

class Panels : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        BuildLine(2);
        gConfigInputs = gConfigOutputs = 24;
        gConfigFlags = 48;
        for (int r = 1; r <= 2; ++r) {
            panels[r - 1] = std::make_unique<UnitIOPanel>(&Unit(r));
            panels[r - 1]->Parent = &owner;
            gEmulators.Add(&Unit(r));
        }
        gSimulation = kTrue;
    }
    void TearDown() override {
        gEmulators.Clear();
        for (auto& p : panels)
            p.reset();
        LLinput = 0;
        LinkFixture::TearDown();
    }
    UnitIOPanel& P(int r) { return *panels[static_cast<std::size_t>(r) - 1]; }

    std::array<std::unique_ptr<UnitIOPanel>, 2> panels;
    RecordingOwner owner;
};

TEST_F(Panels, CommonCellsAreOneValueOwnCellsStayOnTheirPanel) {
    ASSERT_EQ(Unit(1).IOs, &P(1));
    struct Case {
        Kind kind;
        int n;
        bool shared;
    } cases[] = {{Kind::Input, 20, true},  {Kind::Input, 5, false}, {Kind::Output, 17, true},
                 {Kind::Output, 3, false}, {Kind::Flag, 48, true},  {Kind::Flag, 49, false},
                 {Kind::Output, 24, true}, {Kind::Input, 16, false}};
    for (const Case& c : cases) {
        if (c.kind == Kind::Input) P(1).ToggleInput(c.n, false);
        if (c.kind == Kind::Output) P(1).ToggleOutput(c.n, false);
        if (c.kind == Kind::Flag) P(1).ToggleFlag(c.n, false);
        EXPECT_TRUE(P(1).CellAt(c.kind, c.n).on) << c.n;
        EXPECT_EQ(P(2).CellAt(c.kind, c.n).on, c.shared) << c.n;
    }
    // Input 30 lies above the configured inputs: a read-back, no common input.
    P(1).ToggleInput(30, false);
    EXPECT_TRUE(P(1).Inputs(30));
    EXPECT_FALSE(P(2).Inputs(30));
    EXPECT_FALSE(P(1).Outputs(30));
}

TEST_F(Panels, AnInputAboveTheConfiguredInputsSwitchesItsOutputAndReadsItBack) {
    P(1).SetInputs(30, true);
    EXPECT_TRUE(P(1).Outputs(30));
    EXPECT_TRUE(P(1).Inputs(30));
    P(1).SetOutputs(30, false);
    EXPECT_FALSE(P(1).Inputs(30));
    // An input up to the configured inputs is an input only.
    P(1).SetInputs(10, true);
    EXPECT_FALSE(P(1).Outputs(10));
}

TEST_F(Panels, SettingACellToItsPresentStateChangesNothing) {
    P(1).SetInputs(20, true);
    P(1).SetOutputs(7, true);
    P(1).SetFlags(3, true);
    P(1).SetTimerStarted(7, 1);
    P(1).SetInterval(7, 30);
    int changes = 0;
    P(1).cellChanged.Connect([&](Kind, int) { ++changes; });
    P(2).cellChanged.Connect([&](Kind, int) { ++changes; });
    P(1).SetInputs(20, true);
    P(1).SetOutputs(7, true);
    P(1).SetFlags(3, true);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(P(1).Interval(7), 30); // a switch would have cleared the timer
}

TEST_F(Panels, ATimedOutputEndsAtTheFirstTickPastItsTimeAndSwitchesOver) {
    gSimFactor = 0.5;
    P(1).Describe(Kind::Output, 5, "Spray");
    Ticks(100); // a start of 0 is no timer
    P(1).SetOutputs(5, true);
    P(1).SetTimerStarted(5, timeGetTime() / 1000.0);
    P(1).SetInterval(5, 10);
    Ticks(4400); // 8.8 simulated seconds: 88 %
    EXPECT_TRUE(P(1).Outputs(5));
    EXPECT_EQ(P(1).CellAt(Kind::Output, 5).toolTip, "Spray: 1 seconds");
    EXPECT_TRUE(P(1).CellAt(Kind::Output, 5).italic);
    Ticks(899);
    EXPECT_TRUE(P(1).Outputs(5));
    Ticks(1); // 5.4 s: the first tick past 4.95 s
    EXPECT_FALSE(P(1).Outputs(5));
    EXPECT_EQ(P(1).TimerStarted(5), 0);
    EXPECT_EQ(P(1).Interval(5), 0);
    EXPECT_EQ(P(1).CellAt(Kind::Output, 5).toolTip, "Spray");
    EXPECT_FALSE(P(1).CellAt(Kind::Output, 5).bold);
}

TEST_F(Panels, TimedFlagsEndLikeOutputsAndAWatchedOneStopsTheUnits) {
    owner.watched = 40;
    Ticks(100);
    P(1).SetFlags(40, true);
    P(1).SetTimerFlagStarted(40, timeGetTime() / 1000.0);
    P(1).SetFlagInterval(40, 2);
    // A zero duration ends at the next tick without switching.
    P(1).SetFlags(41, true);
    P(1).SetTimerFlagStarted(41, timeGetTime() / 1000.0);
    Ticks(800);
    EXPECT_TRUE(P(1).Flags(41));
    EXPECT_EQ(P(1).TimerFlagStarted(41), 0);
    EXPECT_TRUE(P(2).CellAt(Kind::Flag, 40).italic); // the marks of a common flag are mirrored
    Ticks(1800);
    EXPECT_FALSE(P(1).Flags(40));
    EXPECT_FALSE(P(2).Flags(40));
    EXPECT_EQ(owner.stops, 1);
}

// The panel's ticks count down the timed cells wherever they lie and in whatever order they
// were started: the last cell, a low one started after a high one, one started after the others
// ended, on the outputs and on the flags.
TEST_F(Panels, TimedCellsCountDownOnEveryCellWhicheverStartedFirst) {
    gSimFactor = 1;
    Ticks(100);
    const auto start = [this](Kind kind, int n, double seconds) {
        const double now = timeGetTime() / 1000.0;
        if (kind == Kind::Output) {
            P(1).SetOutputs(n, true);
            P(1).SetTimerStarted(n, now);
            P(1).SetInterval(n, seconds);
        } else {
            P(1).SetFlags(n, true);
            P(1).SetTimerFlagStarted(n, now);
            P(1).SetFlagInterval(n, seconds);
        }
    };
    const auto on = [this](Kind kind, int n) { return kind == Kind::Output ? P(1).Outputs(n) : P(1).Flags(n); };
    for (const Kind kind : {Kind::Output, Kind::Flag}) {
        SCOPED_TRACE(static_cast<int>(kind));
        start(kind, UnitIOPanel::kCells, 2);
        start(kind, 3, 4);
        Ticks(900);
        EXPECT_TRUE(on(kind, UnitIOPanel::kCells));
        EXPECT_TRUE(on(kind, 3));
        Ticks(1800); // 2.7 s
        EXPECT_FALSE(on(kind, UnitIOPanel::kCells));
        EXPECT_TRUE(on(kind, 3));
        start(kind, 60, 1);
        Ticks(1800); // 4.5 s
        EXPECT_FALSE(on(kind, 3));
        EXPECT_FALSE(on(kind, 60));
    }
}

TEST_F(Panels, ClicksSwitchEnabledCellsOnlyAndAnOutputClickExecutesItsInstruction) {
    P(1).ClickOutput(7); // not described: disabled
    EXPECT_FALSE(P(1).Outputs(7));
    P(1).Describe(Kind::Output, 7, "Lid open");
    P(1).Describe(Kind::Flag, 2, "Busy");
    P(1).ClickOutput(7);
    EXPECT_TRUE(P(1).Outputs(7));
    P(1).ClickOutput(7);
    P(1).ClickFlag(2);
    EXPECT_EQ(owner.executed, QStringList({"O07", "o07"}));
    EXPECT_TRUE(P(1).Flags(2));
    gLoggerRunning = kTrue;
    P(1).ClickOutput(7);
    P(1).ClickFlag(2);
    EXPECT_FALSE(P(1).Outputs(7));
    EXPECT_TRUE(P(1).Flags(2));
    EXPECT_EQ(owner.executed.size(), 2);
}

TEST_F(Panels, SavedInputsSwitchOnTheirNumbersOnly) {
    struct Case {
        const char* saved;
        QList<int> on;
    } cases[] = {{"", {}}, {"word,0,70", {}}, {"3,20, 64", {3, 20, 64}}};
    for (const Case& c : cases) {
        for (int n = 1; n <= 64; ++n)
            P(1).SetInputs(n, false);
        Robot(1)->SavedInputs = c.saved;
        P(1).LoadSavedInputs();
        QList<int> on;
        for (int n = 1; n <= 64; ++n)
            if (P(1).Inputs(n)) on << n;
        EXPECT_EQ(on, c.on) << c.saved;
    }
    // Robot 1 keeps its common inputs too; robot 2 its own only.
    P(2).SetInputs(2, true);
    P(1).SaveActivatedInputs();
    P(2).SaveActivatedInputs();
    EXPECT_EQ(Robot(1)->SavedInputs, "3,20,64");
    EXPECT_EQ(Robot(2)->SavedInputs, "2");
}

TEST_F(Panels, TheMultipleLoadingsInputFollowsTheLoadingInputs) {
    clsPosition* a = gLinePositions.At(0);
    clsPosition* b = gLinePositions.At(1);
    b->Loading = true;
    for (auto [n, position] : {std::pair{3, a}, std::pair{4, b}}) {
        clsInput* input = Unit(1).Input(n);
        input->SetObject(position);
        input->Action = "Detected Basket";
        P(1).Describe(Kind::Input, n, "Basket");
    }
    LLinput = 9;
    P(1).Describe(Kind::Input, 9, "Any loading");
    P(1).ClickInput(3);
    EXPECT_TRUE(P(1).Inputs(9));
    P(1).ClickInput(4);
    P(1).ClickInput(3);
    EXPECT_TRUE(P(1).Inputs(9));
    P(1).ClickInput(4);
    EXPECT_FALSE(P(1).Inputs(9));
    // Clicking the multiple-loadings input only switches it.
    P(1).ClickInput(9);
    EXPECT_TRUE(P(1).Inputs(9));
    EXPECT_FALSE(P(1).Inputs(3));
}

// A simulated take or put sets the position's basket detectors and conveyor-end detectors on
// whatever unit they are wired to, on while a basket stands there and off once none does;
// the position's other inputs and the detectors of another position stay as they are.
TEST_F(Panels, APositionsDetectorsFollowItsBaskets) {
    clsPosition* a = gLinePositions.At(0);
    clsPosition* b = gLinePositions.At(1);
    const struct {
        int robot, input;
        clsPosition* position;
        const char* action;
        bool follows;
    } wiring[] = {
        {1, 3, a, "Detected Basket", true},  {2, 5, a, "Detected Basket Conveyor End", true},
        {2, 2, a, "Detected Basket", true},  {1, 6, a, "Alarm if active", false},
        {2, 7, b, "Detected Basket", false}, {1, 8, a, "Detected Basket Conveyor End", true},
    };
    for (const auto& w : wiring) {
        clsInput* input = Unit(w.robot).Input(w.input);
        ASSERT_NE(input, nullptr);
        input->SetObject(w.position);
        input->Action = QString::fromLatin1(w.action);
    }
    ++gModelRevision;
    clsBasket* basket = gBaskets().Add();
    ASSERT_NE(basket, nullptr);
    for (const bool there : {true, false, true}) {
        if (there)
            a->Baskets.Add(basket);
        else
            a->Baskets.RemoveAll(basket);
        SimulatedActivationOfBasketDetectors(a, !there);
        for (const auto& w : wiring)
            EXPECT_EQ(P(w.robot).Inputs(w.input), w.follows && there)
                << "robot " << w.robot << " input " << w.input << (there ? " with" : " without") << " a basket";
    }
    a->Baskets.Clear();
    gBaskets().Remove();
}

} // namespace
} // namespace orbel::test
