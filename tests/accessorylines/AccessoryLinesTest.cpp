/*
 * Checks the program lines generated for accessories: switching on and off, feedback checks, fault
 * routines and the alarm block. Each test builds a line of six positions, hangs accessories on it,
 * wires them to numbered outputs and inputs, starts the robot's make and then compares the
 * generated text. Wiring comes before StartRobotMake, save for the alarm lamp of the last test.
 * Routines and messages are numbered during the make, so the tests read a number out of a
 * generated line or look it up by key, then fetch the text under it from gSUB, gSBR or gMMM.
 */
#include "AccessoryLinesFixture.h"

#include "model/objects/clsPrgItem.h"

using namespace orbel;

namespace {

class AccessoryLinesTest : public test::AccessoryLinesFixture {};

// The time handed to the generator; a timed line carries it behind the output number and ends in
// ",00", as in T05'01"00,00.
const QString kTime = QStringLiteral("'01\"00");

// One row of the activation table. The value pwm goes into gInfraredPWM; activation and
// deactivation are the instructions expected with and without a time; feedbackRecorded tells
// whether switching on must leave one entry in gActivatedAccessories or none.
struct ActivationCase {
    const char* kind;
    const char* action;
    int output;
    int pwm;
    QStringList activation;
    QStringList deactivation;
    bool feedbackRecorded;
};

} // namespace

TEST_F(AccessoryLinesTest, ActivationLinesFollowTheKindAndTheOutputAction) {
    // The first three rows separate the conditions of the duty line: output 17 with 60 gives
    // m17-06, the same output with 0 gives none, and output 5 gives none even with 60. Inverse
    // Activation swaps the two lines, takes no time and records no feedback. The last two rows
    // give no line at all, one because of its action, the other because of its kind.
    const std::vector<ActivationCase> cases{
        // An infrared on an IO-module output gets its duty in tens of percent first.
        {"Infrared", "Activation", 17, 60, {"m17-06", "T17'01\"00,00"}, {"o17"}, true},
        {"Infrared", "Activation", 17, 0, {"T17'01\"00,00"}, {"o17"}, true},
        {"Infrared", "Activation", 5, 60, {"T05'01\"00,00"}, {"o05"}, true},
        {"Pump", "Disabling Device", 5, 0, {"T05'01\"00,00"}, {"o05"}, true},
        {"Electrovalve", "Inverse Activation", 5, 0, {"o05"}, {"O05"}, false},
        {"User Accessory", "Access Permission", 5, 0, {}, {}, false},
        {"Agitation", "Activation", 5, 0, {}, {}, false},
    };
    for (const ActivationCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " / " + c.action + " / " + std::to_string(c.output));
        // The one IO module is there for the rows on output 17.
        StartLine(6, 1);
        clsPosition* tank = Pos('2');
        clsAccessory* a = Accessory(tank, QString::fromLatin1(c.kind));
        ASSERT_NE(a, nullptr);
        Wire(c.output, QString::fromLatin1(c.action), a);
        // Every row gets a feedback input, so a missing record comes from the kind or action and
        // not from missing wiring.
        WireInput(3, QStringLiteral("Feedback"), a);
        gInfraredPWM = c.pwm;
        StartRobotMake();
        gFeedbackDelayTimer = 0; // the timer line has a test of its own
        // Emptied after the start of the make, so the count below covers only the call that
        // follows.
        gActivatedAccessories.Clear();

        // A time asks for the lines that switch on, an empty time for those that switch off. The
        // third argument limits the call to one kind of accessory, and the last leaves ultrasounds
        // out.
        EXPECT_EQ(Instructions(MakeAccessoryActivation(tank, kTime, {}, false)), c.activation);
        EXPECT_EQ(gActivatedAccessories.Count(), c.feedbackRecorded ? 1 : 0);
        EXPECT_EQ(Instructions(MakeAccessoryActivation(tank, {}, {}, false)), c.deactivation);
        // The kind filter leaves the other kinds out.
        EXPECT_TRUE(MakeAccessoryActivation(tank, kTime, QStringLiteral("Pump"), false).isEmpty() ||
                    QString::fromLatin1(c.kind) == QStringLiteral("Pump"));
        // Each row builds a new line, so the globals are reset here. The framework calls TearDown
        // once more after the test, so it must bear being run twice in a row.
        TearDown();
    }
}

