/*
 * Builds a small virtual line, has the generator make one of the chain or oven subroutines, and
 * compares the generated program text line by line. Most tests go through ChainLine, then a Make
 * function, which registers the subroutine and returns either the calling line or the number. The
 * lookups Sbr, Sub, Flag and Message turn a key into the number given to it, and 0 means that
 * nothing was registered. Expected lines are put together from these numbers, so a lookup is only
 * useful after the Make call. Tests that build several lines in a loop call TearDown between them.
 */
#include "MainRoutineFixture.h"

#include <QRegularExpression>

using namespace orbel;

namespace {

// A chain is written as the IDs of its positions in order: "345" runs from position 3 over 4 to
// its end, 5.
class ChainSubroutinesTest : public test::MainRoutineFixture {
protected:
    // One robot, eight positions, the chain on the IDs; one treatment through the line.
    void ChainLine(const QString& chain, const QString& sequence = QStringLiteral("01234567")) {
        // The steps build on each other: the positions must exist before they get a type, and
        // types and treatment must be in place before the robot's program is generated from them.
        BuildLine(1, 8);
        SetTypes(chain, QStringLiteral("Chain"));
        AddTreatment(sequence, QStringLiteral("01-01"));
        MakeRobotUpToMainRoutine(1);
    }
};

} // namespace

