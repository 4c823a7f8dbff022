// The units' other executed instructions through the receive buffer on virtual time: code
// reads, outputs and timed outputs, countdowns on the robot, input alarms, messages and the
// cell counters they define.
#include "RecordsFixture.h"

#include "editors/windows/MainGraphic.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/InputAlarmTimers.h"
#include "emulator/RobotMotion.h"
#include "link/InstructionEffects.h"
#include "link/windows/CounterLabelView.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsCounters.h"
#include "model/queries/InstallationServices.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <functional>

namespace orbel::test {
namespace {

class InstructionStream : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        SetTrackerEffects(&instructionEffects);
        BuildLine(1, 6);
        StartReading();
        labels =
            gCounterLabelChanged.Connect([this](clsCounter& c) { shown[c.Message] = c.Control.caption; });
        removed = gCounterLabelRemoved.Connect([this](clsCounter& c) { shown.remove(c.Message); });
    }
    void TearDown() override {
        gCounterLabelChanged.Disconnect(labels);
        gCounterLabelRemoved.Disconnect(removed);
        Robot(1)->Counters.RemoveAll();
        StopAllInputAlarmTimers();
        gTimedOutputs.Clear();
        RecordsFixture::TearDown();
    }
    clsBasket* CarriedBasket() {
        clsBasket* b = gBaskets().Add();
        b->SetRobot(Robot(1));
        Robot(1)->Baskets.Add(b);
        return b;
    }
    QList<QString> AlarmsOfType(int type) {
        QList<QString> found;
        for (clsAlarm* a : gAlarms().Objects())
            if (a->Typ == type) found << a->Description + (a->Resetted() ? " (reset)" : "");
        return found;
    }

    InstructionEffects instructionEffects;
    EventConnection labels = 0, removed = 0;
    QMap<QString, QString> shown; // counter labels on the graphic: message -> text
};

TEST_F(InstructionStream, ACodeReadAfterTheCodeMessageCodesTheCarriedBasketsWithoutVisits) {
    clsBasket* fresh = CarriedBasket();
    clsBasket* visited = CarriedBasket();
    visited->Visits().Add(Pos(2));
    visited->SetCode(3);
    Send("*21[RC]Read basket code");
    Send("l00-00");
    Send("|12");
    EXPECT_EQ(Unit(1).CodeNumber, 12);
    EXPECT_TRUE(Unit(1).CodeKnown);
    EXPECT_EQ(Unit(1).code, 12);
    EXPECT_EQ(fresh->Code(), 12);
    EXPECT_EQ(visited->Code(), 3);

    // A read without the message sets only code cell 0's value; the next value record is no code.
    Send("l00-00");
    Send("|7");
    Send("|9");
    EXPECT_EQ(Unit(1).code, 7);
    EXPECT_EQ(Unit(1).CodeNumber, 12);
}

TEST_F(InstructionStream, CodeCellAndMessageRecordsAreToldApartByTheirCharacters) {
    TrackedUnit u{*Robot(1), Unit(1), 1};
    clsProgrammer& unit = Unit(1);
    // Each record after a code read ("l00-00" once the code message set stage 4).
    const struct {
        const char* record;
        bool taken; // a value record: code cell 0 takes its number
        int code;
        int stage; // CodeStage after it
    } codes[] = {
        {"| 12 ", true, 12, 0},  {"|-3", true, -3, 0},   {"|+4", true, 4, 0},      {"|x", true, 0, 0},
        {"|", true, 0, 0},       {"|1 2", true, 0, 0},   {"12", false, 0, 5},      {"", false, 0, 5},
        {"abcdRC", false, 0, 4}, {"abcdR", false, 0, 5}, {"l00-001", false, 0, 5},
    };
    for (const auto& c : codes) {
        unit.CodeStage = 4;
        InstructionEffects::ReadCodeCell(u, QStringLiteral("l00-00"));
        ASSERT_EQ(unit.CodeStage, 5);
        unit.code = 99;
        InstructionEffects::ReadCodeCell(u, QString::fromLatin1(c.record));
        EXPECT_EQ(unit.code, c.taken ? c.code : 99) << c.record;
        EXPECT_EQ(unit.CodeStage, c.stage) << c.record;
        EXPECT_EQ(unit.ExpectCode, !c.taken) << c.record;
    }

    // The robot's caption and the bracket letter of message records.
    const struct {
        const char* record;
        const char* caption; // nullptr: left as it was
        char letter;         // 0: none
    } messages[] = {
        {"*12Wait for input", "Wait for input", 0},
        {"=12", "", 0},
        {"*12[T1]Take here", "Take here", 'T'},
        {"*05[S12]Step", "Step", 'S'},
        {"*12[T12]x", "x", 0},
        {"*12[T", nullptr, 0},
        {"X12[P1]Put", nullptr, 'P'},
        {"X12", nullptr, 0},
        {"*1", "", 0},
    };
    for (const auto& m : messages) {
        Robot(1)->SetCaption(QStringLiteral("before"));
        const QChar letter = instructionEffects.HandleUnitMessage(u, QString::fromLatin1(m.record));
        EXPECT_EQ(Robot(1)->Message, m.caption ? QString::fromLatin1(m.caption) : QStringLiteral("before"))
            << m.record;
        EXPECT_EQ(letter, m.letter ? QChar(QLatin1Char(m.letter)) : QChar()) << m.record;
    }
}

