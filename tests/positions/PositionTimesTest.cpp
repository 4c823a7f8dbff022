// The position-time commands of the Edit and Alarms menus on the sample line, chosen as
// the user chooses them (through the main window's items), answered by the scripted
// prompter.
#include "ProgramFixture.h"

#include "editors/PositionTimes.h"
#include "editors/windows/frmPositionProperties.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"

using namespace orbel;
using orbel::test::ProgramTest;

namespace {

// The tests set the model to a known state, queue the prompter's answers and run a command, then
// read the position, the recorded prompts and the names of the modal windows. Answers must be
// queued before Choose, because the command asks during the click and Choose returns only when it
// has ended.
class PositionTimes : public ProgramTest {
protected:
    // Chooses a main-window item; answers are queued before. Returns the modal windows seen.
    QStringList Choose(const char* id) {
        // WhileModal's timer fires inside the modal window's own event loop and closes the window,
        // so a command that opens the grid does not hang the test. An empty list means no modal
        // window was seen.
        return WhileModal([&] { main->Click(QString::fromLatin1(id)); });
    }
    QString Inputs(const QString& answer) {
        product.prompter.AnswerInput(answer);
        return answer;
    }
};

// An alarm that is set moves with the new minimum time, while one at 0 stays at 0: with 90
// entered, 40 and 120 become 90 and 180. MinTime becomes 90 in both cases.
TEST_F(PositionTimes, MinimumTimeMovesTheAlarmsThatAreSetAndOpensTheGrid) {
    clsPosition* set = Position("1");
    clsPosition* unset = Position("2");
    set->SetMinProcess(40);
    set->SetMaxProcess(120);
    unset->SetMinProcess(0);
    unset->SetMaxProcess(0);
    struct Case {
        clsPosition* p;
        int min, max;
    } cases[] = {{set, 90, 180}, {unset, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p->Text().toStdString());
        SelectObject(c.p);
        Inputs("90");
        const QStringList windows = Choose("mnuMinTime");
        EXPECT_EQ(c.p->MinTime(), 90);
        EXPECT_EQ(c.p->MinProcess(), c.min);
        EXPECT_EQ(c.p->MaxProcess(), c.max);
        EXPECT_EQ(windows, QStringList{QStringLiteral("frmPositionProperties")});
    }
    // The prompt is titled with the item's caption and the position's name.
    ASSERT_FALSE(product.prompter.shown.empty());
    // The list is not cleared between the passes, so front() is the first pass's prompt and must
    // name set, not unset.
    EXPECT_TRUE(product.prompter.shown.front().title.endsWith(QStringLiteral(" in ") + set->Text()));
    EXPECT_TRUE(product.prompter.shown.front().text.contains(QStringLiteral("Enter minimum time in seconds to respect.")));
}

// A cancelled prompt and the present value, 50, must both leave the maximum alarm at 100 and open
// no modal window.
TEST_F(PositionTimes, CancelledOrUnchangedMinimumTimeChangesNothingAndOpensNoGrid) {
    clsPosition* p = Select("3");
    p->SetMinTime(50);
    p->SetMaxProcess(100);
    product.prompter.AnswerInput(std::nullopt);
    EXPECT_TRUE(Choose("mnuMinTime").isEmpty());
    Inputs("50");
    EXPECT_TRUE(Choose("mnuMinTime").isEmpty());
    EXPECT_EQ(p->MaxProcess(), 100);
}

// The starting values lie on both sides of the entered 60: the minimum time falls from 90 and the
// maximum alarm from 180, while the minimum alarm rises from 40.
TEST_F(PositionTimes, MaximumToRespectSetsBothAlarmsLowersTheMinimumAndAdvises) {
    clsPosition* p = Select("1");
    p->SetMinTime(90);
    p->SetMinProcess(40);
    p->SetMaxProcess(180);
    Inputs("60");
    EXPECT_EQ(Choose("mnuRespect"), QStringList{QStringLiteral("frmPositionProperties")});
    EXPECT_EQ(p->RespectMax(), 60);
    EXPECT_EQ(p->MinTime(), 60);
    EXPECT_EQ(p->MinProcess(), 60);
    EXPECT_EQ(p->MaxProcess(), 60);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Using maximum residence times can punish productivity!")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Use maximum residence times with moderation!")));

    // 0 removes the check and changes nothing else, without advice.
    product.prompter.shown.clear();
    // This command starts from the 60s left by the first one, so finding them again shows that 0
    // leaves them alone. The prompts were cleared before it, or the first command's advice would
    // still be found.
    Inputs("0");
    Choose("mnuRespect");
    EXPECT_EQ(p->RespectMax(), 0);
    EXPECT_EQ(p->MinTime(), 60);
    EXPECT_EQ(p->MaxProcess(), 60);
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("Using maximum residence times")));
}

