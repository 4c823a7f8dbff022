// A basket followed through the units' records: taken at the loading position, put in a tank
// where its visit collects instrument values and ultrasound exposures, and taken on.
#include "RecordsFixture.h"

#include "emulator/CycleChart.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"

namespace orbel::test {
namespace {

// Adds one scripted pass of a basket and a text dump of its outcome to the records fixture. Run()
// sends the unit's records in order and checks the state between them, then returns Dump(), so two
// passes can be compared as plain strings. The thermometer and ultrasound fields have to point at
// objects on the tank before Run() is called, because it uses them without creating them.
class BasketStream : public RecordsFixture {
protected:
    // The records' state as text: every basket and alarm.
    static QString Dump() {
        QStringList lines;
        for (clsBasket* b : gBaskets().Objects()) {
            // Name, code, number of visits, position and robot, split by bars. A basket is
            // normally in one place, on a position or on a robot, so a missing one is printed as
            // an empty field instead of being dereferenced.
            lines << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(b->Name)
                         .arg(b->Code())
                         .arg(b->Visits().Count())
                         .arg(b->Position() ? b->Position()->Text() : QString())
                         .arg(b->Robot() ? b->Robot()->Text() : QString());
            // Visits are numbered from 1 up to and including Count(). The residence is a duration,
            // so it comes out the same in a later pass although the clock has moved on.
            for (int i = 1; i <= b->Visits().Count(); ++i) {
                clsVisit* v = b->Visits().Item(i);
                lines << QStringLiteral(" %1 %2").arg(v->Post()->Text()).arg(v->Residence());
            }
        }
        for (clsAlarm* a : gAlarms().Objects())
            lines << QStringLiteral("%1|%2|%3|%4")
                         .arg(a->Typ)
                         .arg(a->Description)
                         .arg(a->Resetted())
                         .arg(a->Name);
        return lines.join('\n');
    }