TEST_F(AccessoryLinesTest, AnUltrasoundSharingItsOutputStaysOnUntilTheOtherPositionIsEmpty) {
    StartLine(6);
    clsAccessory* us2 = Accessory(Pos('2'), QStringLiteral("Ultrasound"), QStringLiteral("US 2"));
    clsAccessory* us3 = Accessory(Pos('3'), QStringLiteral("Ultrasound"), QStringLiteral("US 3"));
    clsAccessory* us4 = Accessory(Pos('4'), QStringLiteral("Ultrasound"), QStringLiteral("US 4"));
    Wire(7, QStringLiteral("Activation"), us2);
    Wire(7, QStringLiteral("Activation"), us3);
    Wire(8, QStringLiteral("Activation"), us4);
    StartRobotMake();
    // A fixed cell number for the other position on output 7; it comes back as H13 in the stop
    // routine below.
    Pos('3')->Cell = 13;

    // Shared: switched on without time, switched off through the stop routine.
    EXPECT_EQ(Instructions(MakeAccessoryActivation(Pos('2'), kTime, {}, false)), QStringList{"O07"});
    const QString stop = MakeAccessoryActivation(Pos('2'), {}, {}, false);
    const QStringList stopLines = Lines(stop);
    ASSERT_EQ(stopLines.size(), 1);
    ASSERT_TRUE(stopLines[0].startsWith(QStringLiteral("C")));
    // The call reads C, two digits, then the comment, so the routine number is at characters 1 and
    // 2.
    const int sub = stopLines[0].mid(1, 2).toInt();
    EXPECT_TRUE(stopLines[0].section(';', 1).startsWith(QStringLiteral("From ") + Pos('2')->Text() +
                                                        QStringLiteral(" Stop ")));
    // The routine tests cell 13, that of position 3, before o07, so position 2 does not switch the
    // shared output off unconditionally.
    EXPECT_EQ(Instructions(gSUB->Description(sub)),
              (QStringList{QStringLiteral("<") + TwoDigits(sub), "H13c00", "o07", "R"}));
    // Asked again, the same routine.
    EXPECT_EQ(MakeAccessoryActivation(Pos('2'), {}, {}, false), stop);

    // Alone on its output: timed, and simply switched off.
    EXPECT_EQ(Instructions(MakeAccessoryActivation(Pos('4'), kTime, {}, false)), QStringList{"T08'01\"00,00"});
    EXPECT_EQ(Instructions(MakeAccessoryActivation(Pos('4'), {}, {}, false)), QStringList{"o08"});
    // Skipped ultrasounds give no line.
    EXPECT_TRUE(MakeAccessoryActivation(Pos('4'), kTime, {}, true).isEmpty());
}

TEST_F(AccessoryLinesTest, TheFeedbackDelayTimerStartsOnlyWhenAFeedbackIsRecorded) {
    StartLine(6);
    clsAccessory* pump = Accessory(Pos('2'), QStringLiteral("Pump"));
    clsAccessory* valve = Accessory(Pos('3'), QStringLiteral("Electrovalve"));
    Wire(5, QStringLiteral("Activation"), pump);
    Wire(6, QStringLiteral("Activation"), valve);
    WireInput(4, QStringLiteral("Feedback"), pump);
    StartRobotMake();

    // Comes back as the two digits in c09 below; 0 means that no timer line is written.
    gFeedbackDelayTimer = 9;
    gActivatedAccessories.Clear();
    // The valve has no feedback input, so its line stands alone although the timer is set.
    EXPECT_EQ(Instructions(MakeAccessoryActivation(Pos('3'), kTime, {}, false)), QStringList{"T06'01\"00,00"});
    EXPECT_EQ(Instructions(MakeAccessoryActivation(Pos('2'), kTime, {}, false)),
              (QStringList{"T05'01\"00,00", "c09'00\"01"}));
    // Without the timer: no timer line even with a feedback recorded.
    gFeedbackDelayTimer = 0;
    EXPECT_EQ(Instructions(MakeAccessoryActivation(Pos('2'), kTime, {}, false)), QStringList{"T05'01\"00,00"});
    // The pump was switched on twice since the list was emptied, yet it is recorded once. The
    // valve left no entry.
    ASSERT_EQ(gActivatedAccessories.Count(), 1);
    EXPECT_EQ(gActivatedAccessories.Entries().front().second.input.get(), In(4));
}

