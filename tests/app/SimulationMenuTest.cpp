// The Simulation menu as a user reaches it: the response objects made and cleared, and the
// three times with their questions, maxima and the reminder; the upstroke time kept over a
// save and a reopen in both file forms.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "generator/SimulationMenu.h"
#include "generator/windows/ProgramMenuCommands.h"
#include "model/files/ProjectTextFile.h"
#include "model/files/ProjectXmlFile.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsResponseObject.h"
#include "shell/DateTimeText.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// Drives the Simulation menu of a running program that has the sample project open in supervisor
// mode, with a scripted prompter in the user's place. Each test queues its answers, triggers a
// command by key, click or RunCommand, and then compares the boxes recorded in answers.shown with
// the model's globals. The boxes pile up in answers.shown, so the tests empty it before steps
// whose first box, or lack of boxes, matters. Response objects and times are globals outside the
// fixture, and one step of a test builds on what the step before left there.
class SimulationMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.OpenSample());
        program.EnterSupervisorMode();
        // Boxes from the program's start and the sample's opening are dropped, so a test that
        // reads front() sees its own.
        answers.shown.clear();
    }
    // An unknown id gives a null string, so a missing item does not crash the test.
    QString Caption(const char* id) {
        QAction* a = program.Main().Item(QString::fromLatin1(id));
        return a ? a->text() : QString();
    }
    // Declared before program, which takes a reference to it: members are destroyed in reverse
    // order, so the prompter outlives the program.
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(SimulationMenu, ResponseObjectsAreMadeAfterAskingAndClearedAfterAsking) {
    const int before = gResponseObjects.Count();
    // Queued before the key press, because the box is answered while the command runs.
    answers.AnswerMessage(MsgResult::Cancel);
    program.Key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(
        answers.Saw(QStringLiteral("This action will create new Response Objects based on current IOs "
                                   "connections.")));
    EXPECT_EQ(answers.shown.back().title, Caption("mnuMakeResponse"));
    EXPECT_EQ(answers.shown.back().icon, MsgIcon::Information);
    EXPECT_EQ(gResponseObjects.Count(), before) << "Cancel makes nothing";

    answers.AnswerMessage(MsgResult::OK);
    program.Key(Qt::Key_K, Qt::ControlModifier);
    const int made = gResponseObjects.Count();
    EXPECT_GT(made, 0) << "the sample's connections give response objects";

    // Outside validation runs only: a validation run makes them without a question.
    answers.shown.clear();
    // The flag is global, so it is put back right after the command. No ASSERT stands between, as
    // a failing one would return and leave it set for later tests.
    gValidationRunning = kTrue;
    program.Main().RunCommand(QStringLiteral("mnuMakeResponse"));
    gValidationRunning = kFalse;
    EXPECT_FALSE(answers.Saw(QStringLiteral("This action will create")));
    // Making them a second time adds no duplicates to the first set.
    EXPECT_EQ(gResponseObjects.Count(), made);

    answers.AnswerMessage(MsgResult::Cancel);
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuClearORS")));
    EXPECT_EQ(gResponseObjects.Count(), made);
    answers.AnswerMessage(MsgResult::OK);
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuClearORS")));
    EXPECT_TRUE(answers.Saw(QStringLiteral("This action will clear all defined Response Objects.")));
    EXPECT_EQ(gResponseObjects.Count(), 0);
    answers.shown.clear();
    program.Main().RunCommand(QStringLiteral("mnuClearORS"));
    EXPECT_TRUE(answers.shown.empty()) << "nothing to clear: no question";
}