    // One pass of the basket; the visit at "02 Tank" is checked before the basket moves on.
    QString Run() {
        clsPosition* tank = Pos(2);
        OutputBase* out = Unit(1).Output(5);
        // The code is given before the take, because the basket appears with that record and gets
        // its code then. It is set again here for each pass, so a second pass does not depend on
        // what the first one left in the unit.
        Unit(1).CodeNumber = 2;
        Unit(1).CodeKnown = true;

        Send(QStringLiteral("*17[T%1]Take from 01 Loading").arg(Id(1)));
        EXPECT_EQ(BasketsOf(Robot(1)).size(), 1u);
        Seconds(20);
        Send(QStringLiteral("*18[P%1]Put Basket on 02 Tank").arg(Id(2)));
        const std::vector<clsBasket*> there = BasketsOn(tank);
        EXPECT_EQ(there.size(), 1u);
        EXPECT_TRUE(BasketsOf(Robot(1)).empty());
        // front() on an empty vector is undefined, so a failed put ends the pass here. The empty
        // text then makes the caller's check on the first dump, or its comparison with the second,
        // fail as well.
        if (there.size() != 1) return {};
        clsBasket* basket = there.front();
        clsVisit* visit = basket->Visits().Last();
        EXPECT_EQ(visit->Post(), tank);
        // Zero marks a visit that has no exit yet. The same visit is checked again after the take,
        // when it has to be non-zero.
        EXPECT_EQ(visit->Exited(), 0.0) << "the visit is open";
        EXPECT_EQ(BasketsAtPositionOf(thermometer), std::vector<clsVisit*>{visit});

        // The values go to whatever visits the thermometer currently finds at its position, the
        // one just checked. Three values give a minimum of 10, a maximum of 30 and an average of
        // (10 + 20 + 30) / 3 = 20.
        for (double value : {10.0, 20.0, 30.0})
            for (clsVisit* v : BasketsAtPositionOf(thermometer))
                v->NewValue(*thermometer, value);
        // Two switched-on periods of 7 and 8 seconds, with 5 seconds off before each. The lengths
        // differ so that a swapped order or a merged exposure shows up in the items checked below.
        for (int i = 0; i < 2; ++i) {
            Seconds(5);
            out->SetValue(true);
            Seconds(7 + i);
            out->SetValue(false);
        }
        Seconds(30);
        Send(QStringLiteral("*14[T%1]Take from 02 Tank").arg(Id(2)));
        EXPECT_EQ(basket->Robot(), Robot(1));
        EXPECT_TRUE(BasketsOn(tank).empty());
        EXPECT_NE(visit->Exited(), 0.0) << "the visit closed when the basket left";
        // The Seconds() calls between the two records add up to 5 + 7 + 5 + 8 + 30 = 55; the last
        // hundredth comes on top of them.
        EXPECT_NEAR(visit->Residence(), 55.01, 1e-9) << "from the put's record to the take's";
        EXPECT_EQ(visit->Variables().size(), 1u);
        if (visit->Variables().size() == 1) {
            const clsVisit::ValueStats& s = visit->Variables().front();
            EXPECT_EQ(s.min, 10.0);
            EXPECT_EQ(s.max, 30.0);
            EXPECT_EQ(s.Average(), 20.0);
        }
        // The exposures are searched by accessory and not taken by index, so the check does not
        // rely on the ultrasound being the first or only one recorded.
        const auto exposure =
            std::find_if(visit->Exposures().begin(), visit->Exposures().end(),
                         [&](const clsVisit::Exposure& e) { return e.accessory.get() == ultrasound; });
        EXPECT_NE(exposure, visit->Exposures().end());
        if (exposure != visit->Exposures().end()) {
            EXPECT_EQ(exposure->items.size(), 2);
            // The two items are read by index below, so a wrong count leaves the pass before that.
            if (exposure->items.size() != 2) return {};
            EXPECT_NEAR(exposure->items[0], 7, 1e-9);
            EXPECT_NEAR(exposure->items[1], 8, 1e-9);
        }
        Seconds(15);
        Send(QStringLiteral("*15[P%1]Put Basket on 03 Tank").arg(Id(3)));
        EXPECT_EQ(basket->Position(), Pos(3));
        return Dump();
    }
    clsInstrument* thermometer = nullptr;
    clsAccessory* ultrasound = nullptr;
};

TEST_F(BasketStream, TheUnitsRecordsCarryABasketThroughATankWithItsValuesAndExposures) {
    BuildLine(1, 6);
    StartReading();
    AddTreatment(QStringLiteral("01-03"));
    clsPosition* tank = Pos(2);
    thermometer = Add<clsInstrument>(tank, clsInstrument::kClassName, QString());
    thermometer->ReportValues = true;
    ultrasound = Add<clsAccessory>(tank, clsAccessory::kClassName, QStringLiteral("Ultrasound"));
    ultrasound->ReportValues = true;
    // Run() switches this same output, and the connection is what turns its on and off times into
    // exposures of the ultrasound. Without it there is nothing to measure, so a failure stops the
    // test.
    ASSERT_TRUE(Unit(1).Output(5)->ConnectTo(ultrasound, false));
    Unit(1).Output(5)->Action = io::Activation;

    const QString first = Run();
    ASSERT_FALSE(first.isEmpty());
    // Code 2 followed by two visits, the ones at 02 Tank and 03 Tank. The loading position adds
    // none, since the basket is made by the take there.
    EXPECT_TRUE(first.contains(QStringLiteral("|2|2|"))) << first.toStdString();
    // A second run from the same start writes the same records.
    gBaskets().Remove();
    // The dump prints basket names, so numbering has to start over for the second basket to be
    // named like the first. The alarms and the robot's previous exit are dealt with for the same
    // reason: they would carry state from one pass into the next.
    gBaskets().ResetCounter();
    SaveAlarms(true);
    Robot(1)->PreviousExit = 0;
    EXPECT_EQ(Run(), first);
}

// A line of more than 68 positions has IDs among the bytes 0x80 to 0x9F of Windows-1252 ("‚"
// is position 70's). A unit sends those bytes; an emulated unit hands its record over as
// text. Either way the basket is put where the record says.
TEST_F(BasketStream, PositionIdsBeyondLatin1ReachTheirPositions) {
    BuildLine(1, 80);
    StartReading();
    AddTreatment(QStringLiteral("01-03"));
    const QChar id = Id(70);
    // Byte 0x82 stands for U+201A in Windows-1252, which does not fit in Latin-1. With an ID up to
    // 0xFF both passes could succeed without touching the conversion under test.
    ASSERT_GT(id.unicode(), 0xFF) << "the ID is one of Windows-1252's own characters";
    for (const bool emulated : {false, true}) {
        SCOPED_TRACE(emulated ? "emulated unit" : "serial link");
        // The basket of the serial pass still stands on position 70; left there, it would spoil
        // the count of one in the emulated pass.
        gBaskets().Remove();
        Unit(1).CodeNumber = 2;
        Unit(1).CodeKnown = true;
        Send(QStringLiteral("*17[T%1]Take from 01 Loading").arg(Id(1)));
        ASSERT_EQ(BasketsOf(Robot(1)).size(), 1u);
        const QString put = QStringLiteral("*18[P%1]Put Basket").arg(id);
        if (emulated) {
            // The buffer is given the complete frame, so the start character 2 and the closing
            // carriage return are added by hand. The ticks afterwards give the reading side time
            // to take the record up.
            buffer.AddToBuffer(QChar(2) + put + QLatin1Char('\r'), 1);
            Ticks(10);
        } else {
            Send(put);
        }
        EXPECT_TRUE(BasketsOf(Robot(1)).empty());
        EXPECT_EQ(BasketsOn(Pos(70)).size(), 1u);
    }
}

TEST_F(BasketStream, APutOnAFullPositionRaisesOnePositionAlarmAndDropsTheBasketWhileLogging) {
    BuildLine(1, 6);
    gTrapErrors = kTrue; // a delivered run
    clsPosition* tank = Pos(3);
    tank->SetMaxBaskets(1);
    // The first basket fills the position's single place; the second is refused, raises the alarm
    // and is removed, which leaves one basket and one alarm.
    for (int i = 0; i < 2; ++i) {
        clsBasket* b = gBaskets().Add();
        // The link between robot and basket has two sides, the robot's list and the basket's own
        // robot, and both are set before the hand-over.
        Robot(1)->Baskets.Add(b);
        b->SetRobot(Robot(1));
        AssignBaskets(*Robot(1), tank, false, false);
    }
    EXPECT_EQ(BasketsOn(tank).size(), 1u);
    EXPECT_EQ(gBaskets().Count(), 1) << "the refused basket left the line";
    ASSERT_EQ(gAlarms().Count(), 1);
    clsAlarm* a = gAlarms().Item(1);
    EXPECT_EQ(a->Typ, 7);
    EXPECT_EQ(a->Object.get(), tank);
    EXPECT_EQ(a->Description, QStringLiteral("The maximum number of baskets has been reached\r\nPosition: ") +
                                  tank->Text() + QStringLiteral("\r\nMax Baskets: 1"));
    EXPECT_EQ(tank->NodeImage(), QStringLiteral("SqGreen_Red"));
}

TEST_F(BasketStream, HandOverShowsItsMovesAndTimesTheUnloadings) {
    BuildLine(1, 6);
    clsPosition* tank = Pos(3);
    tank->SetMaxBaskets(2);
    clsBasket* a = PlaceNewBasket(*Robot(1), tank);
    clsBasket* b = PlaceNewBasket(*Robot(1), tank);
    ASSERT_EQ(BasketsOn(tank).size(), 2u);
    // With the fourth argument true the basket is taken from the position; the calls with false
    // further down put baskets there. The image after this take still differs from the empty one,
    // as the second basket remains.
    AssignBasket(*Robot(1), a, tank, true, false);
    EXPECT_EQ(tank->NodeImage(), QStringLiteral("SqGreen_Green"));
    AssignBasket(*Robot(1), b, tank, true, false);
    EXPECT_EQ(tank->NodeImage(), QStringLiteral("SqGreen"));
    EXPECT_EQ(Robot(1)->NodeImage(), QStringLiteral("RobotRunBask"));

    // A chain step's take leaves the basket off the robot.
    clsBasket* c = PlaceNewBasket(*Robot(1), tank);
    Robot(1)->Baskets.Clear();
    AssignBasket(*Robot(1), c, tank, true, true);
    EXPECT_EQ(c->Robot(), nullptr);

    // Simulated time is scaled by this factor when unloadings are timed: 90 seconds between the
    // two puts, divided by 0.5, give the difference of 180 checked at the end.
    gSimFactor = 0.5;
    Seconds(1);
    clsPosition* unloading = Pos(6);
    unloading->SetMaxBaskets(5);
    Robot(1)->Baskets.Clear();
    Robot(1)->Baskets.Add(a);
    // The first unloading supplies the moment from which the second one's difference is measured.
    AssignBaskets(*Robot(1), unloading, false, false);
    Seconds(90);
    Robot(1)->Baskets.Add(b);
    AssignBaskets(*Robot(1), unloading, false, false);
    EXPECT_EQ(b->Difference, 180.0);
}

// Commands that find no basket where one is expected make one; a full loading position takes
// no new basket.
TEST_F(BasketStream, CommandsWithoutTheExpectedBasketMakeOne) {
    BuildLine(1, 6);
    StartReading();
    Send(QStringLiteral("*20[T%1]Take from 03 Tank").arg(Id(3)));
    ASSERT_EQ(BasketsOf(Robot(1)).size(), 1u) << "a take at an empty tank finds a basket there";
    EXPECT_TRUE(BasketsOn(Pos(3)).empty());
    Send(QStringLiteral("*21[P%1]Put").arg(Id(4)));
    EXPECT_EQ(BasketsOn(Pos(4)).size(), 1u);
    Send(QStringLiteral("*22[P%1]Put").arg(Id(5)));
    EXPECT_EQ(BasketsOn(Pos(5)).size(), 1u) << "a put with nothing carried makes the basket on the robot";
    // The take at 03 made the first basket, which the put at 04 only moved. The put at 05 made the
    // second.
    EXPECT_EQ(gBaskets().Count(), 2);

    Pos(1)->SetMaxBaskets(1);
    Send(QStringLiteral("*23[L%1]Load").arg(Id(1)));
    Send(QStringLiteral("*23[L%1]Load").arg(Id(1)));
    EXPECT_EQ(BasketsOn(Pos(1)).size(), 1u) << "a loading position at its maximum takes no more";
    Send(QStringLiteral("*24[V%1]Remove").arg(Id(5)));
    EXPECT_TRUE(BasketsOn(Pos(5)).empty());
    // The first load brought the count to three and the second added nothing. Removing the basket
    // at 05 brings it back to two, now at 04 and 01.
    EXPECT_EQ(gBaskets().Count(), 2);
    // Neither an unknown command letter nor an ID that is not on the line may create or remove a
    // basket.
    Send(QStringLiteral("*25[Q%1]Unknown").arg(Id(4)));
    Send(QStringLiteral("*26[T~]Unknown position"));
    EXPECT_EQ(gBaskets().Count(), 2);
}

TEST_F(BasketStream, TwoDigitConveyorNumbersReachTheStepCommand) {
    BuildLine(1, 6);
    StartReading();
    Send(QStringLiteral("*05[S12]Step conveyor"));
    Send(QStringLiteral("*05[S3]Step chain"));
    EXPECT_EQ(basketEffects.steps, (QList<int>{12, 3}));
    const BracketCommand c = ParseBracketCommand(QStringLiteral("*05[S12]Step"));
    EXPECT_EQ(c.letter, QLatin1Char('S'));
    EXPECT_EQ(c.parameter, QStringLiteral("12"));
    // Counting from 0, the bracket opens at index 3, S is at 4, the digits at 5 and 6 and the
    // closing bracket at 7, so the text begins at 8. A one-digit parameter puts it one place
    // earlier.
    EXPECT_EQ(c.textStart, 8);
    EXPECT_TRUE(ParseBracketCommand(QStringLiteral("*05[T12]x")).letter.isNull())
        << "only S takes two digits";
}

// After a put the position names its baskets when it holds more than one; with one it shows
// its ID when the line marks positions with them, else nothing.
TEST_F(BasketStream, APutCaptionsThePositionWithItsBaskets) {
    BuildLine(1, 6);
    StartReading();
    const VBool marked = gMarkPositionsWithID;
    // The rows build on each other, so their order matters: baskets 1, 3 and 4 end up on position
    // 3 and basket 2 on position 4. The captions list basket numbers and not codes, and the last
    // basket, which has no code, adds an empty entry after the comma.
    const struct {
        int position;
        bool mark;
        int code;            // the carried basket's code, 0 none
        const char* caption; // "ID": the position's shown ID
    } puts[] = {
        {3, false, 4, ""},
        {4, true, 5, "ID"},
        {3, true, 6, "Baskets\r\n1, 3"},
        {3, false, 0, "Baskets\r\n1, 3, "},
    };
    for (const auto& p : puts) {
        clsPosition* tank = Pos(p.position);
        tank->SetMaxBaskets(3);
        gMarkPositionsWithID = p.mark ? kTrue : kFalse;
        clsBasket* carried = gBaskets().Add();
        carried->SetRobot(Robot(1));
        Robot(1)->Baskets.Add(carried);
        if (p.code != 0) carried->SetCode(p.code);
        Send(QStringLiteral("*18[P%1]Put").arg(Id(p.position)));
        const QString caption = QString::fromLatin1(p.caption);
        // The position keeps the stored form of its ID while the caption shows the display form,
        // so the expected text goes through the same dictionary.
        const QString expected = caption == QStringLiteral("ID")
                                     ? QString(gPositionIdDictionaries.Shown(tank->ID.at(0)))
                                     : caption;
        EXPECT_EQ(tank->Caption(), expected) << p.caption;
    }
    gMarkPositionsWithID = marked;
}

// In cycle mode the chart gets the first robot's take at a loading position and its put at an
// unloading one, with the basket's number and code; other hand-overs and other modes give it
// nothing.
TEST_F(BasketStream, TheCycleChartGetsTakesAtLoadingsAndPutsAtUnloadings) {
    BuildLine(1, 6);
    StartReading();
    QStringList drawn;
    // A copy of the hooks, put back at the end. The replacement captures the local list by
    // reference, so it must not stay installed once this test has returned.
    const CycleChartHooks hooks = gCycleChartHooks();
    gCycleChartHooks().draw = [&drawn](int robot, QChar from, QChar to, const QString& basket, int, bool) {
        drawn << QStringLiteral("%1 %2 %3 %4")
                     .arg(robot)
                     .arg(from.isNull() ? QChar('-') : from)
                     .arg(to.isNull() ? QChar('-') : to)
                     .arg(basket);
    };
    const VBool trap = gTrapErrors, cycle = gCycleMode, emulator = gEmulatorMode, simulation = gSimulation;
    gTrapErrors = kFalse; // a source run
    gEmulatorMode = kFalse;
    gSimulation = kTrue;
    Pos(1)->Loading = true;
    Pos(6)->Unloading = true;
    Unit(1).CodeNumber = 2;
    Unit(1).CodeKnown = true;
    // One basket goes through all the steps in order. In cycle mode the moves at position 3 draw
    // nothing, as it is neither loading nor unloading. The last put is at the unloading position
    // again but outside cycle mode, which shows that the mode alone can silence the chart. "01-02"
    // is basket 1 with code 2.
    const struct {
        bool cycleMode;
        QChar command;
        int position;
        const char* drawn; // nullptr: nothing
    } steps[] = {
        {true, 'T', 1, "1 %1 - 01-02"}, {true, 'P', 3, nullptr},  {true, 'T', 3, nullptr},
        {true, 'P', 6, "1 - %1 01-02"}, {false, 'T', 6, nullptr}, {false, 'P', 6, nullptr},
    };
    for (const auto& c : steps) {
        gCycleMode = c.cycleMode ? kTrue : kFalse;
        drawn.clear();
        Send(QStringLiteral("*17[%1%2]Move").arg(c.command).arg(Id(c.position)));
        const QStringList expected =
            c.drawn ? QStringList{QString::fromLatin1(c.drawn).arg(Id(c.position))} : QStringList();
        EXPECT_EQ(drawn, expected) << c.command.toLatin1() << c.position;
    }
    gCycleChartHooks() = hooks;
    gTrapErrors = trap;
    gCycleMode = cycle;
    gEmulatorMode = emulator;
    gSimulation = simulation;
}

TEST_F(BasketStream, BracketPositionsFollowTheLineAsItIsOrderedAgain) {
    BuildLine(1, 6);
    // Collected before the line is rearranged, so an index in the table means the same object
    // whatever IDs the rows give it.
    std::vector<clsPosition*> positions;
    for (int i = 1; i <= 6; ++i)
        positions.push_back(Pos(i));
    // Stored and shown IDs, then IDs whose codes share their low byte ("A" and U+0141).
    const QChar lowA(0x0141);
    const QChar inverted(0x00BF); // stored form of a shown small letter
    const QChar shown = gPositionIdDictionaries.Shown(inverted);
    // If the shown form were missing or equal to the stored one, the rows that tell them apart
    // would prove nothing.
    ASSERT_FALSE(shown.isNull());
    ASSERT_NE(shown, inverted);
    // An ID stored exactly as asked wins over one that merely looks the same when shown: with both
    // on the line the answer is index 2, and with the stored form alone it is index 1. "A" is 0x41
    // and shares that low byte with U+0141, so comparing bytes would mix them up. The table reads
    // gASSP before the loop overwrites it.
    const struct {
        QString ids; // the line's IDs in order, one per position
        QString asked;
        int expected; // index in positions, -1 none
    } cases[] = {
        {gASSP.left(6), gASSP.mid(2, 1), 2},
        {QStringLiteral("12") + shown + QStringLiteral("456"), QString(shown), 2},
        {QStringLiteral("12") + inverted + QStringLiteral("456"), QString(shown), 2},
        {QStringLiteral("1") + inverted + shown + QStringLiteral("456"), QString(shown), 2},
        {QStringLiteral("1") + inverted + QStringLiteral("3456"), QString(shown), 1},
        {gASSP.left(6), QStringLiteral("~"), -1},
        {gASSP.left(6), QString(), -1},
        {QStringLiteral("1234A") + lowA, QStringLiteral("A"), 4},
        {QStringLiteral("1234A") + lowA, QString(lowA), 5},
        {QString(lowA) + QStringLiteral("A2345"), QStringLiteral("A"), 1},
        {QString(lowA) + QStringLiteral("A2345"), QString(lowA), 0},
        {QStringLiteral("54321A"), QStringLiteral("A"), 5},
        {QStringLiteral("54321A"), QString(lowA), -1},
        {QStringLiteral("54321"), QStringLiteral("A"), -1},
    };
    const QString lineIds = gASSP;
    for (const auto& c : cases) {
        // The keyed collection and the string of IDs are rewritten together so that both describe
        // the same line. A row with five IDs leaves the sixth position off it. "A" moves from
        // index 4 to 1 to 5 between rows, so an answer remembered from an earlier order would
        // fail.
        gLinePositions.Clear();
        for (qsizetype k = 0; k < c.ids.size(); ++k)
            gLinePositions.Add(QString(c.ids.at(k)), positions[static_cast<std::size_t>(k)]);
        gASSP = c.ids;
        clsPosition* expected = c.expected < 0 ? nullptr : positions[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(DecodeBracketPosition(c.asked), expected) << qPrintable(c.ids + QLatin1Char('/') + c.asked);
        const QString record = QStringLiteral("*01[T") + (c.asked.isEmpty() ? QStringLiteral("x") : c.asked) +
                               QStringLiteral("]Take");
        // An empty ID cannot be written into a bracket command, so that row tests the direct
        // lookup alone.
        if (!c.asked.isEmpty()) {
            EXPECT_EQ(BracketCommandPosition(record), expected) << qPrintable(record);
        }
    }
    // Cut-off or malformed records have to give no position, even though "1" follows the letter in
    // both.
    EXPECT_EQ(BracketCommandPosition(QStringLiteral("*01[T")), nullptr) << "no command";
    EXPECT_EQ(BracketCommandPosition(QStringLiteral("*01 T1]Take")), nullptr) << "no bracket";
    // The loop leaves the IDs of its last row in this global, so the saved ones are put back.
    gASSP = lineIds;
}

} // namespace
} // namespace orbel::test
