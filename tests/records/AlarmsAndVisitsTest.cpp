// The alarm service's tables, residence alarms at a visit's exit, the numbering of coded
// baskets and the residence shown on a basket's label.
#include "RecordsFixture.h"

#include "editors/GraphicShapes.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/QuickTextItem.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPanel.h"
#include "platform/TextFile.h"
#include "records/windows/BasketLabelView.h"

#include "shell/Folders.h"
#include <QGraphicsRectItem>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSimpleTextItem>

#include <QFile>

namespace orbel::test {
namespace {

using AlarmService = RecordsFixture;

// Five calls come before the reset and three of them create an alarm: the first, the one of type 8
// and the one on Pos(3). The other two hand back the existing pointer. The count and the list of
// sounds both stop at three, so finding an alarm again is silent.
TEST_F(AlarmService, RaisingFindsTheActiveAlarmByObjectTypeAndDescriptionPrefix) {
    BuildLine(1, 6);
    clsPosition* tank = Pos(2);
    clsAlarm* first = RaiseAlarm(tank, 7, QStringLiteral("Full [Code=3]"), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name, tank->Text());
    EXPECT_EQ(RaiseAlarm(tank, 7, QStringLiteral("Full [Code=3]"), nullptr), first);
    // The text passed in is matched as the start of the stored description, so "Full" finds "Full
    // [Code=3]". The next two calls use the same "Full", which leaves the type or the object as
    // the reason they get another alarm.
    EXPECT_EQ(RaiseAlarm(tank, 7, QStringLiteral("Full"), nullptr), first) << "a prefix finds it too";
    EXPECT_NE(RaiseAlarm(tank, 8, QStringLiteral("Full"), nullptr), first) << "another type is another alarm";
    EXPECT_NE(RaiseAlarm(Pos(3), 7, QStringLiteral("Full"), nullptr), first);
    EXPECT_EQ(sounds, (QStringList{"trigger", "trigger", "trigger"}));
    EXPECT_EQ(gAlarms().Count(), 3);

    // A reset alarm is found no more; a reset is final.
    first->SetResetted(true);
    const QDateTime resetAt = first->ResettedDate;
    // The clock has to move between the two resets. At the same time, a rewritten ResettedDate
    // would equal the old one and the comparison would prove nothing.
    Seconds(5);
    first->SetResetted(true);
    EXPECT_EQ(first->ResettedDate, resetAt);
    EXPECT_NE(RaiseAlarm(tank, 7, QStringLiteral("Full"), nullptr), first);
}

// A row sets all four switches itself, so it does not lean on the row before. Logger or simulation
// must run for an alarm to exist, and type 2 also needs the maintenance alarms. The audible switch
// leaves the alarm in place and takes away its sound.
TEST_F(AlarmService, TheSettingsAndTheRunningModeDecideWhetherAnAlarmIsRaisedAndHeard) {
    BuildLine(1, 6);
    struct Case {
        const char* what;
        VBool logger, simulation, maintenance;
        bool heard;
        int type;
        bool raised;
    };
    const Case cases[] = {
        {"type 10 stands reset with both sounds", kTrue, kFalse, kTrue, true, 10, true},
        {"type 2 without maintenance alarms", kTrue, kFalse, kFalse, true, 2, false},
        {"type 2 with them", kTrue, kFalse, kTrue, true, 2, true},
        {"silent without Audible Alarms", kTrue, kFalse, kTrue, false, 7, true},
        {"nothing while neither Logger nor simulation runs", kFalse, kFalse, kTrue, true, 7, false},
        {"a simulation raises", kFalse, kTrue, kTrue, true, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the alarm list. Without this the last row would find the type 7 alarm that the
        // silent row raised on the same tank with the same text, and the count could pass 1.
        SaveAlarms(true);
        sounds.clear();
        gLoggerRunning = c.logger;
        gSimulation = c.simulation;
        gGenerateMaintenanceAlarms = c.maintenance;
        audible = c.heard;
        clsAlarm* a = RaiseAlarm(Pos(2), c.type, QStringLiteral("x"), nullptr);
        EXPECT_EQ(a != nullptr, c.raised);
        EXPECT_EQ(gAlarms().Count(), c.raised ? 1 : 0);
        // A refused alarm comes back as null, so the rows that raise nothing end here, before the
        // pointer is used.
        if (!a) continue;
        if (c.type == 10) {
            EXPECT_TRUE(a->Resetted());
            // The list comparison fixes the order too: the reset sound comes before the trigger
            // sound.
            EXPECT_EQ(sounds, (QStringList{"reset", "trigger"}));
        } else {
            EXPECT_FALSE(a->Resetted());
            EXPECT_EQ(sounds, c.heard ? QStringList{"trigger"} : QStringList{});
        }
    }
    // The last row leaves the simulation switched on, and the flag is a global that outlives this
    // function.
    gSimulation = kFalse;
}

TEST_F(AlarmService, AnAlarmBelowAPositionReachesItsCodedBasketsWithOneSuffixPerCode) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("01-09"));
    clsPosition* tank = Pos(2);
    tank->SetMaxBaskets(3);
    auto* thermometer = Add<clsInstrument>(tank, clsInstrument::kClassName, QString());
    // The upper limits are kept per basket code: 60 for code 3 and 70 for code 7. The alarm text
    // takes its numbers and the unit from here.
    thermometer->Amax(3) = 60;
    thermometer->Amax(7) = 70;
    thermometer->Unit = QStringLiteral("C");
    std::vector<clsBasket*> baskets;
    // Code 7 appears twice to show that the suffix is written once per code and not once per
    // basket.
    for (int code : {3, 7, 7, 0}) {
        clsBasket* b = gBaskets().Add();
        b->SetCode(code);
        AddToBasketsCount(*tank, *b);
        baskets.push_back(b);
    }
    // The 3 is the alarm type and has nothing to do with basket code 3. The caller gives the bare
    // text, and RaiseAlarm appends " [ > 60 C Code=3]" and " [ > 70 C Code=7]" from the codes of
    // the baskets in the tank above the thermometer.
    clsAlarm* a = RaiseAlarm(thermometer, 3, QStringLiteral("Too hot"), nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Description, QStringLiteral("Too hot [ > 60 C Code=3] [ > 70 C Code=7]"));
    // The first three baskets carry a code other than 0. They hold the alarm, are marked with a
    // remark and turn light red.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(baskets[static_cast<std::size_t>(i)]->Alarms.Contains(a));
        EXPECT_TRUE(baskets[static_cast<std::size_t>(i)]->Remark());
        EXPECT_EQ(baskets[static_cast<std::size_t>(i)]->Label.backColor, BasketLabel::kLightRed);
    }
    EXPECT_FALSE(baskets[3]->Alarms.Contains(a)) << "code 0 takes no alarm";