// Each time item asks with its question and maximum; the time shown again changes nothing
// and gives no reminder; a new time is written into the caption and the model, and with
// response objects present the reminder follows.
TEST_F(SimulationMenu, TimesAreAskedWithTheirMaximaAndRemindOfTheResponseObjects) {
    struct Case {
        const char* id;
        // Points at the global itself, so each read through it after a command gives the value the
        // command left.
        int* time;
        const char* question;
        int maximum;
    };
    const Case cases[] = {
        {"mnuLidsResponseTime", &gLidsResponseTime,
         "Enter Output Response time for Opening and Closing in seconds", 60},
        {"mnuExternalLiftoutResponseTime", &gExtLiftoutUpstrokeTime, "Enter Upstroke time in seconds", 3599},
        {"mnuChainStepTime", &gChainStepTime, "Enter Chain step time in Seconds", 60},
    };
    answers.AnswerMessage(MsgResult::OK);
    program.Key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_GT(gResponseObjects.Count(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A copy taken before the command, to compare the global with afterwards.
        const int shown = *c.time;
        answers.shown.clear();
        answers.AnswerInput(QString::number(shown));
        program.Main().RunCommand(QString::fromLatin1(c.id));
        ASSERT_FALSE(answers.shown.empty());
        EXPECT_TRUE(answers.shown.front().text.contains(QString::fromLatin1(c.question)))
            << answers.shown.front().text.toStdString();
        EXPECT_TRUE(answers.shown.front().text.contains(QString::number(c.maximum)))
            << "the range is stated: " << answers.shown.front().text.toStdString();
        EXPECT_FALSE(answers.Saw(QStringLiteral("Do not forget"))) << "the time shown changes nothing";
        EXPECT_EQ(*c.time, shown);

        answers.shown.clear();
        // The maximum itself is accepted: 3599 is stored for the upstroke time, and 60 for the
        // other two. The reminder expected below needs a time that differs from the one shown.
        answers.AnswerInput(QString::number(c.maximum));
        program.Main().RunCommand(QString::fromLatin1(c.id));
        EXPECT_EQ(*c.time, c.maximum);
        EXPECT_TRUE(Caption(c.id).endsWith(SecondsToTimeOfDay(c.maximum))) << Caption(c.id).toStdString();
        EXPECT_TRUE(answers.Saw(QStringLiteral("Do not forget to change the time in the response object!")));

        answers.shown.clear();
        // One past the maximum, such as 61 for the lid time, brings the range box and then the
        // question again; the second, empty answer cancels that one.
        answers.AnswerInput(QString::number(c.maximum + 1));
        answers.AnswerInput(std::nullopt);
        answers.ExpectBox(QStringLiteral("Value out of range = ") + QString::number(c.maximum + 1));
        program.Main().RunCommand(QString::fromLatin1(c.id));
        EXPECT_EQ(*c.time, c.maximum) << "above the maximum is refused";
    }
}

TEST_F(SimulationMenu, ALidTimeOfZeroIsOfferedAsTen) {
    QAction* item = program.Main().Item(QStringLiteral("mnuLidsResponseTime"));
    ASSERT_NE(item, nullptr);
    // The caption's last eight characters are its time, as hh:mm:ss. Only the caption is set to
    // zero; gLidsResponseTime is not touched.
    item->setText(item->text().left(item->text().size() - 8) + QStringLiteral("00:00:00"));
    // Cancelled, since only the value offered in the question is checked.
    answers.AnswerInput(std::nullopt);
    program.Main().RunCommand(QStringLiteral("mnuLidsResponseTime"));
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.front().defaultText, QStringLiteral("10"));
}

TEST_F(SimulationMenu, AnUpstrokeOfTwoMinutesSurvivesSaveAndReopenInBothForms) {
    answers.AnswerInput(QStringLiteral("120"));
    program.Main().RunCommand(QStringLiteral("mnuExternalLiftoutResponseTime"));
    ASSERT_EQ(gExtLiftoutUpstrokeTime, 120);
    const QString text = gProjectFile;
    ASSERT_TRUE(SaveEquipment(false, false));
    // A value other than the saved one, so that 120 can only come back from the file.
    gExtLiftoutUpstrokeTime = 20;
    ASSERT_TRUE(LoadEquipment(text));
    EXPECT_EQ(gExtLiftoutUpstrokeTime, 120) << "text form";

    const QString xml = text + QLatin1Char('x'); // the XML form beside the text form
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    gExtLiftoutUpstrokeTime = 20;
    ASSERT_TRUE(LoadEquipmentXML(xml));
    EXPECT_EQ(gExtLiftoutUpstrokeTime, 120) << "XML form";

    // An older text record with an out-of-range time still reads as the default.
    gExtLiftoutUpstrokeTime = 4000;
    // SaveEquipment is given no path, so the text form's path is set again after the XML steps.
    gProjectFile = text;
    ASSERT_TRUE(SaveEquipment(false, false));
    gExtLiftoutUpstrokeTime = 20;
    ASSERT_TRUE(LoadEquipment(text));
    // Neither the 4000 in the file nor the 20 set before loading remains, so the loader itself put
    // in the 10.
    EXPECT_EQ(gExtLiftoutUpstrokeTime, 10);
}

} // namespace
} // namespace orbel::test