// A framed line is 68 characters long with its semicolon. "Send Code" uses 17 up to the space
// after it, which leaves 51 fill characters. A text of 55 leaves exactly five at the end; one of
// 56 would leave four, so it gets the semicolon alone and no frame.
TEST_F(ChainSubroutinesTest, FramedComment) {
    struct Case {
        QString text;
        QChar fill;
        QString framed;
    } cases[] = {
        {"Send Code", '*', ";***** Send Code " + QString(51, '*')},
        {QString(55, 'x'), '-', ";----- " + QString(55, 'x') + " -----"},
        {QString(56, 'x'), '-', ";" + QString(56, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeFramedComment(c.text, c.fill), c.framed) << c.text.toStdString();
}

// The routine sets its flag first and resets it only behind the last test. Leaving early at
// position 3 or 4 therefore leaves the flag set, which is the answer the caller reads.
TEST_F(ChainSubroutinesTest, EmptyCheckLeavesWithTheFlagSetWhileAPositionHoldsABasket) {
    ChainLine(QStringLiteral("345"));
    const QStringList call = Lines(MakeChainEmptyCheck(QStringLiteral("345")));
    // The key ends in the chain's IDs, while the generated comment carries the chain's name,
    // "Chain 1". Mixing up the two makes the lookup return 0.
    const QString key = QStringLiteral("Check if Chain is empty 345");
    const int n = Sbr(key);
    ASSERT_GT(n, 0);
    EXPECT_EQ(call, QStringList({"s" + Two(n) + ";Check if Chain is empty Chain 1"}));
    const int notEmpty = Flag(QStringLiteral("Flag for Chain not empty 345"));
    const int transfer = Flag(QStringLiteral("Flag for Transfer Position 3"));
    ASSERT_GT(notEmpty, 0);
    ASSERT_GT(transfer, 0);
    // The chain's end (no unloading) is left out.
    EXPECT_EQ(SbrLines(key), QStringList({"?" + Two(n) + ";Check if Chain is empty Chain 1", "B" + Two(notEmpty),
                                          "V" + Two(transfer), "H00c00", "H" + CellOf('3') + "c00",
                                          "H" + CellOf('4') + "c00", "b" + Two(notEmpty), "R"}));
}

TEST_F(ChainSubroutinesTest, ChainStartDependsOnTheEndOfTheChain) {
    struct Case {
        const char* chain;
        bool endUnloads;
    } cases[] = {{"345", false}, {"567", true}};
    // With IDs 0 to 7 on the line, "567" ends on the last position, where baskets are unloaded,
    // and "345" ends in the middle.
    for (const Case& c : cases) {
        const QString chain = QString::fromLatin1(c.chain);
        SCOPED_TRACE(c.chain);
        ChainLine(chain);
        const QChar last = chain.back();
        const QStringList call = Lines(MakeChainStartSub(chain));
        const QString key = "Call Sub to start chain if not done by procedure. " + chain;
        const QString description = QStringLiteral("Call Sub to start chain if not done by procedure. Chain 1");
        const int n = Sub(key);
        ASSERT_GT(n, 0);
        // An unloading end starts the chain always, otherwise only when the end is free.
        EXPECT_EQ(call, QStringList({(c.endUnloads ? "C" : "K" + CellOf(last) + "c") + Two(n) + ";" + description}));
        // The unloading routine may exist only for an unloading end, so its number doubles as the
        // proof: above 0 for "567", 0 for "345".
        const int endUnload = Sbr("Unload basket on chain end " + chain);
        EXPECT_EQ(endUnload > 0, c.endUnloads);
        // This test never asks for the step routine itself; a number above 0 shows that it was
        // made along the way. Its key holds the chain's name, not the IDs.
        const int step = Sub("Move Chain one step Chain 1, decided");
        ASSERT_GT(step, 0);
        // MakeChainEmptyCheck is called a second time here and must return the same line that the
        // body already holds, so repeating a request must not hand out a new number.
        QStringList expected{"<" + Two(n) + ";" + description,
                             "V" + Two(Flag("Flag for chain moved " + chain)),
                             "H00c00",
                             Lines(MakeChainEmptyCheck(chain)).front(),
                             "V" + Two(Flag("Flag for Chain not empty " + chain)),
                             "K00c00",
                             "*" + Two(Message("Waiting for minimum time in" + chain)),
                             "W" + CellOf(last),
                             "*" + Two(Message(QStringLiteral("Waiting for Chain"))),
                             "i00"};
        // The unloading stands in front of the step call, so the end is emptied before the step
        // shifts the codes towards it.
        if (c.endUnloads) {
            const QString unloading = "Unload basket on chain end Chain 1";
            expected << "H" + CellOf(last) + "S" + Two(endUnload) + ";" + unloading;
            // The message is registered without the tag: for "567" the key is "Unload the basket
            // on7", while its description starts with "[U7]".
            const QString tag = "[U" + QString(last) + "]";
            EXPECT_EQ(SbrLines("Unload basket on chain end " + chain),
                      QStringList({"?" + Two(endUnload) + ";" + unloading,
                                   "*" + Two(Message("Unload the basket on" + QString(last))),
                                   "M" + CellOf(last) + "-65", "R"}));
            EXPECT_EQ(gMMM->Description(Message("Unload the basket on" + QString(last))),
                      tag + "Unload the basket on " + Pos(last)->Text());
        }
        expected << "C" + Two(step) << "R";
        EXPECT_EQ(SubLines(key), expected);
        // Clears this pass before the next ChainLine. The framework runs TearDown once more after
        // the test body, so it has to bear being called twice in a row.
        TearDown();
    }
}

TEST_F(ChainSubroutinesTest, AChainOfTwoFromALoadingHasNoMinimumTimeWait) {
    ChainLine(QStringLiteral("01"));
    MakeChainStartSub(QStringLiteral("01"));
    const QStringList lines = SubLines(QStringLiteral("Call Sub to start chain if not done by procedure. 01"));
    // Without this check an empty body would pass the search below, as it has no wait line either.
    ASSERT_FALSE(lines.isEmpty());
    // A minimum time wait is a "W" with the two digits of the end's cell and nothing after them.
    // Both the line and its message have to be absent.
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^W\\d\\d$"))).isEmpty());
    EXPECT_EQ(Message(QStringLiteral("Waiting for minimum time in01")), 0);
}

TEST_F(ChainSubroutinesTest, TheStepShiftsTheCodesByVersion) {
    struct Case {
        const char* version;
        QStringList shift; // filled below from the cells
        bool tilde;
    } cases[] = {{"Ver 12.01.qvs", {}, true}, {"Ver 11.04.qvs", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The version is chosen before anything is generated, because the form of the shift
        // depends on it.
        SelectProgrammerVersion(QString::fromLatin1(c.version));
        ChainLine(QStringLiteral("345"));
        // Unlike the empty check and the start, this call returns the routine's number and not the
        // line that calls it.
        const int n = MakeChainStepSub(QStringLiteral("345"));
        ASSERT_GT(n, 0);
        const QStringList lines = SubLines(QStringLiteral("Move Chain one step Chain 1, decided"));
        // For "345" the newer version shifts the range 3 to 5 in one line. The older one needs a
        // move per pair, starting at the end: 4 to 5, then 3 to 4. The other way round, the code
        // of 4 would be overwritten before it had moved on.
        const QStringList shift = c.tilde ? QStringList({"~" + CellOf('3') + "-" + CellOf('5')})
                                          : QStringList({"M" + CellOf('4') + "-" + CellOf('5'),
                                                         "M" + CellOf('3') + "-" + CellOf('4')});
        // The key speaks of a flag, but the number is that of a subroutine, so it is looked up
        // with Sbr.
        const int motor = Sbr(QStringLiteral("Flag for Chain Motor 345"));
        ASSERT_GT(motor, 0);
        const int started = Message(QStringLiteral("[S1]Chain Started 345"));
        ASSERT_GT(started, 0);
        EXPECT_EQ(gMMM->Description(started), QStringLiteral("[S1]Chain Started Chain 1"));
        // Robot 1: no chain synch and no claim of a left robot.
        EXPECT_EQ(lines.mid(0, 3 + shift.size()), QStringList({"<" + Two(n) + ";Move Chain one step Chain 1, decided",
                                                              "s" + Two(motor), "*" + Two(started)}) +
                                                      shift);
        EXPECT_EQ(Sbr(QStringLiteral("Chain Synch Chain 1")), 0);
        EXPECT_EQ(gHCR->Description(64), QStringLiteral("Temporary storage of Basket Code"));
        // The first position's transfer flag is reset at the end.
        EXPECT_EQ(lines.mid(lines.size() - 2),
                  QStringList({"b" + Two(Flag(QStringLiteral("Flag for Transfer Position 3"))), "R"}));
        // The motor subroutine pulses the end's motor until it is in step, then marks the chain moved.
        EXPECT_EQ(SbrLines(QStringLiteral("Flag for Chain Motor 345")),
                  QStringList({"?" + Two(motor), "T00'00\"00,05", "l00-00", "K00S" + Two(motor) + ";Call Myself",
                               "B" + Two(Flag(QStringLiteral("Flag for chain moved 345"))), "R"}));
        TearDown();
    }
}

TEST_F(ChainSubroutinesTest, TheTwelfthChainStartsWithItsNumber) {
    ChainLine(QStringLiteral("345"));
    // Replaces the chain's name under the same IDs. The number in the tag comes from the name, so
    // both digits of "Chain 12" must arrive in "[S12]", while the key still ends in 345.
    gChainNames.insert(QStringLiteral("345"), QStringLiteral("Chain 12"));
    MakeChainStepSub(QStringLiteral("345"));
    const int started = Message(QStringLiteral("[S12]Chain Started 345"));
    ASSERT_GT(started, 0);
    EXPECT_EQ(gMMM->Description(started), QStringLiteral("[S12]Chain Started Chain 12"));
}

// Ovens of one name: each oven's step is its own routine, which starts that oven's conveyor.
TEST_F(ChainSubroutinesTest, OvensOfOneNameEachStepTheirOwnConveyor) {
    BuildLine(1, 8);
    SetTypes(QStringLiteral("35"), QStringLiteral("Oven"));
    // The test depends on this: if the two ovens had different texts, separate routines would
    // prove nothing.
    ASSERT_EQ(Pos('3')->Text(), Pos('5')->Text());
    AddTreatment(QStringLiteral("01234567"), QStringLiteral("01-01"));
    MakeRobotUpToMainRoutine(1);
    QStringList routines;
    for (QChar id : {QChar('3'), QChar('5')}) {
        const QStringList call = Lines(MakeOvenStepSub(LineIndexOfId(id), Pos(id)->Text()));
        ASSERT_EQ(call.size(), 1);
        // The number is cut out of the call itself, as in 12 from "s12;Chain Motor", because the
        // shared name cannot tell the two routines apart.
        const int n = call.front().mid(1, 2).toInt();
        ASSERT_GT(n, 0);
        EXPECT_EQ(call.front(), "s" + Two(n) + ";Chain Motor " + Pos(id)->Text());
        // The tag counts ovens from 1 by their place in gOvens: the first gives "[S1]". An oven
        // not in the list would give -1 + 1, so "[S0]".
        const QString started = "[S" + QString::number(gOvens.indexOf(QString(id)) + 1) + "]Chain Started " +
                                Pos(id)->Text();
        EXPECT_TRUE(Lines(gSBR->Description(n)).contains("*" + Two(Message(started)))) << id.toLatin1();
        routines << call.front();
    }
    // The text behind the number is the same in both calls, so they can differ only in the routine
    // number.
    EXPECT_NE(routines.front(), routines.back());
}

TEST_F(ChainSubroutinesTest, StepIfAllowedLeavesUnlessTheChainMayMove) {
    ChainLine(QStringLiteral("345"));
    // The sensor has to be wired before the routine is made; its input 6 then appears in the body
    // as "l06-06".
    Wire(6, Pos('5'), QStringLiteral("Detected Basket Conveyor End"));
    const QStringList call = Lines(MakeChainStepIfAllowedSub(QStringLiteral("345")));
    const QString description = QStringLiteral("Move Chain one step Chain 1, if allowed");
    const int n = Sub(description);
    ASSERT_GT(n, 0);
    EXPECT_EQ(call, QStringList({"H00c" + Two(n) + ";" + description}));
    const int step = Sub(QStringLiteral("Move Chain one step Chain 1, decided"));
    // The exits come first and the step call last: a basket code at the end, the wired end sensor,
    // and a chain that is not in step.
    EXPECT_EQ(SubLines(description),
              QStringList({"<" + Two(n) + ";" + description, "H" + CellOf('5') + "c00", "l06-06", "H00c00", "l00-00",
                           "H00c00;Exit if chain is not in step", "C" + Two(step), "R"}));
}

TEST_F(ChainSubroutinesTest, AFollowingRobotClaimsTheChain) {
    BuildLine(2, 8);
    SetTypes(QStringLiteral("456"), QStringLiteral("Chain"));
    AddTreatment(QStringLiteral("01234-4567"), QStringLiteral("01-01"));
    MakeRobotUpToMainRoutine(1);
    MakeRobotUpToMainRoutine(2);
    // Made after robot 2's program, so the step is robot 2's: its own claim is the flag "2 > 1"
    // and the left robot's is "1 > 2".
    const int n = MakeChainStepSub(QStringLiteral("456"));
    ASSERT_GT(n, 0);
    const int synch = Sbr(QStringLiteral("Chain Synch Chain 1"));
    ASSERT_GT(synch, 0);
    const int leftClaim = Flag(QStringLiteral("Flag for Chain Synch 1 > 2"));
    const int ownClaim = Flag(QStringLiteral("Flag for Chain Synch 2 > 1"));
    ASSERT_GT(leftClaim, 0);
    ASSERT_GT(ownClaim, 0);
    // The left claim is tested again after the own one is set. If the left robot claimed in
    // between, this robot drops its claim and starts over by calling itself, so two claims do not
    // stay up against each other.
    EXPECT_EQ(SbrLines(QStringLiteral("Chain Synch Chain 1")),
              QStringList({"?" + Two(synch) + ";Chain Synch Chain 1", "u" + Two(leftClaim), "B" + Two(ownClaim),
                           "V" + Two(leftClaim), "K00c00;Exit if left robot flag is set", "b" + Two(ownClaim),
                           "s" + Two(synch) + ";Call Myself", "R"}));
    // The step waits for the left robot's claim to go before it claims the chain itself: a
    // wait for it while holding the own claim stood both robots still when the left robot
    // claimed in between, as it then waits for this robot's claim to go.
    const QStringList lines = SubLines(QStringLiteral("Move Chain one step Chain 1, decided"));
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(1, 4),
              QStringList({"*" + Two(Message(QStringLiteral("Wait for1"))), "u" + Two(leftClaim), "*00",
                           "s" + Two(synch) + ";Chain Synch Chain 1"}));
    // The claim is given back only behind the whole step, since the left robot may go on as soon
    // as it is gone.
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"b" + Two(ownClaim), "R"}));
}

