/*
 * Checks the message helpers and OpenWithShell without a real message box or desktop. The prompter
 * of TestProduct supplies answers and records the boxes, and RecordingLauncher takes the place of
 * the desktop. Answers and expected boxes are queued before the call that shows them. The
 * shown-message list, the loading flag and the launcher are global, so the code that changes them
 * also puts them back.
 */
#include "platform/DesktopOpen.h"
#include "shell/MessageHelpers.h"
#include "shell/OpenWithShell.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

TEST(MsgBoxOnce, ShowsEachTextOnceUntilReset) {
    test::TestProduct product(false);
    // The texts already shown are remembered globally, so the list is emptied here and again at
    // the end to keep tests independent.
    gShownMessages.clear();
    QString title;
    product.prompter.AnswerMessage(MsgResult::No);
    EXPECT_EQ(MsgBoxOnce("Check the lids", title, MsgButtons::YesNo, MsgIcon::Question),
              static_cast<int>(MsgResult::No));
    EXPECT_EQ(title, "Orbel Project")
        << "an empty title becomes the application title in the caller's variable";
    // A repeated text returns 0 without a box, and so does an empty text.
    EXPECT_EQ(MsgBoxOnce("Check the lids"), 0);
    EXPECT_EQ(MsgBoxOnce(""), 0);
    gLoadingInstallation = kTrue;
    EXPECT_EQ(MsgBoxOnce("Another"), 0) << "silent while a project loads";
    gLoadingInstallation = kFalse;
    // The last argument, true, lets a text through although it was shown before.
    EXPECT_EQ(MsgBoxOnce("Check the lids", "T", MsgButtons::OK, MsgIcon::None, true),
              static_cast<int>(MsgResult::OK));
    // Five calls leave two boxes: the first one and the forced repeat. "Another" is missing
    // because it came during loading.
    EXPECT_EQ(product.prompter.Texts(), (QStringList{"Check the lids", "Check the lids"}));
    gShownMessages.clear();
}

TEST(FileMessages, TextPathAndWarning) {
    test::TestProduct product(false);
    QString title;
    // Gives only the first line of the expected text; the box itself adds a line break and the
    // path, as checked below.
    product.prompter.ExpectBox(QStringLiteral("The file was empty!"));
    product.prompter.ExpectBox(QStringLiteral("Could not find path!"));
    MsgFileEmpty("/p/a.qvg", title);
    EXPECT_EQ(title, "Orbel Project");
    MsgPathNotFound("/p/b.qvg", "New Installation");
    ASSERT_EQ(product.prompter.shown.size(), 2u);
    EXPECT_EQ(product.prompter.shown[0].text, "The file was empty!\r\n/p/a.qvg");
    EXPECT_EQ(product.prompter.shown[1].text, "Could not find path!\r\n/p/b.qvg");
    EXPECT_EQ(product.prompter.shown[1].title, "New Installation");
    EXPECT_EQ(product.prompter.shown[1].icon, MsgIcon::Exclamation);
}

// Records what would reach the desktop instead of starting anything.
class RecordingLauncher : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override {
        // Recorded before the answer is returned, so a refused URL can still be checked.
        urls << url;
        return answer;
    }
    bool StartProgram(const QString& program, const QStringList& arguments, const QString& folder) override {
        programs << program;
        // Arguments and folder hold the latest call only, while programs collects every call.
        args = arguments;
        dir = folder;
        return answer;
    }
    // Returned by both methods; false plays a desktop that refuses the request.
    bool answer = true;
    QList<QUrl> urls;
    QStringList programs, args;
    QString dir;
};

class ShellOpen : public ::testing::Test {
protected:
    void SetUp() override { SetDesktopLauncher(&launcher); }
    // The launcher is a member of the fixture, so the global pointer must be dropped before the
    // object is destroyed.
    void TearDown() override { SetDesktopLauncher(nullptr); }
    test::TestProduct product{false};
    RecordingLauncher launcher;
};

TEST_F(ShellOpen, MissingFileShowsTheTextTheFileAndNotTranslated) {
    QString title;
    QString missing = product.Path("Help/Missing Page.htm");
    product.prompter.ExpectBox(QStringLiteral("The specified path was not found."));
    EXPECT_EQ(OpenWithShell("open", missing, {}, {}, 1, title), 3) << "its folder is missing too";
    // Creating this file shows that the folder exists, so the next miss concerns the file alone
    // and gives 2 instead of 3.
    QFile(product.Path("x")).open(QIODevice::WriteOnly);
    product.prompter.ExpectBox(QStringLiteral("The specified file was not found."));
    EXPECT_EQ(OpenWithShell("open", product.Path("y.htm")), 2);
    EXPECT_EQ(title, "Orbel Project");
    ASSERT_EQ(product.prompter.shown.size(), 2u);
    EXPECT_EQ(product.prompter.shown[1].text,
              "The specified file was not found.\r\n" + product.Path("y.htm") + "\r\n(not translated)");
    EXPECT_EQ(product.prompter.shown[1].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(launcher.urls.isEmpty());
}

TEST_F(ShellOpen, DocumentsGoToTheDesktopAndOnlyRunStartsAProgramWithoutAShell) {
    QString page = product.Path("Page 1.htm");
    QFile(page).open(QIODevice::WriteOnly);
    // The relative name is resolved against the folder argument. Results above 32 mean success and
    // smaller ones are error codes, as with ShellExecute on Windows.
    EXPECT_GT(*OpenWithShell("open", "Page 1.htm", {}, product.ProductFolder()), 32);
    ASSERT_EQ(launcher.urls.size(), 1);
    EXPECT_EQ(launcher.urls[0], QUrl::fromLocalFile(page));

    QString tool = product.Path("tool");
    {
        // The inner block closes the file before it is opened or run. The execute bit is what sets
        // it apart from the page, which "run" refuses with 5.
        QFile f(tool);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Opening a file with the execute bit hands it to the desktop's opener like any document.
    EXPECT_GT(*OpenWithShell("open", tool), 32);
    EXPECT_TRUE(launcher.programs.isEmpty());
    EXPECT_EQ(launcher.urls.last(), QUrl::fromLocalFile(tool));
    // Only running starts it, and a document cannot be run.
    product.prompter.ExpectBox(QStringLiteral("The operating system denied access to the specified file."));
    EXPECT_EQ(*OpenWithShell("run", page), 5);
    // The quotes keep "a b" together and the rest is split at spaces, which makes six arguments.
    EXPECT_GT(*OpenWithShell("run", tool, "\"a b\" c; rm -rf /tmp/x $(id)"), 32);
    EXPECT_EQ(launcher.programs, QStringList{tool});
    EXPECT_EQ(launcher.args, (QStringList{"a b", "c;", "rm", "-rf", "/tmp/x", "$(id)"}))
        << "parameters are plain arguments, never a shell command line";

    // From here the launcher refuses, so an existing file gives 31.
    launcher.answer = false;
    product.prompter.ExpectBox(
        QStringLiteral("There is no application associated with the given file name extension."));
    EXPECT_EQ(OpenWithShell("open", page), 31);
    EXPECT_TRUE(
        product.prompter.Saw("There is no application associated with the given file name extension."));
    // A web address is not looked up as a file: it reaches the launcher unchanged and fails only
    // there.
    EXPECT_EQ(OpenWithShell("open", "https://example.org/help"), 31);
    EXPECT_EQ(launcher.urls.last(), QUrl("https://example.org/help"));
}

} // namespace