// A unit's messages one after another, longer and shorter: the robot's three texts follow
// each message, a copy taken before keeps its text, the robot's own text given back changes
// nothing, and the listeners hear only of a change.
TEST_F(InstructionStream, RobotCaptionsFollowTheMessagesAndCopiesKeepTheirs) {
    clsRobot* robot = Robot(1);
    TrackedUnit u{*robot, Unit(1), 1};
    int changes = 0;
    const EventConnection heard = gRobotCaptionChanged.Connect([&changes](clsRobot&) { ++changes; });
    const QString longText =
        QStringLiteral("Taking ") + QString(90, QLatin1Char('x')) + QStringLiteral(" end");
    const struct {
        QString record;
        QString caption;
        bool changed;
    } cases[] = {
        {QStringLiteral("*12Wait for input"), QStringLiteral("Wait for input"), true},
        {QStringLiteral("*12Wait for input"), QStringLiteral("Wait for input"), false},
        {QStringLiteral("*12[T1]Take"), QStringLiteral("Take"), true},
        {QStringLiteral("*12") + longText, longText, true},
        {QStringLiteral("*12[P2]Put ") + QChar(0x00E8) + QChar(0x2030),
         QStringLiteral("Put ") + QChar(0x00E8) + QChar(0x2030), true},
        {QStringLiteral("=12"), QString(), true},
        {QStringLiteral("=12"), QString(), false},
        {QStringLiteral("*12A"), QStringLiteral("A"), true},
    };
    robot->SetCaption(QStringLiteral("before"));
    for (const auto& c : cases) {
        const QString caption = robot->Caption(), tip = robot->LabelToolTip, message = robot->Message;
        const int before = changes;
        instructionEffects.HandleUnitMessage(u, c.record);
        EXPECT_EQ(robot->Caption(), c.caption) << qPrintable(c.record);
        EXPECT_EQ(robot->LabelToolTip, c.caption) << qPrintable(c.record);
        EXPECT_EQ(robot->Message, c.caption) << qPrintable(c.record);
        EXPECT_EQ(changes - before, c.changed ? 1 : 0) << qPrintable(c.record);
        if (c.changed) {
            EXPECT_NE(caption, c.caption) << "the copy taken before keeps its text";
            EXPECT_EQ(tip, caption);
            EXPECT_EQ(message, caption);
        }
    }
    // Given its own texts back, or one of them as a new caption.
    robot->SetCaption(robot->Message);
    EXPECT_EQ(robot->Caption(), QStringLiteral("A"));
    robot->Message = QStringLiteral("Message only");
    robot->SetCaption(robot->Message);
    EXPECT_EQ(robot->Caption(), QStringLiteral("Message only"));
    EXPECT_EQ(robot->LabelToolTip, QStringLiteral("Message only"));
    EXPECT_EQ(robot->Message, QStringLiteral("Message only"));
    robot->LabelToolTip = QStringLiteral("Tip");
    robot->SetCaptionText(QStringView(robot->LabelToolTip));
    EXPECT_EQ(robot->Caption(), QStringLiteral("Tip"));
    EXPECT_EQ(robot->Message, QStringLiteral("Tip"));
    robot->SetCaptionText(QStringView(robot->Message).mid(1));
    EXPECT_EQ(robot->Message, QStringLiteral("ip"));
    EXPECT_EQ(robot->LabelToolTip, QStringLiteral("ip"));
    // A part of a field written before the others, and a field that must grow (a new buffer).
    robot->SetCaption(QStringLiteral("Tip"));
    robot->SetCaptionText(QStringView(robot->LabelToolTip).mid(1));
    EXPECT_EQ(robot->Caption(), QStringLiteral("ip"));
    EXPECT_EQ(robot->LabelToolTip, QStringLiteral("ip"));
    EXPECT_EQ(robot->Message, QStringLiteral("ip"));
    robot->LabelToolTip = QStringLiteral("A tip far longer than any caption the robot had so far, to grow");
    robot->SetCaptionText(QStringView(robot->LabelToolTip).mid(2));
    EXPECT_EQ(robot->Message, QStringLiteral("tip far longer than any caption the robot had so far, to grow"));
    EXPECT_EQ(robot->Caption(), robot->Message);
    EXPECT_EQ(robot->LabelToolTip, robot->Message);
    gRobotCaptionChanged.Disconnect(heard);
}