TEST_F(ChainSubroutinesTest, HandOverAtTheChainEndSendsTheCodeToTheNextRobot) {
    BuildLine(2, 8);
    // The chain ends on position 4, where robot 1's part of the sequence stops and robot 2's
    // begins, so the end is the place of the hand-over.
    SetTypes(QStringLiteral("234"), QStringLiteral("Chain"));
    AddTreatment(QStringLiteral("01234-4567"), QStringLiteral("01-01"));
    gDefaultResidenceTime = QTime(0, 3, 0);
    MakeRobotUpToMainRoutine(1);
    MakeChainStepSub(QStringLiteral("234"));
    const QString description = Robot(1)->Text() + " > " + Robot(2)->Text();
    const QString key = QStringLiteral("Send Code 1 > 2");
    const int send = Sbr(key);
    ASSERT_GT(send, 0);
    const int lastTransfer = Flag(QStringLiteral("Flag for Transfer Position 4"));
    const int minimum = Flag(QStringLiteral("Flag for Minimum Time in 2"));
    // 0.7 of three minutes: 2 minutes and 6 seconds.
    EXPECT_EQ(SbrLines(key), QStringList({"?" + Two(send) + ";Send Code " + description,
                                          "D" + CellOf('4') + "-02;Send Code " + description,
                                          "a00-" + CellOf('4') + ";Clear Cell", "B" + Two(lastTransfer),
                                          "Q" + Two(minimum) + "'02\"06", "R"}));
    const QStringList lines = SubLines(QStringLiteral("Move Chain one step Chain 1, decided"));
    // The sending routine is called under a condition on the end's cell, with its description
    // framed as a comment on the same line.
    EXPECT_TRUE(lines.contains("H" + CellOf('4') + "S" + Two(send) + MakeFramedComment("Send Code " + description, '*')));
}