// The pump has a plain feedback on input 3 and an inversed one on input 4. Only the lines for
// input 4 come back, a read and a conditional call, and the test then follows the numbers from
// that call to the routine and on to its message.
TEST_F(AccessoryLinesTest, FeedbackChecksKeepOnlyTheLastInput) {
    StartLine(6);
    clsAccessory* pump = Accessory(Pos('2'), QStringLiteral("Pump"), QStringLiteral("Pump 2"));
    Wire(5, QStringLiteral("Activation"), pump);
    WireInput(3, QStringLiteral("Feedback"), pump);
    WireInput(4, QStringLiteral("Feedback (inversed)"), pump);
    StartRobotMake();

    // Two inputs: the checks of the inversed feedback alone come back.
    const QString checks = MakeFeedbackChecks(pump, {});
    const QStringList lines = Lines(checks);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("l04-04"));
    ASSERT_TRUE(lines[1].startsWith(QStringLiteral("H00S")));
    EXPECT_EQ(lines[1].section(';', 1), QStringLiteral("Failed Test: Pump 2"));
    // Behind the four characters H00S stand the two digits of the routine.
    const int failed = lines[1].mid(4, 2).toInt();
    const QStringList failedLines = Lines(gSBR->Description(failed));
    ASSERT_EQ(failedLines.size(), 3);
    EXPECT_EQ(failedLines[0], QStringLiteral("?") + TwoDigits(failed) + QStringLiteral(";Failed Test: Pump 2"));
    EXPECT_EQ(failedLines[2], QStringLiteral("R"));
    // The middle line of the routine holds the message number behind its first character.
    const int message = failedLines[1].mid(1, 2).toInt();
    const QString g = QString(gAllowedPositionIds.at(5 + 1));
    EXPECT_EQ(gMMM->Description(message), QStringLiteral("[A") + g + QStringLiteral("]Failed Test: Pump 2"));

    // With a prefix: one conditional call of a routine holding the same checks.
    const QStringList call = Lines(MakeFeedbackChecks(pump, QStringLiteral("H02")));
    ASSERT_EQ(call.size(), 1);
    ASSERT_TRUE(call[0].startsWith(QStringLiteral("H02S")));
    EXPECT_EQ(call[0].section(';', 1), QStringLiteral("Check Failed Test: Pump 2"));
    const int check = call[0].mid(4, 2).toInt();
    // The routine must hold the earlier checks character for character, so the second request has
    // to use the same failed-test number as the first.
    EXPECT_EQ(gSBR->Description(check),
              MakePrgLine(QStringLiteral("?") + TwoDigits(check), QStringLiteral("Check Failed Test: Pump 2")) +
                  checks + MakePrgLine(QStringLiteral("R")));
}

TEST_F(AccessoryLinesTest, FeedbackChecksNeedAnActivationOutputAndGiveBackAlarmRoutines) {
    StartLine(6);
    clsAccessory* inverse = Accessory(Pos('2'), QStringLiteral("Pump"), QStringLiteral("Inverse"));
    Wire(5, QStringLiteral("Inverse Activation"), inverse);
    WireInput(3, QStringLiteral("Feedback"), inverse);
    clsAccessory* alarmed = Accessory(Pos('3'), QStringLiteral("Pump"), QStringLiteral("Alarmed"));
    Wire(6, QStringLiteral("Activation"), alarmed);
    WireInput(4, QStringLiteral("Alarm if active"), alarmed);
    StartRobotMake();

    // The only output of this pump is wired for Inverse Activation, so its feedback input gives no
    // check.
    EXPECT_TRUE(MakeFeedbackChecks(inverse, {}).isEmpty());

    // An alarm input reads the input and calls nothing; its failed-test number is free again.
    EXPECT_EQ(Lines(MakeFeedbackChecks(alarmed, {})), QStringList{"l04-04"});
    EXPECT_FALSE(gSBR->PrgKeys.Contains(QStringLiteral("Failed Test: ") + alarmed->Key()));
    // Asks for a new entry after the release: it must get a number above 0 and hold its own text.
    // Whether it is the released number is not tested.
    const int next = GetPrgNumber(QStringLiteral("Other"), QStringLiteral("Other"), QStringLiteral("SBR"));
    EXPECT_GT(next, 0);
    EXPECT_EQ(gSBR->Description(next), QStringLiteral("Other"));
}