TEST_F(PositionTimes, MaximumAlarmReadsTimesAndSecondsAndRefusesOtherForms) {
    clsPosition* p = Select("2");
    p->SetMinProcess(0);
    struct Case {
        const char* answer;
        int stored;             // -1: unchanged
        const char* message;    // expected message, or nullptr
    } cases[] = {
        {"00:02:30", 150, nullptr},
        {"150", 150, nullptr},
        {"149.5", 150, nullptr}, // halves to even
        {"2:30", -1, "Valid timestring format is 'hh:mm:ss'!"},
        {"abc", -1, "Valid timestring format is 'hh:mm:ss'!"},
        {"00:99:00", -1, "Not a valid time format:"},
        {"40000", -1, "Not a valid time format:"}, // beyond what an alarm holds
        {"-5", -1, "Not a valid time format:"},
        {"", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Set anew for each row: 7 differs from the accepted 150, so a refused answer shows as 7
        // still standing, and the prompt's default is 00:00:07 every time.
        p->SetMaxProcess(7);
        product.prompter.shown.clear();
        Inputs(QString::fromLatin1(c.answer));
        if (c.message) product.prompter.ExpectBox(QString::fromLatin1(c.message));
        EXPECT_TRUE(Choose("mnuMaxRes").isEmpty()); // never opens the grid
        EXPECT_EQ(p->MaxProcess(), c.stored < 0 ? 7 : c.stored);
        ASSERT_FALSE(product.prompter.shown.empty());
        EXPECT_EQ(product.prompter.shown.front().defaultText, QStringLiteral("00:00:07"));
        if (c.message) {
            // The prompt comes first and the box second, so front() holds the default text and
            // back() the message. ASSERT leaves the test if the box is absent, before back() could
            // be the prompt itself.
            ASSERT_EQ(product.prompter.shown.size(), 2u);
            EXPECT_TRUE(product.prompter.shown.back().text.startsWith(QString::fromLatin1(c.message)));
            EXPECT_EQ(product.prompter.shown.back().icon, MsgIcon::Exclamation);
        } else {
            EXPECT_EQ(product.prompter.shown.size(), 1u);
        }
    }
}

// 200 exceeds the maximum of 150, so the minimum stays at 10. The grid still opens after the
// refusal, unlike with the maximum alarm's command.
TEST_F(PositionTimes, MinimumAlarmAboveTheMaximumIsRefusedAndTheGridOpens) {
    clsPosition* p = Select("3");
    p->SetMinProcess(10);
    p->SetMaxProcess(150);
    Inputs("200");
    product.prompter.ExpectBox(
        QStringLiteral("Default Min Residence alarm cannot be greater than Default Max Residence alarm"));
    EXPECT_EQ(Choose("mnuMinRes"), QStringList{QStringLiteral("frmPositionProperties")});
    EXPECT_EQ(p->MinProcess(), 10);
    EXPECT_TRUE(product.prompter.Saw(
        QStringLiteral("Default Min Residence alarm cannot be greater than Default Max Residence alarm")));
    // The loading position has no alarms: the Edit menu hides the item, and the command, as
    // the position grid runs it, asks nothing.
    Select("0");
    product.prompter.shown.clear();
    main->EnableControls();
    EXPECT_FALSE(main->Offered(QStringLiteral("mnuMinRes")));
    // RunCommand goes past the menu, which does not offer the item here, so the command's own
    // check is tested. No answer is queued for it.
    WhileModal([&] { main->RunCommand(QStringLiteral("mnuMinRes")); });
    EXPECT_TRUE(product.prompter.shown.empty());
}

// The entered time counts per basket in an oven: 30 seconds with 4 baskets give position 4 an
// alarm of 120, while position 1 gets the plain 30.
TEST_F(PositionTimes, AllPositionsAlarmsMultiplyForOvensAndClearLoadingAndUnloading) {
    clsPosition* oven = Position("4");
    oven->SetTyp(QStringLiteral("Oven"));
    oven->SetMaxBaskets(4);
    for (const char* id : {"mnuSetMaxResidence", "mnuSetMinResidence"}) {
        SCOPED_TRACE(id);
        const bool maximum = QString::fromLatin1(id).contains("Max");
        // A value of 5 beforehand lets the maximum pass show real clearing at position 0, not a 0
        // that was there from the start.
        Position("0")->SetMaxProcess(5);
        Inputs("30");
        EXPECT_EQ(Choose(id), QStringList{QStringLiteral("frmPositionProperties")});
        auto value = [maximum](const char* pid) {
            return maximum ? Position(pid)->MaxProcess() : Position(pid)->MinProcess();
        };
        EXPECT_EQ(value("4"), 120);
        EXPECT_EQ(value("1"), 30);
        EXPECT_EQ(value("0"), 0);
        EXPECT_EQ(value("9"), 0);
    }
    // Outside Supervisor Mode nothing is asked.
    gSupervisorMode = kFalse;
    product.prompter.shown.clear();
    Choose("mnuSetMaxResidence");
    EXPECT_TRUE(product.prompter.shown.empty());
}

TEST_F(PositionTimes, MaximumBasketsKeepsOvensAtThreeOrMore) {
    clsPosition* oven = Select("4");
    oven->SetTyp(QStringLiteral("Oven"));
    main->EnableControls();
    Inputs("2");   // refused by the range
    Inputs("100"); // accepted
    product.prompter.ExpectBox(QStringLiteral("Value out of range = 2"));
    // One click uses both queued answers: 2 raises the range box and the command asks again, then
    // 100 is stored.
    Choose("mnuMaxBaskets");
    EXPECT_EQ(oven->MaxBaskets(), 100);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Value out of range")));
    EXPECT_TRUE(product.prompter.Saw(
        QStringLiteral("Total number of baskets in oven, excluding loading and unloading position")));
}

TEST_F(PositionTimes, FifoAndOvenExplanations) {
    // A second treatment passes positions 1 and 2 as a FIFO group; the standard one passes
    // them one by one.
    gLoadingInstallation = kTrue;
    std::unique_ptr<ModelObject> made = CreateObjectOfClass(clsMasterBasket::kClassName);
    auto* fifo = static_cast<clsMasterBasket*>(AddObjectNode(gInstallation, tvwChild, made, QString()));
    fifo->SetCodes(QStringLiteral("11-12"));
    fifo->SetSequence(QStringLiteral("0(12)34-456789"));
    gLoadingInstallation = kFalse;
    // The explanations below depend on the groups in the sequence, so the test stops here if the
    // calculation fails. gLoadingInstallation is already back to kFalse at this point.
    ASSERT_TRUE(fifo->CalculatePseudos());
    const QString mixed = GetFIFOorOvenTimeSettingString(*Position("1"));
    EXPECT_TRUE(mixed.startsWith(QStringLiteral("Mixed FIFO\r\nThis position participates in a FIFO for some "
                                                "basket sequences.\r\nThe automatic program")))
        << mixed.toStdString();
    EXPECT_TRUE(GetFIFOorOvenTimeSettingString(*Position("3")).isEmpty());
    EXPECT_TRUE(GetFIFOorOvenTimeSettingString(*Position("0")).isEmpty());
    Position("5")->SetTyp(QStringLiteral("Oven"));
    // Position 5 is in no FIFO group, so the text is the oven part alone, with its leading line
    // break. The test does not set the 10 baskets; the position already has them.
    EXPECT_EQ(GetFIFOorOvenTimeSettingString(*Position("5")),
              QStringLiteral("\r\nThe automatic program will be created with the time for this position multiplied "
                             "by the number of baskets it can take (10)."));
    // The minimum time's prompt carries the explanation.
    Select("1");
    product.prompter.AnswerInput(std::nullopt);
    Choose("mnuMinTime");
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Mixed FIFO")));
}

} // namespace