TEST_F(InstructionStream, OutputsAndTimedOutputsFollowTheUnit) {
    clsAccessory* spray = Add<clsAccessory>(Pos(2), clsAccessory::kClassName, QStringLiteral("Spray"));
    OutputBase* out = Unit(1).Output(5);
    ASSERT_TRUE(out->ConnectTo(spray, false));
    Send("O05");
    EXPECT_TRUE(out->Value());
    EXPECT_TRUE(spray->Value());
    Send("o05");
    EXPECT_FALSE(out->Value());
    EXPECT_FALSE(spray->Value());

    struct Case {
        const char* record;
        bool on;
        double interval;
    } cases[] = {{"T05'00\"00,00", false, 0}, {"t05'00\"00,00", true, 0}, {"T05'01\"10,05", true, 70.5}};
    for (const Case& c : cases) {
        Send(c.record);
        EXPECT_EQ(out->Value(), c.on) << c.record;
        EXPECT_EQ(out->Interval, c.interval) << c.record;
        EXPECT_EQ(out->TimerStarted() != 0, c.interval != 0) << c.record;
        ASSERT_NE(gTimedOutputs.Find("0105"), nullptr);
        EXPECT_EQ(gTimedOutputs.Find("0105")->get(), out);
    }
    EXPECT_EQ(gTimedOutputs.Count(), 1);
}

// Every timed output keeps its own entry under its unit's and its own two digits, in the
// order first timed, whatever keys were written between.
TEST_F(InstructionStream, TimedOutputsAreKeptUnderTheirUnitAndNumber) {
    const char* records[] = {"T12'01\"00,00", "T05'01\"00,00", "T12'02\"00,00", "t07'00\"30,00",
                             "T05'00\"10,00"};
    for (const char* record : records)
        Send(record);
    EXPECT_EQ(gTimedOutputs.Keys(), QStringList({"0112", "0105", "0107"}));
    const int outputs[] = {12, 5, 7};
    for (int n : outputs) {
        const QString key = QStringLiteral("01") + QString::number(n).rightJustified(2, QLatin1Char('0'));
        ASSERT_NE(gTimedOutputs.Find(key), nullptr) << n;
        EXPECT_EQ(gTimedOutputs.Find(key)->get(), Unit(1).Output(n)) << n;
    }
}

