// The start as a person sees it: the login comes first, with nothing standing over or under
// it; the Tip of the Day follows once the operator is in.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "model/objects/ModelTree.h"
#include "platform/DesktopOpen.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/frmTip.h"

#include <QApplication>
#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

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
    // The welcome, then No to the Quick Tour and to the help on a missing project: no page.
    for (const MsgResult answer : {MsgResult::OK, MsgResult::No, MsgResult::No})
        answers.AnswerMessage(answer);
    {
        StartUp start(hooks, QStringList{});
        ASSERT_EQ(start.Run(), 0) << answers.Texts().join('|').toStdString();
        ASSERT_TRUE(answers.Saw(QStringLiteral("Operator Name")));
        ASSERT_TRUE(answers.Saw(QStringLiteral("Do you want to see the Quick Tour now?")));
        ASSERT_TRUE(answers.Saw(QStringLiteral("Do you want to see the Help Topic on Supervisor Mode?")));
        EXPECT_TRUE(answers.messageAnswers.empty());
        EXPECT_FALSE(answers.tipDuringInput) << "the tip stood beside the login";
        QApplication::processEvents();
        bool tipShown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<frmTip*>(w) && w->isVisible()) {
                tipShown = true;
                EXPECT_EQ(QApplication::activeWindow(), w) << "the tip stands in front";
            }
        EXPECT_TRUE(tipShown) << "the tip follows the login";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<frmTip*>(w)) w->close();
    }
    SetPrompter(&product.prompter);
    QApplication::processEvents();
}

// A desktop without a browser: nothing opens a page.
class NoBrowser : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override {
        asked << url;
        return false;
    }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
    QList<QUrl> asked;
};

QTextBrowser* HelpPageWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmHelpPage") && w->isVisible()) return qobject_cast<QTextBrowser*>(w);
    return nullptr;
}

// The first login offers the Quick Tour (Yes by default); on a desktop without a browser the
// tour, as every help page, opens in the program's own help window, with no message box.
TEST(StartRoad, WithoutABrowserTheQuickTourOpensInTheProgramsOwnHelpWindow) {
    NoBrowser desktop;
    ScriptedPrompter answers;
    {
        RunningProgram program(answers, false, &desktop);
        ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
        EXPECT_TRUE(answers.Saw(QStringLiteral("Do you want to see the Quick Tour now?")));
        ASSERT_FALSE(desktop.asked.isEmpty()) << "the desktop was asked first";
        EXPECT_TRUE(desktop.asked.front().toLocalFile().endsWith(QStringLiteral("/Operator Tour.htm")));
        EXPECT_FALSE(answers.Saw(QStringLiteral("no application"))) << answers.Texts().join('|').toStdString();

        // Help > Operator's Quick Help, the same page, shows in the window.
        program.ClickOffered(QStringLiteral("mnuOperatorsQuick"));
        QTextBrowser* page = HelpPageWindow();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->source().toLocalFile().endsWith(QStringLiteral("/Operator Tour.htm")));
        EXPECT_FALSE(page->toPlainText().trimmed().isEmpty());
        EXPECT_TRUE(page->windowTitle().startsWith(QStringLiteral("Help - ")));
    }
}

// A desktop with a browser: every page it is given opens there.
class Browser : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override {
        asked << url;
        return true;
    }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
    QList<QUrl> asked;
};

// A desktop with a browser or without, and the pages it was asked to open.
struct EitherDesktop {
    explicit EitherDesktop(bool withBrowser) : withBrowser(withBrowser) {}
    DesktopLauncher* Launcher() { return withBrowser ? static_cast<DesktopLauncher*>(&browser) : &noBrowser; }
    const QList<QUrl>& Asked() const { return withBrowser ? browser.asked : noBrowser.asked; }
    bool withBrowser;
    Browser browser;
    NoBrowser noBrowser;
};

// Answers as the scripted prompter does and notes, at every box, whether the Quick Tour was
// open already.
class TourWatchingPrompter : public ScriptedPrompter {
public:
    explicit TourWatchingPrompter(std::function<bool()> tourOpen) : tourOpen_(std::move(tourOpen)) {}
    MsgResult Message(const MessageRequest& request) override {
        seen << Seen{request.text, tourOpen_()};
        return ScriptedPrompter::Message(request);
    }
    std::optional<QString> Input(const InputRequest& request) override {
        seen << Seen{request.prompt, tourOpen_()};
        return ScriptedPrompter::Input(request);
    }
    struct Seen {
        QString text;
        bool tourOpen = false;
    };
    QList<Seen> seen;

private:
    std::function<bool()> tourOpen_;
};