    // Below the control panel no basket is concerned.
    ModelObject* panel = FirstNodeOfClass(clsPanel::kClassName);
    ASSERT_NE(panel, nullptr);
    clsAlarm* onPanel = RaiseAlarm(panel, 0, QStringLiteral("Panel"), nullptr);
    ASSERT_NE(onPanel, nullptr);
    for (clsBasket* b : baskets)
        EXPECT_FALSE(b->Alarms.Contains(onPanel));

    // Dropping the alarms frees the baskets of them.
    SaveAlarmsNotInBaskets();
    EXPECT_EQ(gAlarms().Count(), 1) << "the panel's alarm, held by no basket, is written and dropped";
    SaveAlarms(true);
    EXPECT_EQ(baskets[0]->Alarms.Count(), 0);
}

using Visits = RecordsFixture;

// The stay is judged when the basket leaves the tank, and the limit is strict: 125 s of 300 s
// raises an alarm, 300 s of 300 s does not.
TEST_F(Visits, AShortStayRaisesAResetMinimumResidenceAlarmUnlessExcused) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("01-03"));
    gTrapErrors = kTrue;
    struct Case {
        const char* what;
        int code, stay;
        bool liftout, alarm;
    };
    const Case cases[] = {
        {"125 s of 300 s", 2, 125, false, true},
        {"exactly the limit", 2, 300, false, false},
        {"an external liftout below", 2, 125, true, false},
        {"code 0", 0, 125, false, false},
    };
    int positionIndex = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveAlarms(true);
        // The rows use Pos(2) to Pos(5) in turn. The liftout added to Pos(4) in the third row
        // therefore cannot excuse the row after it.
        clsPosition* tank = Pos(positionIndex++);
        tank->SetCodeMin(2, 300);
        if (c.liftout) Add<clsAccessory>(tank, clsAccessory::kClassName, QStringLiteral("External Liftout"));
        // Moves the clock before the basket enters, because a visit entered at zero has no
        // residence to hold against the minimum.
        Seconds(1);
        clsBasket* b = gBaskets().Add();
        b->SetCode(c.code);
        AddToBasketsCount(*tank, *b);
        Seconds(c.stay);
        // Handing the basket to the robot ends its stay. The alarm still belongs to the tank it
        // left, as the check on Object below shows.
        AssignBasket(*Robot(1), b, tank, true, false);
        std::vector<clsAlarm*> tens;
        // Picks out type 10, so an alarm of another type would not change the result.
        for (clsAlarm* a : gAlarms().Objects())
            if (a->Typ == 10) tens.push_back(a);
        ASSERT_EQ(tens.size(), c.alarm ? 1u : 0u);
        if (!c.alarm) continue;
        EXPECT_TRUE(tens[0]->Resetted());
        EXPECT_EQ(tens[0]->Object.get(), tank);
        const QString d = tens[0]->Description;
        // 125 s is 2 * 60 + 5 and reads 02:05; the minimum of 300 s reads 05:00.
        EXPECT_TRUE(
            d.startsWith(b->Name + QStringLiteral(": 02:05 (Less than 05:00 in ") + tank->Text() + ")"))
            << d.toStdString();
    }
}