// A move record names its coordinate by the index after the letter, blanks around it allowed;
// an index that is no number or lies outside the table moves nothing.
TEST_F(InstructionStream, AMoveRecordReadsItsCoordinateIndex) {
    clsRobot& robot = *Robot(1);
    for (int k = 1; k <= 5; ++k)
        robot.Coord(0, k)->SetCoordinate(100.0 * k, Pos(k), false, false, 1, true, false, 0);
    robot.Coord(1, 12)->SetCoordinate(50.0, Pos(6), false, false, 1, true, false, 0);
    const struct {
        const char* record;
        int position; // line index of the position moved to, 0 none
    } cases[] = {{"X3", 3},  {"X03", 3},    {"X 4", 4},    {"X5 ", 5}, {"X \t2  ", 2},
                 {"X+1", 1}, {"Y12", 6},    {"Y 12", 6},   {"X", 0},   {"X ", 0},
                 {"X-1", 0}, {"X2a", 0},    {"X 2 1", 0},  {"X64", 0}, {"X0", 0},
                 {"Y13", 0}, {"X\2404", 4}, {"Y12\240", 6}}; // \240: a no-break space
    TrackedUnit u{robot, Unit(1), 1};
    // The other instructions' step alone, the whole executed instruction read from its text,
    // and the same by the route a prepared record keeps of it: the same moves.
    const std::function<void(const QString&)> roads[] = {
        [&u](const QString& r) { InstructionEffects::TrackOtherInstruction(u, r); },
        [&u, this](const QString& r) { instructionEffects.Executed(u, r); },
        [&u, this](const QString& r) { instructionEffects.ExecutedRouted(u, r, RouteInstruction(r)); },
    };
    for (const auto& road : roads)
        for (const auto& c : cases) {
            robot.CurrentPosition.reset();
            road(QString::fromLatin1(c.record));
            FinishCurrentMovement(robot);
            EXPECT_EQ(robot.CurrentPosition.get(), c.position ? Pos(c.position) : nullptr) << c.record;
        }
}

// A presence test of robot 1 on a basket detector of a loading position leaves that position
// waiting for the unit's answer; a detector of another position or of an accessory, or an
// input of another action, leaves none.
TEST_F(InstructionStream, APresenceTestWaitsOnTheLoadingPositionOfItsDetector) {
    clsAccessory* lid = Add<clsAccessory>(Pos(1), clsAccessory::kClassName, QStringLiteral("Lid"));
    InputBase* input = Unit(1).Input(3);
    const struct {
        WeakTarget* object;
        const QString& action;
        clsPosition* waiting;
    } cases[] = {{Pos(1), io::DetectedBasket, Pos(1)},
                 {Pos(3), io::DetectedBasket, nullptr},
                 {lid, io::DetectedBasket, nullptr},
                 {nullptr, io::DetectedBasket, nullptr},
                 {Pos(1), io::Opened, nullptr}};
    TrackedUnit u{*Robot(1), Unit(1), 1};
    for (const auto& c : cases) {
        input->SetObject(c.object);
        input->Action = c.action;
        Unit(1).PendingPresencePosition.reset();
        InstructionEffects::TrackOtherInstruction(u, QStringLiteral("l03-03"));
        EXPECT_EQ(Unit(1).PendingPresencePosition.get(), c.waiting) << c.action.toStdString();
    }
}

// The unit's answer to a presence test: any number but "00" (however written, blanks around
// it) or a reading that starts with "L" finds a basket, which the waiting position gets once;
// "00", an empty answer or other text finds none, and the position loses its baskets. A record
// that is no answer ("|" first) finds nothing either.
TEST_F(InstructionStream, APresenceAnswerFindsABasketForAnyNumberButZeroZeroOrAnInputOn) {
    const struct {
        const char* record;
        bool basket;
    } cases[] = {{"|01", true},   {"|00", false},  {"|0", true},     {"| 17 ", true},
                 {"|00 ", false}, {"|Lo", true},   {"|L", true},     {"|", false},
                 {"|abc", false}, {"|1e3", true},  {"|-1", true},    {"|0.5", true},
                 {"|+000", true}, {"|12a", false}, {"|x00", false},  {"01", false},
                 {"|0000000000000000", true},      {"|999999999999999", true}};
    TrackedUnit u{*Robot(1), Unit(1), 1};
    for (const auto& c : cases) {
        for (clsBasket* b : BasketsOn(Pos(1))) {
            Pos(1)->RemoveBasket(b);
            gBaskets().RemoveItem(b);
        }
        // Answered twice: a basket found again is the one already there.
        for (int answer = 1; answer <= 2; ++answer) {
            Unit(1).PendingPresencePosition = Pos(1);
            ApplyPresenceReply(u, QString::fromLatin1(c.record));
            EXPECT_EQ(BasketsOn(Pos(1)).size(), c.basket ? 1u : 0u) << c.record << " answer " << answer;
            EXPECT_EQ(Unit(1).PendingPresencePosition.get(), nullptr) << c.record;
        }
    }
}

