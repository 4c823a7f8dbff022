// Small lines that once stood still or sent a basket the wrong way, each made from the Program
// menu with the default answers and run end to end: every stacked basket is unloaded with its
// visits in order.
//
// - A door on the unloading whose "Closed" feedback the default wiring puts on an IO module
//   (the unit's own inputs are taken by the lids before it): the simulated door starts closed
//   there as on the unit, or the robot waits at "Close all doors on Unloading" for good.
// - A take choice whose procedure checks a position with a maximum time first: that check
//   chooses the take of another basket, and the choice that called the procedure must not
//   follow that basket's sequence with its own basket when its procedure did not take it.
// - A multiple unloading whose procedure leaves because the basket's time is not over (a line
//   with a maximum time somewhere): no "No Free Unloading Position" stop while both are free.
// - Two treatments unloading from one position into one multiple unloading, one of them dipping
//   on its way: each basket goes by its own treatment's procedures.
// - A loading whose procedure first serves the end of a chain with a maximum time: the take from
//   the chain keeps its basket's code in the cell that holds the code of the basket on the
//   loading, which must not go onto the chain with code 0 (its chain never steps again).
// - A chain that loads the line (its first place is the line's first position), two
//   treatments: the code read at the chain's first place goes with the basket along the chain
//   (left in the loading's cell, the chain never stepped and a basket of no code stood on it),
//   and the put after the take from the chain's end reads the cell that take kept the code in
//   (it read the loading's cell: the basket went into the tank with code 0 and stayed).
//   With a FIFO after that chain, the chain's first cell, where the code read waits for the
//   chain to step, is no free cell for the FIFO's counters: counted down there, the code became
//   another treatment's.
// - From the end of one chain to the start of the next: the robot carries the basket between
//   them (the chains carry it along each of them only).
// - Baskets authorized by the maker's service mode into a FIFO they reach through a dip: the
//   test of the line's blocking reads the FIFO's places as the alternatives, not the dip.
// - A basket dipped twice in a row into one tank, with basket authorization: the test of the
//   line's blocking moves a basket on that tank on to the place after its second dip (it read
//   the tank's two takes as a choice it cannot make, and no basket was ever authorized). Likewise
//   when the basket dips without deposit into the next tank on its way on: it goes on through
//   that dip to the place after it (the take's places read as a choice, no basket was let in).
// - A basket dipped twice in a row into one tank before a multiple unloading (with and without
//   authorization; two treatments that do so in two tanks), or taken from a tank into a FIFO
//   and back: the take of the tank's visit that goes into the group is that group's routine,
//   and the take of the basket back in the tank frees the tank for the next basket (only the
//   first take was written: the basket stayed in the tank for good).
// - A basket dipped twice in a row into one tank by a grip that turns it in the tank's liquid:
//   each dip opens a visit (the turn starts it; a basket put back where it stood goes on with
//   its visit), so the tank's two visits are its treatment's (the run counted them as visits
//   out of order). DippedTwiceInARow below takes each grip's count.
// - A basket dipped without deposit on its way to an external liftout: the liftout is raised
//   before the take as for a direct move, or its put waits for the end of a cycle never run.
// - A basket dipped without deposit into a tank with an external liftout: that liftout too is
//   raised before the first take, or the dip waits for the end of a cycle never run.
// - A FIFO whose next tank is a place of another FIFO: its first basket, due, finds there a
//   basket whose counter still runs; the counters must go on, or neither basket ever leaves.
//   Likewise a FIFO whose baskets go on through a chain into another FIFO: the chain's full,
//   its last basket waits for a place in the FIFO after it, whose baskets wait for their
//   counters.
// - A FIFO's basket that dips on its way into a place of another treatment's FIFO: while it
//   waited for its destination it stopped the counters, and once that was free it found the
//   place it dips into held by the other FIFO's basket, whose counter had stopped with them:
//   the counters must go on once the destination is free, or neither basket ever leaves (a
//   line kept full).
// - A basket dipped without deposit into an empty oven's entry: taken back at once, it is the
//   basket that comes out, not one the oven's conveyor would have carried to its end (the
//   simulation made up a basket of no code for the take and left the real one in the oven).
// - Baskets of two treatments that dip into an oven and part after it: each keeps its own code
//   (written as for a basket out of the oven's end, both went on with the lower code).
// - An oven with a maximum time, checked by the procedure that follows the put at its entry: the
//   check took the basket at once from the entry (read by the code the put left in the oven's
//   cell); the oven, empty again, never stepped and kept its loading flag, and the next basket
//   waited before it for good.
// - Baskets of two treatments through one oven that part after it, one riding the conveyor, the
//   other dipped into the entry without deposit: the dipped basket keeps its own code, so the
//   make writes the line; its dip leaves the oven's loading flag alone (the empty oven never
//   steps to clear it) and waits while a basket put there has not yet stepped in.
// - From a chain's end into a multiple unloading, the baskets behind of another treatment: the
//   take steps the chain and the next basket reaches the end at once; the multiple unloading's
//   next place must not take that basket too, as if it were of the first one's treatment.
// - A basket dipped without deposit into a tank with a liquid, by a grip that turns it there:
//   the turn wrote a put as well as the deposit lines after it; the second put, of a hook the
//   first had emptied, made up a basket of code 0, refused on the occupied tank and left on
//   no position and no robot.