// The stay is looked at after 60, 90 and 120 s and ends at 125 s. At 60 s there is no alarm, at 90
// s one of type 9 appears, at 120 s its text is rewritten to 02:00, and the exit writes 02:05 and
// resets it. The pointer taken at 90 s is read to the end, so the updates must keep the same
// object.
TEST_F(Visits, AnOverstayKeepsOneMaximumResidenceAlarmUntilTheBasketLeaves) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("01-03"));
    clsPosition* tank = Pos(2);
    tank->SetCodeMax(2, 60);
    Seconds(1);
    clsBasket* b = gBaskets().Add();
    b->SetCode(2);
    AddToBasketsCount(*tank, *b);
    Seconds(60);
    CheckAllBasketsResidence();
    EXPECT_EQ(gAlarms().Count(), 0) << "exactly the limit is no overstay";
    Seconds(30);
    CheckAllBasketsResidence();
    ASSERT_EQ(gAlarms().Count(), 1);
    clsAlarm* a = gAlarms().Item(1);
    EXPECT_EQ(a->Typ, 9);
    EXPECT_FALSE(a->Resetted());
    Seconds(30);
    CheckAllBasketsResidence();
    EXPECT_EQ(gAlarms().Count(), 1);
    EXPECT_TRUE(a->Description.startsWith(b->Name + QStringLiteral(": 02:00 (Exceeding 01:00 in ")))
        << a->Description.toStdString();
    Seconds(5);
    AssignBasket(*Robot(1), b, tank, true, false);
    EXPECT_EQ(gAlarms().Count(), 1) << "the exit updates the same alarm";
    EXPECT_TRUE(a->Resetted());
    EXPECT_TRUE(a->Description.startsWith(b->Name + QStringLiteral(": 02:05 (Exceeding 01:00 in ")))
        << a->Description.toStdString();
}