TEST_F(InstructionStream, ACountdownShowsBeforeTheMessageAndGoesAtZero) {
    Send("*16Waiting for basket");
    EXPECT_EQ(Robot(1)->Caption(), "Waiting for basket");
    Send("'01\"30");
    EXPECT_EQ(Robot(1)->Caption(), "01:30 Waiting for basket");
    Send("'00\"59");
    EXPECT_EQ(Robot(1)->Caption(), "00:59 Waiting for basket");
    Send("'00\"00");
    EXPECT_EQ(Robot(1)->Caption(), "Waiting for basket");
    EXPECT_EQ(Robot(1)->LabelToolTip, "Waiting for basket");
    // A procedure record clears the message.
    Send("=05");
    EXPECT_EQ(Robot(1)->Caption(), "");
}

// The time of a wait record goes before the message; records without the quote at its
// place, short ones included, leave the caption as it is.
TEST_F(InstructionStream, AWaitRecordShowsItsTimeOnlyWithTheQuoteInPlace) {
    const struct {
        const char* record;
        const char* caption;
    } cases[] = {{"W05'01\"30", "01:30 Waiting for basket"}, {"w12'00\"00", "Waiting for basket"},
                 {"W05'2", "2 Waiting for basket"},          {"W05'", "Waiting for basket"},
                 {"W05 01\"30", "12:34 Waiting for basket"}, {"W0", "12:34 Waiting for basket"},
                 {"W", "12:34 Waiting for basket"},          {"'02\"00", "02:00 Waiting for basket"}};
    for (const auto& c : cases) {
        Robot(1)->SetCaption(QStringLiteral("12:34 Waiting for basket"));
        Send(c.record);
        EXPECT_EQ(Robot(1)->Caption(), QString::fromLatin1(c.caption)) << c.record;
    }
}

// A unit still waiting a second later: the wait for the input to go off on an input that
// alarms when active raises the alarm; the wait for it to come on resets it.
TEST_F(InstructionStream, TheInputAlarmTimerDecidesForAUnitStillWaiting) {
    clsAccessory* pump = Add<clsAccessory>(Pos(3), clsAccessory::kClassName, QStringLiteral("Pump"));
    clsInput* input = Unit(1).Input(6);
    input->SetObject(pump);
    input->Action = "Alarm if active";
    Send("i06");
    Seconds(2);
    EXPECT_EQ(AlarmsOfType(21), QList<QString>{pump->Text() + ", (ix = 06)"});
    EXPECT_FALSE(InputAlarmTimerRunning(Robot(1)->id));
    Send("I06");
    Seconds(2);
    EXPECT_EQ(AlarmsOfType(21), QList<QString>{pump->Text() + ", (ix = 06) (reset)"});
}

TEST_F(InstructionStream, AWaitOnAnAlarmInputRaisesItsAlarmWhileTheTimerRuns) {
    clsAccessory* pump = Add<clsAccessory>(Pos(3), clsAccessory::kClassName, QStringLiteral("Pump"));
    clsInput* input = Unit(1).Input(6);
    input->SetObject(pump);
    input->Action = "Alarm if active";
    Send("I06");
    EXPECT_TRUE(InputAlarmTimerRunning(Robot(1)->id));
    Send("J");
    EXPECT_EQ(AlarmsOfType(21), QList<QString>{pump->Text() + ", (ix = 06)"});
    EXPECT_FALSE(InputAlarmTimerRunning(Robot(1)->id));
    // Once the timer has run out the next record decides nothing.
    Send("i06");
    Seconds(2);
    Send("J");
    EXPECT_EQ(AlarmsOfType(21).size(), 1);
    // A read of the input: an inactive value resets the alarm.
    Send("l06-06");
    Send("|00");
    EXPECT_EQ(AlarmsOfType(21), QList<QString>{pump->Text() + ", (ix = 06) (reset)"});
}

TEST_F(InstructionStream, RobotArmBlockedIsRaisedByMessageZeroAndResetWhenTheUnitRuns) {
    Send("*00[A0]Arm blocked");
    EXPECT_EQ(Robot(1)->Caption(), "Arm blocked");
    EXPECT_EQ(AlarmsOfType(8), QList<QString>{"Robot Arm Blocked"});
    EXPECT_EQ(AlarmsOfType(0).size(), 1);
    buffer.AddToBuffer(QByteArray("\x1bGR\r"), 1);
    Ticks(10);
    EXPECT_EQ(AlarmsOfType(8), QList<QString>{"Robot Arm Blocked (reset)"});
    // The end message of a unit of version 12.00 on.
    Send("*99[1M]Cycle ended");
    EXPECT_EQ(Robot(1)->State(), 6);
    EXPECT_EQ(Robot(1)->Caption(), "Cycle ended");
}