TEST_F(ChainSubroutinesTest, AChainFromTheLoadingTimesItsEndWithTheDefaultResidence) {
    ChainLine(QStringLiteral("012"));
    gDefaultResidenceTime = QTime(0, 3, 0);
    // The rest of the test relies on the chain's first position being a loading.
    ASSERT_TRUE(IsLoadingPosition(Pos('0')));
    const int n = MakeChainStepSub(QStringLiteral("012"));
    const QStringList step = SubLines(QStringLiteral("Move Chain one step Chain 1, decided"));
    ASSERT_GE(step.size(), 3);
    EXPECT_EQ(step.mid(step.size() - 3), QStringList({"b" + Two(Flag(QStringLiteral("Flag for Transfer Position 0"))),
                                                      "c" + CellOf('2') + "'03\"00", "R"}));
    // Allowed only ten seconds before the end's time is over.
    MakeChainStepIfAllowedSub(QStringLiteral("012"));
    const QStringList allowed = SubLines(QStringLiteral("Move Chain one step Chain 1, if allowed"));
    ASSERT_GE(allowed.size(), 4);
    EXPECT_EQ(allowed.mid(1, 3), QStringList({"H" + CellOf('2') + "c00", "e" + CellOf('2') + "'00\"10", "K00c00"}));
    // The line before the closing "R" must call the very step made above, not a second copy.
    // value() gives an empty string for an index out of range instead of failing hard.
    EXPECT_EQ(allowed.value(allowed.size() - 2), "C" + Two(n));
}