// An accessory that reports values, switched on and off during a stay: each on-period is an
// exposure of the open visit, and the look follows the switch (tree image, label filled with
// the activation colour in a border, its own look back when off). In alarm state (types 6, 21
// and 22 on the accessory) its exposures do not count: the list is emptied when the alarm
// comes and stays empty at the exit; the alarm's reset ends the alarm state.
TEST_F(Visits, ExposuresCountOnPeriodsAndNothingOfAnAccessoryInAlarm) {
    // Counted from the first switch-on, the accessory goes off at 10 s, on again at 13 s, the
    // alarm comes at 17 s and the basket leaves at 20 s. Without an alarm that gives exposures of
    // 10 and 4 + 3 = 7 s; the second is closed by the exit while the switch is still on.
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("01-03"));
    struct Case {
        const char* what;
        int alarmType; // 0: none
        std::vector<double> exposures;
    };
    const Case cases[] = {
        {"no alarm", 0, {10, 7}},
        {"a blocked ultrasound", 6, {}},
        {"type 21", 21, {}},
        {"type 22", 22, {}},
    };
    int positionIndex = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsPosition* tank = Pos(positionIndex++);
        auto* a = Add<clsAccessory>(tank, clsAccessory::kClassName, QStringLiteral("Ultrasound"));
        a->ReportValues = true;
        a->ActivatedColor = 0x00FF00;
        GraphicControl* label = a->Control();
        ASSERT_NE(label, nullptr);
        // The label's own look is noted before the first switch-on, since activation overwrites
        // these three values and switching off must bring them back.
        const std::int32_t ownColor = label->BackColor;
        const int ownBack = label->BackStyle, ownBorder = label->BorderStyle;
        Seconds(1);
        clsBasket* b = gBaskets().Add();
        b->SetCode(2);
        AddToBasketsCount(*tank, *b);
        // The pointer is taken now and read again after the basket has gone to the robot, so the
        // exposures checked at the end are those of the stay in the tank.
        clsVisit* visit = b->Visits().Last();
        ASSERT_NE(visit, nullptr);
        a->SetValue(true);
        EXPECT_EQ(a->NodeImage(), QStringLiteral("SqCyan_Green"));
        EXPECT_EQ(label->BackColor, 0x00FF00);
        EXPECT_EQ(label->BackStyle, 1);
        EXPECT_EQ(label->BorderStyle, 1);
        Seconds(10);
        a->SetValue(false);
        EXPECT_EQ(a->NodeImage(), QStringLiteral("SqCyan_Red"));
        EXPECT_EQ(label->BackColor, ownColor);
        EXPECT_EQ(label->BackStyle, ownBack);
        EXPECT_EQ(label->BorderStyle, ownBorder);
        Seconds(3);
        a->SetValue(true);
        Seconds(4);
        clsAlarm* alarm = c.alarmType ? RaiseAlarm(a, c.alarmType, QStringLiteral("Blocked"), nullptr) : nullptr;
        if (c.alarmType) {
            ASSERT_NE(alarm, nullptr);
            EXPECT_TRUE(a->AlarmState());
            // The accessory's entry stays in the visit and just its items are emptied. The size is
            // asserted first because the next line indexes the entry.
            ASSERT_EQ(visit->Exposures().size(), 1u);
            EXPECT_TRUE(visit->Exposures()[0].items.isEmpty()) << "the alarm empties the list at once";
        }
        Seconds(3);
        AssignBasket(*Robot(1), b, tank, true, false);
        ASSERT_EQ(visit->Exposures().size(), 1u);
        std::vector<double> got(visit->Exposures()[0].items.begin(), visit->Exposures()[0].items.end());
        EXPECT_EQ(got, c.exposures);
        if (alarm) {
            alarm->SetResetted(true);
            EXPECT_FALSE(a->AlarmState()) << "the reset ends the alarm state";
        }
        a->SetValue(false);
    }
}

using Baskets = RecordsFixture;

TEST_F(Baskets, CodingNumbersOnceAndCodeZeroKeepsTheNumber) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("01-03"));
    // An associations file with a reader that is not a bar code reader stays untouched.
    const QString file = InstallationPath() + QStringLiteral("/BarcodeLabelAssociations.txt");
    WriteTextFile(file, QStringLiteral("AB12\r\nCD34\r\n"));
    // With the counter at 4, the first coding takes number 5. The second coding changes the code
    // shown from 02 to 03 and leaves both counter and index at 5. Going back to code 0 restores
    // the yellow of an uncoded basket but keeps the number and the name.
    gBaskets().SetCounter(4);
    clsBasket* b = gBaskets().Add();
    EXPECT_EQ(b->Label.backColor, BasketLabel::kLightYellow);
    EXPECT_EQ(b->Caption(), QStringLiteral("0\r\nP 00"));
    b->SetCode(2);
    b->SetCode(3);
    EXPECT_EQ(gBaskets().Counter(), 5);
    EXPECT_EQ(b->Index(), 5);
    EXPECT_EQ(b->Name, QStringLiteral("Basket 5"));
    EXPECT_EQ(b->Caption(), QStringLiteral("5\r\nP 03"));
    EXPECT_EQ(b->Label.backColor, BasketLabel::kWhite) << "coded while logging";
    b->SetCode(0);
    EXPECT_EQ(b->Index(), 5);
    EXPECT_EQ(b->Name, QStringLiteral("Basket 5"));
    EXPECT_EQ(b->Label.backColor, BasketLabel::kLightYellow);
    EXPECT_EQ(ReadTextFile(file), QStringLiteral("AB12\r\nCD34\r\n"));
    // Item(0) is null although the list holds a basket.
    EXPECT_EQ(gBaskets().Item(0), nullptr);
    // This basket lives on the stack and was not added to the list. Removing it must leave the
    // listed basket in place and must not delete the object passed in.
    clsBasket stranger;
    gBaskets().RemoveItem(&stranger);
    EXPECT_EQ(gBaskets().Count(), 1);
    QFile::remove(file);
}