TEST_F(InstructionStream, ALidWaitedForWhileItMovesFinishesAtTheNextRecord) {
    clsAccessory* lid = Add<clsAccessory>(Pos(2), clsAccessory::kClassName, QStringLiteral("Lid"));
    clsInput* opened = Unit(1).Input(7);
    opened->SetObject(lid);
    opened->Action = io::Opened;
    lid->SetLidStatus(1); // opening
    Send("I07");
    EXPECT_EQ(lid->LidStatus(), 1);
    Send("J");
    EXPECT_EQ(lid->LidStatus(), 2);
    Send("J");
    EXPECT_EQ(lid->LidStatus(), 2) << "released once";
}

TEST_F(InstructionStream, AColourCommandPaintsTheBasketsAtItsPosition) {
    Send(QStringLiteral("*17[T%1]Take").arg(Id(1)));
    Send(QStringLiteral("*18[P%1]Put").arg(Id(2)));
    ASSERT_EQ(BasketsOn(Pos(2)).size(), 1u);
    clsBasket* basket = BasketsOn(Pos(2)).front();
    const std::int32_t before = basket->Label.backColor;
    struct Case {
        QString record;
        std::int32_t colour;
    } cases[] = {
        {QStringLiteral("*20[K%1]bc:x-0-255").arg(Id(2)), before}, // not a number
        {QStringLiteral("*20[K%1]bc:0-0-").arg(Id(2)), before},    // no blue digit
        {QStringLiteral("*20[K%1]bc:0-0-255").arg(Id(3)), before}, // another position
        {QStringLiteral("*20[K%1] RGB Color : 0-128-255").arg(Id(2)), 128 * 256 + 255 * 65536},
    };
    for (const Case& c : cases) {
        Send(c.record);
        EXPECT_EQ(basket->Label.backColor, c.colour) << c.record.toStdString();
    }
}

TEST_F(InstructionStream, AnOvenShowsItsBasketsByPlaceAfterEachCommand) {
    clsPosition* oven = Pos(3);
    oven->SetTyp(QStringLiteral("Oven"));
    oven->SetMaxBaskets(2);
    Send(QStringLiteral("*17[T%1]Take").arg(Id(1)));
    Send(QStringLiteral("*18[P%1]Put in oven").arg(Id(3)));
    ASSERT_EQ(BasketsOn(oven).size(), 1u);
    const int index = BasketsOn(oven).front()->Index();
    EXPECT_EQ(oven->Caption(), QString::number(index).rightJustified(2, '0') + " __ __ __");
    Send(QStringLiteral("*19[T%1]Take from oven").arg(Id(3)));
    EXPECT_EQ(oven->Caption(), oven->Text() + " Empty");
}

// A take from an oven right after the unit's put there, while an older basket rides inside and
// none waits at the end: where a treatment dips into the oven without deposit, the basket just
// put only dipped and is the one taken back; elsewhere the oldest leaves, as from the oven's end.
TEST_F(InstructionStream, ATakeRightAfterAPutOnAnOvenTakesTheDippedBasketWhereATreatmentDipsThere) {
    AddTreatment(QStringLiteral("01-01"));
    gLoadingInstallation = kTrue;
    GetAllMasterBaskets().back()->SetSequence(QString(Id(1)) + Id(2) + Id(3) + QLatin1Char('*') + Id(4) + Id(5));
    gLoadingInstallation = kFalse;
    for (const int i : {3, 4}) {
        Pos(i)->SetTyp(QStringLiteral("Oven"));
        Pos(i)->SetMaxBaskets(2);
    }
    IdentifyChainsAndConveyors();
    ASSERT_EQ(gOvens.size(), 2);
    const struct {
        int oven, conveyor, away;
        bool dips;
    } cases[] = {{3, 1, 5, true}, {4, 2, 6, false}};
    for (const auto& c : cases) {
        Send(QStringLiteral("*17[T%1]Take").arg(Id(1)));
        Send(QStringLiteral("*18[P%1]Put in oven").arg(Id(c.oven)));
        ASSERT_EQ(BasketsOn(Pos(c.oven)).size(), 1u) << c.oven;
        clsBasket* riding = BasketsOn(Pos(c.oven)).front();
        Send(QStringLiteral("*20[S%1]Oven step").arg(c.conveyor));
        ASSERT_EQ(riding->PositionOrder, 1) << c.oven;
        Send(QStringLiteral("*17[T%1]Take").arg(Id(1)));
        Send(QStringLiteral("*18[P%1]Put in oven").arg(Id(c.oven)));
        clsBasket* newest = BasketsOn(Pos(c.oven)).back();
        ASSERT_NE(newest, riding) << c.oven;
        Send(QStringLiteral("*19[T%1]Take from oven").arg(Id(c.oven)));
        EXPECT_EQ(newest->Robot() == Robot(1), c.dips) << c.oven;
        EXPECT_EQ(riding->Robot() == Robot(1), !c.dips) << c.oven;
        EXPECT_EQ(BasketsOn(Pos(c.oven)).size(), 1u) << c.oven;
        Send(QStringLiteral("*18[P%1]Put").arg(Id(c.away)));
    }
}