// A new operator's first login when the program starts with its project, which has no logging
// database yet: Yes to the Quick Tour shows the tour's page only once the start's last box
// ("Could not find database / Will create new database") has been answered, and the start
// project's opening leaves it open, in the browser or in the program's own help window.
TEST(StartRoad, TheQuickTourOfAFirstLoginOpensAfterTheLastBoxOfTheStart) {
    for (const bool withBrowser : {false, true}) {
        SCOPED_TRACE(withBrowser ? "with a browser" : "without a browser");
        EitherDesktop either(withBrowser);
        DesktopLauncher* desktop = either.Launcher();
        const QList<QUrl>& asked = either.Asked();
        TourWatchingPrompter answers([&asked] { return !asked.isEmpty() || HelpPageWindow() != nullptr; });
        {
            RunningProgram program(answers, true, desktop, true);
            ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
            ASSERT_TRUE(
                answers.Saw(QStringLiteral("A special welcome to your first login to this machine!")));
            ASSERT_EQ(gProjectFile, program.Sample()) << "the start project opened after the login";
            ASSERT_GT(gNodes().Count(), 0);
            qsizetype tourQuestion = -1, databaseBox = -1;
            for (qsizetype k = 0; k < answers.seen.size(); ++k) {
                if (answers.seen[k].text.contains(QStringLiteral("Do you want to see the Quick Tour now?")))
                    tourQuestion = k;
                if (answers.seen[k].text.contains(QStringLiteral("Will create new database")))
                    databaseBox = k;
            }
            ASSERT_GE(tourQuestion, 0) << answers.Texts().join('|').toStdString();
            ASSERT_GT(databaseBox, tourQuestion) << "the start project's box follows the login";
            for (const auto& box : answers.seen)
                EXPECT_FALSE(box.tourOpen) << "the tour stood over: " << box.text.toStdString();
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked.front().toLocalFile().endsWith(QStringLiteral("/English/Operator Tour.htm")));
            QTextBrowser* page = HelpPageWindow();
            if (withBrowser) {
                EXPECT_EQ(page, nullptr) << "the browser shows the page";
            } else {
                ASSERT_NE(page, nullptr) << "the tour's page was closed by the start project's opening";
                EXPECT_TRUE(page->source().toLocalFile().endsWith(QStringLiteral("/Operator Tour.htm")));
                EXPECT_FALSE(page->toPlainText().trimmed().isEmpty());
                // Once the start is done the page is in front, not under the main window that
                // the project's opening activated.
                QApplication::processEvents();
                EXPECT_EQ(QApplication::activeWindow(), page);
            }
            EXPECT_FALSE(answers.Saw(QStringLiteral("no application"))) << answers.Texts().join('|').toStdString();
        }
        SetDesktopLauncher(nullptr);
    }
}

frmTip* ShownTip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* tip = dynamic_cast<frmTip*>(w); tip && tip->isVisible()) return tip;
    return nullptr;
}

// A first login with Yes to the Quick Tour: one window at a time. In the program's own help
// window the tour stands in front alone, and once it is closed the Tip of the Day follows, in
// front; a tour given to the desktop's browser comes instead of the tip, which would stand
// hidden under it.
TEST(StartRoad, AtAFirstLoginTheQuickTourComesFirstAndTheTipFollowsItInFront) {
    for (const bool withBrowser : {false, true}) {
        SCOPED_TRACE(withBrowser ? "with a browser" : "without a browser");
        EitherDesktop either(withBrowser);
        DesktopLauncher* desktop = either.Launcher();
        const QList<QUrl>& asked = either.Asked();
        ScriptedPrompter answers;
        {
            RunningProgram program(answers, true, desktop, true);
            ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
            ASSERT_TRUE(answers.Saw(QStringLiteral("Do you want to see the Quick Tour now?")));
            QApplication::processEvents();
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked.front().toLocalFile().endsWith(QStringLiteral("/Operator Tour.htm")));
            EXPECT_EQ(ShownTip(), nullptr) << "the tip came with the tour";
            if (withBrowser) {
                EXPECT_EQ(HelpPageWindow(), nullptr);
                continue;
            }
            QTextBrowser* page = HelpPageWindow();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(QApplication::activeWindow(), page) << "the tour stands in front";
            page->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            frmTip* tip = ShownTip();
            ASSERT_NE(tip, nullptr) << "the tip follows the tour";
            EXPECT_EQ(QApplication::activeWindow(), tip) << "the tip stands in front";
            EXPECT_EQ(HelpPageWindow(), nullptr);
        }
        SetDesktopLauncher(nullptr);
    }
}

} // namespace
} // namespace orbel::test