// The last visit follows the list through visits added, removed at either end and between,
// and all removed.
TEST_F(Baskets, TheLastVisitFollowsTheList) {
    BuildLine(1, 6);
    clsBasket* b = gBaskets().Add();
    clsVisits& visits = b->Visits();
    EXPECT_EQ(visits.Last(), nullptr);
    const struct {
        char step; // '+' a visit at the position, '-' the visit removed, '0' all removed
        // For '+' this is the number of a position; for '-' it is the place in the list, counted
        // from 1. With visits at 2, 3 and 4, "'-', 3" thus removes the visit at position 4.
        int number;
        std::vector<int> posts; // the positions of the visits after it
    } steps[] = {
        {'+', 2, {2}},    {'+', 3, {2, 3}}, {'+', 4, {2, 3, 4}}, {'-', 3, {2, 3}}, {'-', 1, {3}},
        {'+', 5, {3, 5}}, {'-', 9, {3, 5}}, {'-', 0, {3, 5}},    {'-', 2, {3}},    {'-', 1, {}},
        {'-', 1, {}},     {'+', 4, {4}},    {'0', 0, {}},        {'+', 2, {2}},
    };
    // The rows that remove place 9 or 0 from two visits, or place 1 from an empty list, expect no
    // change at all.
    for (const auto& s : steps) {
        if (s.step == '+') {
            ASSERT_NE(visits.Add(Pos(s.number)), nullptr);
        } else if (s.step == '-') {
            visits.RemoveItem(s.number);
        } else {
            visits.Remove();
        }
        ASSERT_EQ(visits.Count(), static_cast<int>(s.posts.size())) << s.step << s.number;
        for (std::size_t i = 0; i < s.posts.size(); ++i) {
            EXPECT_EQ(visits.Item(static_cast<int>(i) + 1)->Post(), Pos(s.posts[i])) << s.step << s.number;
        }
        // Last() must be null once the list is empty, and otherwise the very object that Item
        // gives for the highest place.
        EXPECT_EQ(visits.Last(), s.posts.empty() ? nullptr : visits.Item(visits.Count()))
            << s.step << s.number;
    }
}

TEST_F(Baskets, EachRefreshRewritesTheResidenceTextsAndCopiesKeepTheirs) {
    // The waits add up: 59, 60, 3600, 3661, 39660, 39661, 359999, 360000, 360001 and 363601 s.
    // Below an hour the label reads minutes and seconds, from an hour on hours and minutes, so 60
    // s and 3600 s both show "01:00" and the tag tells them apart. Hours run on past 99.
    BuildLine(1, 6);
    Seconds(1); // a visit entered at the clock's zero has no residence
    clsBasket* b = gBaskets().Add();
    AddToBasketsCount(*Pos(2), *b);
    const struct {
        int wait; // seconds since the refresh before
        const char* shown;
        const char* tag;
    } cases[] = {
        {59, "00:59", "hh:mm:ss = 00:00:59"},     {1, "01:00", "hh:mm:ss = 00:01:00"},
        {3540, "01:00", "hh:mm:ss = 01:00:00"},   {61, "01:01", "hh:mm:ss = 01:01:01"},
        {35999, "11:01", "hh:mm:ss = 11:01:00"},  {1, "11:01", "hh:mm:ss = 11:01:01"},
        {320338, "99:59", "hh:mm:ss = 99:59:59"}, {1, "100:00", "hh:mm:ss = 100:00:00"},
        {1, "100:00", "hh:mm:ss = 100:00:01"},    {3600, "101:00", "hh:mm:ss = 101:00:01"},
    };
    QString shownBefore, tagBefore;
    const char* lastShown = "";
    const char* lastTag = "";
    for (const auto& c : cases) {
        Seconds(c.wait);
        b->OnTimer();
        EXPECT_EQ(b->Label.residence, QString::fromLatin1(c.shown));
        EXPECT_EQ(b->Label.residenceTag, QString::fromLatin1(c.tag));
        // shownBefore was copied from the label in the round before. Copies of a QString share
        // their characters until one is written, so a refresh that overwrote the shared buffer in
        // place would show up here.
        EXPECT_EQ(shownBefore, QString::fromLatin1(lastShown)) << "a copy keeps its text";
        EXPECT_EQ(tagBefore, QString::fromLatin1(lastTag)) << "a copy keeps its text";
        shownBefore = b->Label.residence;
        tagBefore = b->Label.residenceTag;
        lastShown = c.shown;
        lastTag = c.tag;
    }
}