// Each step of an oven's conveyor (numbered after the chains) moves every basket in the oven
// one place on; one kept beyond the end widens the oven, and a take before the end narrows it.
TEST_F(InstructionStream, AnOvenConveyorStepMovesItsBasketsOnePlace) {
    clsPosition* oven = Pos(3);
    oven->SetTyp(QStringLiteral("Oven"));
    oven->SetMaxBaskets(2);
    IdentifyChainsAndConveyors();
    ASSERT_TRUE(gChains.empty());
    ASSERT_EQ(gOvens.size(), 1);
    Send(QStringLiteral("*17[T%1]Take").arg(Id(1)));
    Send(QStringLiteral("*18[P%1]Put in oven").arg(Id(3)));
    ASSERT_EQ(BasketsOn(oven).size(), 1u);
    clsBasket* first = BasketsOn(oven).front();
    const QString number = QString::number(first->Index()).rightJustified(2, '0');
    struct Step {
        int order, maxBaskets, trimmer;
        const char* caption; // the oven's places, %1 the basket's number
    };
    const Step steps[] = {{1, 2, 0, "__ %1 __ __"},
                          {2, 2, 0, "__ __ %1 __"},
                          {3, 2, 0, "__ __ __ %1"},
                          {4, 3, 1, "__ __ __ __ %1"}, // kept beyond the end: one place more
                          {5, 4, 2, "__ __ __ __ __ %1"}};
    for (const Step& s : steps) {
        Send(QStringLiteral("*20[S1]Oven step"));
        EXPECT_EQ(first->PositionOrder, s.order);
        EXPECT_EQ(oven->MaxBaskets(), s.maxBaskets) << s.order;
        EXPECT_EQ(oven->OvenTrimmer, s.trimmer) << s.order;
        EXPECT_EQ(oven->Caption(), QString::fromLatin1(s.caption).arg(number)) << s.order;
    }
    EXPECT_TRUE(first->Label.visible) << "the basket at the exit is drawn";
    // A second basket comes in behind the first and goes out of sight at the next step.
    Send(QStringLiteral("*17[T%1]Take").arg(Id(1)));
    Send(QStringLiteral("*18[P%1]Put in oven").arg(Id(3)));
    clsBasket* second = BasketsOn(oven).back();
    ASSERT_NE(second, first);
    Send(QStringLiteral("*20[S1]Oven step"));
    EXPECT_EQ(second->PositionOrder, 1);
    EXPECT_FALSE(second->Label.visible);
    // The oldest leaves first.
    Send(QStringLiteral("*19[T%1]Take from oven").arg(Id(3)));
    EXPECT_EQ(first->Robot(), Robot(1));
    EXPECT_TRUE(first->Label.visible);
    EXPECT_EQ(oven->MaxBaskets(), 5);
    Send(QStringLiteral("*18[P%1]Put").arg(Id(4)));
    // A take long before the second basket reaches the end: the unit took a basket the line did
    // not know of, and the oven is narrowed by one place.
    Send(QStringLiteral("*19[T%1]Take from oven").arg(Id(3)));
    const std::vector<clsBasket*> carried = BasketsOf(Robot(1));
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_NE(carried.front(), second);
    EXPECT_EQ(second->Position(), oven);
    EXPECT_EQ(oven->MaxBaskets(), 4);
    EXPECT_EQ(oven->OvenTrimmer, 2);
    // A step of a conveyor that does not exist changes nothing.
    Send(QStringLiteral("*20[S2]Oven step"));
    EXPECT_EQ(second->PositionOrder, 1);
}