// The horn hangs on the control panel and has no position, so its message starts with [A0]; the
// pump at position 2 gets [a and the position's ID. No output is wired, as fault routines depend
// on the inputs alone.
TEST_F(AccessoryLinesTest, FaultRoutinesNameThePositionOrTheUndefinedCode) {
    StartLine(6);
    clsAccessory* pump = Accessory(Pos('2'), QStringLiteral("Pump"), QStringLiteral("Pump 2"));
    ModelObject* panel = FirstNodeOfClass(QStringLiteral("Control Panel"));
    ASSERT_NE(panel, nullptr);
    clsAccessory* horn = Accessory(panel, QStringLiteral("User Accessory"), QStringLiteral("Horn"));
    WireInput(3, QStringLiteral("Alarm if active"), horn);
    WireInput(4, QStringLiteral("Alarm Detected"), pump);
    WireInput(5, QStringLiteral("Feedback"), pump);
    StartRobotMake();
    // Counted after the start of the make, so routines that already exist do not disturb the
    // difference of 2.
    const auto before = gSBR->PrgKeys.Count();

    MakeIOModuleProgram();
    const int undefined = gSBR->PrgKeys.Value(QStringLiteral("Fault - ") + horn->Key());
    const int atTank = gSBR->PrgKeys.Value(QStringLiteral("Fault - ") + pump->Key());
    ASSERT_GT(undefined, 0);
    ASSERT_GT(atTank, 0);
    EXPECT_EQ(gSBR->PrgKeys.Count(), before + 2); // the feedback input has no fault routine
    const QString horns = QStringLiteral("[A0]Fault - Horn");
    // The title of the routine and its message line carry the same text, and the message number is
    // found under the same key in gMMM.
    EXPECT_EQ(Lines(gSBR->Description(undefined)),
              (QStringList{QStringLiteral("?") + TwoDigits(undefined) + ";" + horns,
                           QStringLiteral("*") + TwoDigits(gMMM->PrgKeys.Value(QStringLiteral("Fault - ") + horn->Key())) +
                               ";" + horns,
                           "R"}));
    EXPECT_TRUE(Lines(gSBR->Description(atTank))
                    .at(0)
                    .endsWith(QStringLiteral("[a") + Pos('2')->ID + QStringLiteral("]Fault - Pump 2")));
}

// Makes the same alarm twice, first with no alarm output on the line and then with a lamp wired
// for it. The extra line l03-03 is passed only the first time, so the second block is shorter
// there too.
TEST_F(AccessoryLinesTest, AlarmBlockUsesTheAlarmOutputOrPlaceholders) {
    StartLine(6);
    StartRobotMake();
    const QString without =
        MakeAlarmLines(QStringLiteral("Door open"), QStringLiteral("H00S07"), MakePrgLine(QStringLiteral("l03-03")),
                       QStringLiteral("Door open key"), Pos('2'));
    const QStringList lines = Instructions(without);
    const int mm = gMMM->PrgKeys.Value(QStringLiteral("Door open key"));
    ASSERT_GT(mm, 0);
    // Title block, message, stop, extra line, repeat, message cleared, title block.
    ASSERT_EQ(lines.size(), 3 + 5 + 3);
    // Skips the three title lines and compares the five in the middle.
    EXPECT_EQ(lines.mid(3, 5), (QStringList{QStringLiteral("*") + TwoDigits(mm), "!", "l03-03", "H00S07", "*00"}));
    // Looked for in the full text, because Instructions cuts the comments off.
    EXPECT_TRUE(without.contains(QStringLiteral("Make alarm or something")));
    EXPECT_TRUE(without.contains(QStringLiteral("H00S07;Call Myself")));

    ModelObject* line = FirstNodeOfClass(QStringLiteral("Cleaning Line"));
    ASSERT_NE(line, nullptr);
    clsAccessory* lamp = Accessory(line, QStringLiteral("Lamp"));
    // Wired after the make has started and after the first block, so the output must be looked up
    // at each call. The lamp belongs to the whole line and not to position 2.
    Wire(12, QStringLiteral("Alarm Activation"), lamp);
    const QStringList with = Instructions(MakeAlarmLines(QStringLiteral("Door open"), QStringLiteral("H00S07"), {},
                                                         QStringLiteral("Door open key"), Pos('2')));
    // O12 and o12 take the place of the two title blocks. The message number is still mm, because
    // the key is the same.
    EXPECT_EQ(with, (QStringList{"O12", QStringLiteral("*") + TwoDigits(mm), "!", "H00S07", "*00", "o12"}));
}