TEST_F(Baskets, TheLabelShowsTheResidenceAgainstTheMinimumTime) {
    BuildLine(1, 6);
    clsPosition* tank = Pos(2);
    struct Case {
        int minimum, stay;
        const char* shown;
        int percent;
    };
    // The share is not capped at 100. A stay of 3:05 hours is 11100 s, and 11100 / 180 = 61.67,
    // which gives 6167 percent and a gauge far wider than the time label.
    const Case cases[] = {
        {180, 90, "01:30", 50},
        {180, 3 * 3600 + 5 * 60, "03:05", 6167},
        {0, 90, "01:30", 0}, // no minimum anywhere: the time over an empty gauge
    };
    // A null time takes away the program's default residence, so the row with minimum 0 has no
    // other minimum to fall back on.
    gDefaultResidenceTime = QTime();
    Seconds(1);
    MainGraphic graphic;
    BasketLabelView view(graphic.Scene());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        tank->SetMinTime(c.minimum);
        clsBasket* b = gBaskets().Add();
        AddToBasketsCount(*tank, *b);
        Seconds(c.stay);
        b->OnTimer();
        EXPECT_EQ(b->Label.residence, QString::fromLatin1(c.shown));
        EXPECT_EQ(b->Label.percent, c.percent);
        const double fraction = c.minimum > 0 ? static_cast<double>(c.stay) / c.minimum : 0;
        EXPECT_NEAR(b->Label.gaugeWidth, b->Label.residenceWidth * fraction, 0.5);
        // On the scene: the time over a gauge of that share of the time label's width.
        const BasketLabelView::Items items = view.ItemsOf(*b);
        ASSERT_TRUE(items.picture && items.residence && items.gauge);
        EXPECT_EQ(items.picture->scene(), graphic.Scene());
        EXPECT_EQ(items.residence->text(), QString::fromLatin1(c.shown));
        // The label is measured in twips and the scene in pixels, 15 twips to the pixel. The half
        // twip allowed above is about 0.03 pixels, within the 0.05 allowed here.
        EXPECT_NEAR(items.gauge->rect().width(), b->Label.residenceWidth / 15.0 * fraction, 0.05);
        // The basket is not coded in this test, so its picture has the light yellow of an uncoded
        // one.
        EXPECT_EQ(items.picture->brush().color(), QColor(255, 255, 175));
        // The pointer over the label shows the residence to the second, kept up while it stays.
        QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
        enter.setScenePos(items.picture->sceneBoundingRect().center());
        // The event is sent straight to the item, so no view or real mouse is needed.
        graphic.Scene()->sendEvent(items.picture, &enter);
        EXPECT_EQ(items.picture->toolTip(), b->Label.residenceTag);
        Seconds(1);
        b->OnTimer();
        // No second hover event is sent: the timer's refresh itself must renew the tooltip of an
        // item the pointer is resting on.
        EXPECT_EQ(items.picture->toolTip(), b->Label.residenceTag);
        EXPECT_TRUE(items.picture->toolTip().startsWith("hh:mm:ss = ")) << items.picture->toolTip().toStdString();
        const qsizetype drawn = graphic.Scene()->items().size();
        gBaskets().RemoveItem(b); // the basket is gone: only the scene can be asked
        EXPECT_LT(graphic.Scene()->items().size(), drawn) << "a removed basket's label leaves the scene";
    }
}