// In a simulation a code command that recodes a coded basket says so first.
TEST_F(InstructionStream, ACodeCommandOnACodedBasketWarnsInASimulation) {
    struct Case {
        bool simulation;
        int before, code;
        bool warned;
    };
    const Case cases[] = {{true, 2, 3, true}, {true, 3, 3, false}, {true, 0, 3, false}, {false, 2, 3, false}};
    for (const Case& c : cases) {
        gSimulation = c.simulation ? kTrue : kFalse;
        gLoggerRunning = c.simulation ? kFalse : kTrue;
        clsBasket* b = gBaskets().Add();
        Pos(2)->Baskets.Add(b);
        b->SetPosition(Pos(2));
        b->SetCode(c.before);
        Unit(1).code = static_cast<std::int16_t>(c.code);
        product.prompter.shown.clear();
        if (c.warned) product.prompter.ExpectBox(QStringLiteral("Basket code is already assigned!"));
        Send(QStringLiteral("*21[C%1]Code").arg(Id(2)));
        EXPECT_EQ(b->Code(), c.code);
        EXPECT_EQ(product.prompter.Saw(QStringLiteral("Basket code is already assigned!")), c.warned)
            << c.simulation << " " << c.before;
        if (c.warned) {
            EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Current basket code = 2\r\nNew Code = 3")));
        }
        gBaskets().RemoveItem(b);
    }
    gSimulation = kFalse;
    gLoggerRunning = kTrue;
}

TEST_F(InstructionStream, CountersShowTheirCellsAndAddersCountFromTheirFirstValue) {
    MainGraphic graphic;
    CounterLabelView view(&graphic);
    Send("*12[KA] k:15-16:Parts");
    ASSERT_EQ(Robot(1)->Counters.Count(), 1);
    EXPECT_EQ(shown.value("Parts"), "");
    Send("a03-15");
    EXPECT_EQ(shown.value("Parts"), "") << "cell 16 not written yet";
    Send("a02-16");
    EXPECT_EQ(shown.value("Parts"), "Parts = 23 (23)");
    clsCounter* parts = Robot(1)->Counters.Item(1);
    const CounterLabelView::Items items = view.ItemsOf(*parts);
    ASSERT_TRUE(items.label && items.text);
    EXPECT_EQ(items.label->scene(), graphic.Scene());
    EXPECT_EQ(items.text->text(), "Parts = 23 (23)");
    const int itemsBefore = static_cast<int>(graphic.Scene()->items().size());

    Send("*12[KA]k:17-18:Loads");
    Send("a03-17");
    Send("a02-18");
    EXPECT_EQ(shown.value("Loads"), "Loads 0");
    Send("a04-17");
    EXPECT_EQ(shown.value("Loads"), "Loads 1");
    EXPECT_EQ(Robot(1)->Counters.Item(2)->Control.row, 1);

    // A down-counter reaching 0 goes; the others close up at the next definition.
    Send("a00-15");
    Send("a00-16");
    EXPECT_FALSE(shown.contains("Parts"));
    EXPECT_EQ(static_cast<int>(graphic.Scene()->items().size()), itemsBefore)
        << "the Loads label came, the Parts label went";
    ASSERT_EQ(Robot(1)->Counters.Count(), 1);
    EXPECT_EQ(Robot(1)->Counters.Item(1)->Control.row, 1);
    Send("*12[K5]k:20:Fives");
    EXPECT_EQ(Robot(1)->Counters.Item(1)->Control.row, 0);
    EXPECT_EQ(Robot(1)->Counters.Item(2)->Base, 5);
    // A base below 2 or a definition without its two parts makes nothing.
    Send("*12[K1]k:20:Ones");
    Send("*12[KA]k:20");
    EXPECT_EQ(Robot(1)->Counters.Count(), 2);
}

} // namespace
} // namespace orbel::test