#include "MakeFixture.h"

#include "model/objects/ModelQueries.h"
#include "model/objects/RobotGrips.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsRobot.h"
#include "support/LineRun.h"

#include <QStringList>
#include <cctype>
#include <functional>
#include <string>

namespace orbel::test {
namespace {

struct StallingLine {
    const char* name;
    int positions;
    std::vector<const char*> sequences; // line indexes as digits, marks as typed
    std::function<void()> equip;        // accessories and times, as the tree editor sets them
    const char* stack = nullptr;        // the codes stacked; none: every treatment's, three times
};

std::ostream& operator<<(std::ostream& os, const StallingLine& l) {
    return os << l.name;
}

clsPosition* LinePos(int index) {
    return gLinePositions.At(index);
}

void AddAccessory(clsPosition* p, const QString& type) {
    auto o = CreateObjectOfClass(clsAccessory::kClassName);
    o->SetTyp(type);
    AddObjectNode(p, tvwChild, o);
}

void SetTimes(clsPosition* p, int minimum, int respectMax) {
    gLoadingInstallation = kTrue;
    p->SetMinTime(minimum);
    if (respectMax > 0) p->SetRespectMax(respectMax);
    gLoadingInstallation = kFalse;
}

// Every robot of a model whose grip turns the basket in a liquid.
void TurningGrips() {
    gLoadingInstallation = kTrue;
    for (clsRobot* r : gRobots.Objects()) {
        r->SetTyp(QStringLiteral("LM20KBE"));
        r->SetGrip(QStringLiteral("Rotating with Unhook"));
    }
    gLoadingInstallation = kFalse;
}

// An oven of the given number of baskets, with the chain motor the tree gives it.
void MakeOven(clsPosition* p, int baskets) {
    p->SetTyp(QStringLiteral("Oven"));
    p->SetMaxBaskets(baskets);
    IdentifyChainsAndConveyors();
}

class StallingLineRun : public MakeTest, public ::testing::WithParamInterface<StallingLine> {
protected:
    void TearDown() override {
        gOrbelMode = kFalse;
        MakeTest::TearDown();
    }
};

TEST_P(StallingLineRun, EveryStackedBasketGoesThroughInOrder) {
    const StallingLine& c = GetParam();
    BuildLine(1, c.positions);
    c.equip();
    AddTreatments(c.sequences);
    if (HasFatalFailure()) return;
    WireAndSave();
    // The authorization a take waits for is answered by the maker's service mode.
    if (gCreateBasketAuthorization) program.EnterServiceMode();
    const QString stack = c.stack ? QString::fromLatin1(c.stack) : LineRun::EveryTreatmentsCodes(3);
    const LineRunReport run = line.MakeAndRun(stack, 2 * 3600, ProgramPath());
    TellRun(c.name, run);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StallingLineRun,
    ::testing::Values(
        StallingLine{"UnloadingDoorReadOnAnIOModule", 9, {"012345678"},
                     [] {
                         for (int i = 1; i <= 7; ++i)
                             AddAccessory(LinePos(i), QStringLiteral("Lid"));
                         AddAccessory(LinePos(8), QStringLiteral("Door"));
                     }},
        StallingLine{"TakeChoiceAfterAMaximumTimeCheck", 7, {"01246", "013456"},
                     [] {
                         SetTimes(LinePos(2), 600, 0);
                         SetTimes(LinePos(4), 10, 60);
                         SetTimes(LinePos(5), 600, 0);
                     },
                     "2,2,1,1"},
        StallingLine{"MultipleUnloadingWhileTheBasketsTimeRuns", 6, {"0123(45)"},
                     [] {
                         LinePos(4)->SetTyp(QStringLiteral("Unloading"));
                         SetTimes(LinePos(1), 10, 300);
                         SetTimes(LinePos(3), 120, 0);
                     }},
        StallingLine{"TwoTreatmentsIntoOneMultipleUnloading", 6, {"0123*(45)", "012(45)"},
                     [] { LinePos(4)->SetTyp(QStringLiteral("Unloading")); }},
        StallingLine{"LoadingWhileTheChainEndHasAMaximumTime", 5, {"01234"},
                     [] {
                         LinePos(1)->SetTyp(QStringLiteral("Chain"));
                         LinePos(2)->SetTyp(QStringLiteral("Chain"));
                         AddAccessory(LinePos(2), QStringLiteral("Chain Motor"));
                         IdentifyChainsAndConveyors();
                         SetTimes(LinePos(2), 10, 300);
                     }},
        StallingLine{"AChainThatLoadsTheLine", 6, {"012345", "01235"},
                     [] {
                         for (int i : {0, 1, 2})
                             LinePos(i)->SetTyp(QStringLiteral("Chain"));
                         AddAccessory(LinePos(2), QStringLiteral("Chain Motor"));
                         IdentifyChainsAndConveyors();
                     }},
        StallingLine{"AFifoAfterAChainThatLoadsTheLine", 6, {"01(23)45", "01345"},
                     [] {
                         for (int i : {0, 1})
                             LinePos(i)->SetTyp(QStringLiteral("Chain"));
                         AddAccessory(LinePos(1), QStringLiteral("Chain Motor"));
                         IdentifyChainsAndConveyors();
                     },
                     "2,1,2,1,2,1"},
        StallingLine{"FromTheEndOfAChainToTheStartOfTheNext", 7, {"012456"},
                     [] {
                         for (int i : {1, 2, 4, 5})
                             LinePos(i)->SetTyp(QStringLiteral("Chain"));
                         AddAccessory(LinePos(2), QStringLiteral("Chain Motor"));
                         AddAccessory(LinePos(5), QStringLiteral("Chain Motor"));
                         IdentifyChainsAndConveyors();
                     }},
        StallingLine{"AuthorizedIntoAFifoThroughADip", 5, {"01*(23)4"},
                     [] { gCreateBasketAuthorization = true; }},
        StallingLine{"DippedTwiceInARowWithAuthorization", 6, {"0123345"},
                     [] { gCreateBasketAuthorization = true; }},
        StallingLine{"DippedTwiceInARowThenDippedOnItsWayWithAuthorization", 6, {"012334*5"},
                     [] { gCreateBasketAuthorization = true; }},
        StallingLine{"DippedTwiceInARowBeforeAMultipleUnloading", 6, {"01233(45)"},
                     [] { LinePos(4)->SetTyp(QStringLiteral("Unloading")); }},
        StallingLine{"DippedTwiceInARowBeforeAMultipleUnloadingAuthorized", 6, {"01233(45)"},
                     [] {
                         LinePos(4)->SetTyp(QStringLiteral("Unloading"));
                         gCreateBasketAuthorization = true;
                     }},
        StallingLine{"FromATankIntoAFifoAndBack", 6, {"012(34)25"}, [] {}},
        StallingLine{"TwoTreatmentsDippingTwiceBeforeOneMultipleUnloading", 7, {"01233(56)", "01244(56)"},
                     [] {
                         LinePos(5)->SetTyp(QStringLiteral("Unloading"));
                         gCreateBasketAuthorization = true;
                     }},
        StallingLine{"ThroughADipOntoALiftoutNeverRaised", 4, {"01*23"},
                     [] { AddAccessory(LinePos(2), QStringLiteral("External Liftout")); }},
        StallingLine{"DippedIntoALiftoutNeverRaised", 5, {"01*2*34"},
                     [] { AddAccessory(LinePos(2), QStringLiteral("External Liftout")); }},
        StallingLine{"FromAFifoIntoAPlaceOfAnotherFifo", 6, {"0(123)45", "0(1234)5"}, [] {}, "2,1,2,2"},
        StallingLine{"FromAFifoThroughAPlaceOfAnotherFifo", 6, {"0(12)3*45", "0(23)45"},
                     [] { SetTimes(LinePos(4), 300, 0); }, "1,1,2,2,1,1,2,2,1,1,2,2,1,1,2,2,1,2"},
        StallingLine{"FromAFifoThroughAChainIntoAnotherFifo", 12, {"0(12)3456(78)(9A)B"},
                     [] {
                         for (int i : {3, 4, 5, 6})
                             LinePos(i)->SetTyp(QStringLiteral("Chain"));
                         AddAccessory(LinePos(6), QStringLiteral("Chain Motor"));
                         IdentifyChainsAndConveyors();
                     },
                     "1,1,1,1,1,1"},
        StallingLine{"ADipTurnedInALiquid", 4, {"012*3"},
                     [] {
                         TurningGrips();
                         AddObjectNode(LinePos(2), tvwChild, CreateObjectOfClass(QStringLiteral("Liquid")));
                     }},
        StallingLine{"DippedTwiceInARowByAGripThatTurnsTheBasket", 5, {"01223"}, [] { TurningGrips(); }},
        StallingLine{"DippedIntoAnOvensEntry", 6, {"012*345"}, [] { MakeOven(LinePos(2), 5); }},
        StallingLine{"TwoTreatmentsDippedIntoAnOvenPartAfterIt", 7, {"012*3456", "012*356"},
                     [] { MakeOven(LinePos(2), 2); }},
        StallingLine{"AnOvensMaximumTimeCheckedWhileItsBasketIsAtTheEntry", 6, {"012345"},
                     [] {
                         MakeOven(LinePos(3), 3);
                         SetTimes(LinePos(3), 60, 120);
                     }},
        StallingLine{"ADipAndARideThroughOneOvenPartAfterIt", 7, {"0123456", "012*356"},
                     [] { MakeOven(LinePos(2), 2); }},
        StallingLine{"FromAChainsEndIntoAMultipleUnloading", 8, {"01234(67)", "012345(67)"},
                     [] {
                         for (int i : {2, 3, 4})
                             LinePos(i)->SetTyp(QStringLiteral("Chain"));
                         AddAccessory(LinePos(4), QStringLiteral("Chain Motor"));
                         LinePos(6)->SetTyp(QStringLiteral("Unloading"));
                         IdentifyChainsAndConveyors();
                     },
                     "1,2,1,2,1,2"}),
    [](const ::testing::TestParamInfo<StallingLine>& info) { return std::string(info.param.name); });

// A basket dipped twice in a row into one tank, by each grip a robot model allows: a grip that
// turns the basket in the tank's liquid opens a visit with each dip (the turn starts the visit),
// any other grip puts the basket back into the visit it is still in. The line-run helper takes
// exactly the grip's count of visits there, not the other, and the line carries every basket
// through with its visits in that order.
class DippedTwiceInARow : public MakeTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        gOrbelMode = kFalse;
        MakeTest::TearDown();
    }
};