// The label's items are given only what changed; after every kind of change they show what the
// basket's label and holder say: colour, place, size, depth, visibility, caption, time, gauge
// and the object a click on the time selects.
TEST_F(Baskets, TheLabelFollowsEveryChangeOfItsBasket) {
    // The basket is taken through its changes one by one, and after each the drawn items are
    // compared with its label. After coding, hiding and marking there is no OnTimer call, so those
    // changes must reach the items without waiting for a refresh.
    BuildLine(1, 6);
    clsPosition* tank = Pos(2);
    clsPosition* other = Pos(3);
    tank->SetMinTime(180);
    Seconds(1);
    MainGraphic graphic;
    BasketLabelView view(graphic.Scene());
    clsBasket* b = gBaskets().Add();
    AddToBasketsCount(*tank, *b);
    // The holder is the object a click on the time should select. A failed ASSERT inside the
    // lambda leaves the lambda alone, and the steps after it still run.
    const auto check = [&](const char* what, const ModelObject* holder) {
        SCOPED_TRACE(what);
        const BasketLabelView::Items items = view.ItemsOf(*b);
        ASSERT_TRUE(items.picture && items.caption && items.gauge && items.residence);
        const BasketLabel& label = b->Label;
        const std::int32_t c = label.backColor;
        // The label's colour keeps red in its lowest byte and blue in the third, so 0xAFFFFF
        // becomes QColor(255, 255, 175).
        EXPECT_EQ(items.picture->brush().color(), QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        const double px = kTwipsPerPixel;
        EXPECT_EQ(items.picture->pos(), QPointF(label.picture.Left / px, label.picture.Top / px));
        EXPECT_EQ(items.picture->rect(), QRectF(0, 0, label.picture.Width / px, label.picture.Height / px));
        // The label's own depth is added to a base of 1e9, which keeps the order among labels and
        // puts them above items of lower depth. A double holds such whole numbers exactly, so
        // plain equality is enough.
        EXPECT_EQ(items.picture->zValue(), 1e9 + static_cast<double>(label.z));
        EXPECT_EQ(items.picture->isVisible(), label.visible);
        EXPECT_EQ(items.caption->text(), label.caption);
        EXPECT_EQ(items.residence->text(), label.residence);
        EXPECT_NEAR(items.gauge->rect().width(), label.gaugeWidth / px, 1e-9);
        // The item carries the holder's WeakId, a number and not a pointer. Missing data is read
        // as 0, the value expected when there is no holder.
        const QVariant selects = items.residence->data(MainGraphic::kObjectKey);
        EXPECT_EQ(selects.isValid() ? selects.toULongLong() : 0u, holder ? holder->WeakId() : 0u);
        EXPECT_EQ(items.residence->data(MainGraphic::kPartKey).toInt(),
                  static_cast<int>(DrawnShape::Residence));
    };
    Seconds(30);
    b->OnTimer();
    check("on the tank", tank);
    // Against the minimum of 180 s the gauge grows from a sixth to a third of the time's width,
    // while the text goes from 00:30 to 01:00.
    Seconds(30);
    b->OnTimer();
    check("a second later: the time and the gauge alone", tank);
    b->SetCode(2);
    check("coded", tank);
    b->SetVisible(false);
    check("hidden", tank);
    b->SetVisible(true);
    check("shown again", tank);
    // The holder changes from the tank to the robot here, so the object selected by the time must
    // change with it, besides the label's place.
    AssignBasket(*Robot(1), b, tank, true, false);
    b->Move(b->Label.picture.Left + 300, 0, 0, 0);
    check("taken by the robot", Robot(1));
    Seconds(5);
    AssignBaskets(*Robot(1), other, false, false);
    b->OnTimer();
    check("put on the next tank", other);
    b->SetRemark(true);
    check("marked", other);
}

TEST_F(Baskets, CodingUsesUpTheReadersLabelInTheAssociationsFile) {
    BuildLine(1, 6);
    // The reader has to exist, use associations and hold a label before the basket is coded,
    // because SetCode is the step that takes the label out of the file.
    auto* reader = Add<clsBarCodeReader>(gInstallation, clsBarCodeReader::kClassName, QString());
    ASSERT_NE(reader, nullptr);
    reader->UseAssociations = true;
    reader->Label = QStringLiteral("CD34");
    const QString file = InstallationPath() + QStringLiteral("/BarcodeLabelAssociations.txt");
    // The last line has no line end here, yet the rewritten file closes with one: the lines that
    // remain are each written back with "\r\n".
    WriteTextFile(file, QStringLiteral("AB12\r\nCD34\r\nEF56"));
    clsBasket* b = gBaskets().Add();
    b->SetCode(1);
    EXPECT_EQ(ReadTextFile(file), QStringLiteral("AB12\r\nEF56\r\n"));
    b->SetCode(2);
    EXPECT_EQ(ReadTextFile(file), QStringLiteral("AB12\r\nEF56\r\n"))
        << "a label not in the file changes nothing";
    QFile::remove(file);
}

} // namespace
} // namespace orbel::test
