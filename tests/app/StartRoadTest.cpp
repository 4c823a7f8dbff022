// The start as a person sees it: the login comes first, with nothing standing over or under
// it; the Tip of the Day follows once the operator is in.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "shell/windows/frmTip.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// Answers as the scripted prompter does and notes whether a tip window was up meanwhile.
class WatchingPrompter : public ScriptedPrompter {
public:
    std::optional<QString> Input(const InputRequest& request) override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<frmTip*>(w) && w->isVisible()) tipDuringInput = true;
        return ScriptedPrompter::Input(request);
    }
    bool tipDuringInput = false;
};

TEST(StartRoad, TheTipOfTheDayFollowsTheLogin) {
    WatchingPrompter answers;
    ProgramStartHooks hooks;
    TestProduct product;
    SetPrompter(&answers);
    gOperator.clear();
    gSupervisorMode = gOrbelMode = kFalse;
    answers.AnswerInput(QStringLiteral("Operator1"));
    answers.AnswerInput(QStringLiteral("Demo-2026"));
    {
        StartUp start(hooks, QStringList{});
        ASSERT_EQ(start.Run(), 0) << answers.Texts().join('|').toStdString();
        ASSERT_TRUE(answers.Saw(QStringLiteral("Operator Name")));
        EXPECT_FALSE(answers.tipDuringInput) << "the tip stood beside the login";
        bool tipShown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<frmTip*>(w) && w->isVisible()) tipShown = true;
        EXPECT_TRUE(tipShown) << "the tip follows the login";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<frmTip*>(w)) w->close();
    }
    SetPrompter(&product.prompter);
    QApplication::processEvents();
}

} // namespace
} // namespace orbel::test