TEST_P(DippedTwiceInARow, TheGripsVisitsAreExpectedAndEveryBasketGoesThrough) {
    const QString grip = QString::fromLatin1(GetParam());
    BuildLine(1, 5);
    clsRobot* robot = gRobots.Objects().front();
    QString model;
    for (const QString& type : robot->Types())
        if (GripsOfRobotType(type).contains(grip)) {
            model = type;
            break;
        }
    ASSERT_FALSE(model.isEmpty()) << "no model has the grip";
    gLoadingInstallation = kTrue;
    robot->SetTyp(model);
    robot->SetGrip(grip);
    gLoadingInstallation = kFalse;
    ASSERT_EQ(robot->Grip(), grip);
    ASSERT_NE(FindNodeOfClass(LinePos(2), QStringLiteral("Liquid")), nullptr);
    AddTreatments({"01223"});
    if (HasFatalFailure()) return;
    const QString sequence = Seq(QStringLiteral("01223"));
    QStringList once, twice;
    for (int i : {0, 1, 2, 3}) {
        once << LinePos(i)->Text();
        twice << LinePos(i)->Text();
        if (i == 2) twice << LinePos(i)->Text();
    }
    const bool turns = grip.startsWith(QLatin1String("Rotating"));
    EXPECT_EQ(LineRun::VisitsInOrder(sequence, twice), turns);
    EXPECT_EQ(LineRun::VisitsInOrder(sequence, once), !turns);

    WireAndSave();
    const LineRunReport run = line.MakeAndRun(QStringLiteral("1,1,1"), 2 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    for (const UnloadedBasket& b : run.baskets)
        EXPECT_EQ(b.visited, turns ? twice : once);
}

INSTANTIATE_TEST_SUITE_P(Grips, DippedTwiceInARow,
                         ::testing::Values("Rotating (No release of basket)",
                                           "Rotating with position (No release of basket)", "Rotating Tong",
                                           "Rotating with Unhook", "Tong", "Stackmover", "Magnetic", "Unhook",
                                           "Square"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

} // namespace
} // namespace orbel::test
