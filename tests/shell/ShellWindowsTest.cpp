// The small windows and commands of the Help and Tools menus: position IDs, the rescue of
// lost windows, the symbols legend, the description editor and the About box.
#include "platform/DesktopOpen.h"
#include "platform/TextFile.h"
#include "shell/CompareStrings.h"
#include "shell/PositionIdsText.h"
#include "shell/ShellGlobals.h"
#include "shell/SymbolImages.h"
#include "shell/SystemInfoTool.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/HelpToolsMenu.h"
#include "shell/windows/frmAbout.h"
#include "shell/windows/frmDesc.h"
#include "shell/windows/frmShortcuts.h"
#include "shell/windows/frmSymbols.h"
#include "support/TestProduct.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace orbel;

// The text gives each alphabet twice, as stored and as shown to the user, and the command then
// offers to open the saved file.
TEST(PositionIds, TextListsBothAlphabetsInternalAndFriendly) {
    test::TestProduct product(false);
    PositionIdAlphabets ids;
    ids.shortSequence = "0123";
    ids.longSequence = "01234\u00c5";
    // Only U+00C5 gets another shown form, so the friendly line differs from the internal one in
    // the long alphabet alone.
    ids.shownId = [](QChar c) { return c == QChar(0xC5) ? QString("[60]") : QString(c); };
    // Queued for the second call; the first one shows no box and so uses up no answer.
    product.prompter.AnswerMessage(MsgResult::No);
    mnuPositionIDs_Click(false, ids, "Position IDs");
    EXPECT_TRUE(product.prompter.shown.empty()) << "no installation: nothing happens";

    mnuPositionIDs_Click(true, ids, "Position IDs");
    const QString path = product.InstallFolder() + "/PositionIDs.txt";
    const QStringList lines = ReadTextFile(path).split("\r\n");
    // Stops the test on a wrong count, as the fixed line numbers below would otherwise read past
    // the end. The split also counts an empty piece after a final line break.
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[0], "Position IDs (Not translated)");
    EXPECT_EQ(lines[12], "Internal: 0123");
    EXPECT_EQ(lines[13], "Friendly: 0123");
    EXPECT_EQ(lines[16], "Internal: 01234\u00c5");
    EXPECT_EQ(lines[17], "Friendly: 01234[60]");
    EXPECT_EQ(lines[20],
              "As you can see for lines with up to 62 positions the friendly and internal IDs are the same.");
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text, "Saved as: \r\n" + path + ".\r\n\r\nOpen now?");
    EXPECT_EQ(product.prompter.shown[0].title, "Position IDs");
}

TEST(Disappeared, CancelMovesNothingAndOkBringsWindowsBack) {
    test::TestProduct product(false);
    QWidget far;
    far.setObjectName("frmFar");
    // Works out as x -333 and width 400. A third of the width is about 133, so this window lies
    // too far out and is to be rescued.
    far.setGeometry(-5000 / 15, 50, 6000 / 15, 200);
    far.show();
    QWidget near;
    near.setObjectName("frmNear");
    // Works out as x -66 with the same width of 400, which is under the third and leaves the
    // window where it is.
    near.setGeometry(-1000 / 15, 60, 6000 / 15, 200);
    near.show();

    // Inner positions: the rescue places what the window shows, not its frame.
    const int farX = far.geometry().x(), nearX = near.geometry().x();
    product.prompter.AnswerMessage(MsgResult::Cancel);
    mnuDisappeared_Click("Did one or several windows disappear?");
    EXPECT_EQ(far.geometry().x(), farX);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_TRUE(product.prompter.shown[0].text.startsWith(
        "If you work with dual screens or have made any resolution changes on your display, some windows can "
        "'disappear'.\r\n"));
    EXPECT_EQ(product.prompter.shown[0].buttons, MsgButtons::OKCancel);

    product.prompter.AnswerMessage(MsgResult::OK);
    mnuDisappeared_Click("Did one or several windows disappear?");
    // The rescue puts the window's inner area at the left edge, not merely back within the limit.
    EXPECT_EQ(far.geometry().x(), 0);
    EXPECT_EQ(near.geometry().x(), nearX) << "less than a third off the edge stays";
}

TEST(ShowAllShortcuts, WithoutAnInstallationDoesNothing) {
    test::TestProduct product(false);
    gReadShortcuts();
    // Closed first, so that a window left open by an earlier test is not taken for one the command
    // showed.
    ShortcutsWindow().close();
    mnuAllShortcuts_Click(false);
    EXPECT_FALSE(ShortcutsWindow().isVisible());
}

TEST(SymbolsLegend, ListsThePicturesWithTheirDescriptions) {
    test::TestProduct product(false);
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // Pictures go into the shared gTreeImages list and are added before the legend is built.
    AddSymbolPicture({"My Tank", "Symbol for Graphical Interface", image});
    AddSymbolPicture({"", "no key", image});
    frmSymbols legend;
    QStringList keys;
    for (int i = 0; i < legend.lstBox->topLevelItemCount(); ++i)
        keys << legend.lstBox->topLevelItem(i)->text(0);
    EXPECT_TRUE(keys.contains("Arrow Up"));
    EXPECT_TRUE(keys.contains("My Tank"));
    // Measured against the shared list rather than a fixed number, since the program's own
    // pictures such as Arrow Up are in it too. The one taken off is the picture with the empty
    // key.
    EXPECT_EQ(keys.size(), static_cast<int>(gTreeImages().size()) - 1)
        << "a picture without a key is not listed";
    const auto found = legend.lstBox->findItems("My Tank", Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->text(1), "Symbol for Graphical Interface");

    // The same command switches both ways: the first trigger shows the icons, the second returns
    // to the list.
    legend.mnuIcons->trigger();
    EXPECT_TRUE(legend.mnuIcons->isChecked());
    EXPECT_EQ(legend.findChild<QStackedWidget*>()->currentWidget(), legend.iconBox);
    legend.mnuIcons->trigger();
    EXPECT_EQ(legend.findChild<QStackedWidget*>()->currentWidget(), legend.lstBox);

    legend.mnuSort->trigger();
    EXPECT_TRUE(product.prompter.Saw("Click on the column heading to sort!"));
}

TEST(DescriptionEditor, OkTrimsAndEscapeOrCloseCancels) {
    test::TestProduct product(false);
    // Set before any editor is built, because the read-only state is already expected right after
    // construction.
    gSupervisorMode = kTrue;
    {
        // Each way of closing gets its own editor, so that Cancel and Description cannot carry
        // over from the case before.
        frmDesc editor;
        EXPECT_FALSE(editor.txtBox->isReadOnly());
        editor.txtBox->setPlainText("  Alkaline degreasing  \n");
        editor.cmdOK->click();
        EXPECT_FALSE(editor.Cancel);
        // Blanks and the line break are trimmed at both ends; the blank between the words stays.
        EXPECT_EQ(editor.Description, "Alkaline degreasing");
    }
    {
        frmDesc editor;
        editor.txtBox->setPlainText("changed");
        editor.reject(); // Esc
        EXPECT_TRUE(editor.Cancel);
        EXPECT_TRUE(editor.Description.isEmpty());
    }
    {
        frmDesc editor;
        // Shown first, so that closing acts on a visible window, as it does for a user.
        editor.show();
        editor.close(); // the close box
        EXPECT_TRUE(editor.Cancel);
    }
    // Covers the read-only case and also puts the global back for later tests.
    gSupervisorMode = kFalse;
    frmDesc readOnly;
    EXPECT_TRUE(readOnly.txtBox->isReadOnly()) << "only Supervisor Mode edits descriptions";
}

namespace {
// Takes the place of the desktop: it reports success for each request but opens and starts
// nothing, and keeps the program names for the test to compare.
class NoLaunch : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl&) override { return true; }
    bool StartProgram(const QString& program, const QStringList&, const QString&) override {
        started << program;
        return true;
    }
    QStringList started;
};
} // namespace

TEST(AboutBox, CaptionsAndTheSystemInformationTool) {
    test::TestProduct product(false);
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), "About Orbel Project");
    EXPECT_EQ(about.lblTitle->text(), "Orbel Project");
    EXPECT_TRUE(about.lblVersion->text().startsWith("Version 4.1.14"));
    EXPECT_TRUE(about.lblDescription->text().startsWith(
        "Orbel Project is an assistant for making Projects for Orbel PX 7001\n"));

    // A tool on the search path is started; without one the message is shown.
    QDir bin(product.Path("bin"));
    QDir().mkpath(bin.path());
    const QString tool = bin.filePath("hardinfo");
    // The script is not run, because the launcher below only records its name. The tool just has
    // to exist and be executable.
    WriteTextFile(tool, "#!/bin/sh\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder that does not exist is passed over and the search goes on to the next one.
    EXPECT_EQ(FindSystemInfoTool("/nonexistent:" + bin.path()), tool);
    EXPECT_TRUE(FindSystemInfoTool("/nonexistent").isEmpty());

    NoLaunch launcher;
    SetDesktopLauncher(&launcher);
    // PATH and the launcher belong to the whole process and are put back at the end. The checks up
    // to there are EXPECTs, which do not leave the test early.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    about.cmdSysInfo->click();
    EXPECT_TRUE(product.prompter.Saw("System Information Is Unavailable At This Time"));
    qputenv("PATH", bin.path().toLocal8Bit());
    about.cmdSysInfo->click();
    EXPECT_EQ(launcher.started, QStringList({tool}));
    qputenv("PATH", path);
    // The launcher is a local object, so the program must let go of the pointer before the test
    // returns.
    SetDesktopLauncher(nullptr);
}

// The result is the number of differences shown, and the last two arguments return the labels used
// in the boxes.
TEST(CompareStringsAid, ShowsEachDifferenceUntilNo) {
    test::TestProduct product(false);
    QString l1, l2;
    EXPECT_EQ(CompareStrings("same", "same", l1, l2), 0);
    EXPECT_EQ(product.prompter.shown.back().text, "Identical");
    // For identical strings the title is just their length.
    EXPECT_EQ(product.prompter.shown.back().title, "4");

    // One answer for each difference box: Yes goes on to the second, No ends the search there.
    product.prompter.AnswerMessage(MsgResult::Yes);
    product.prompter.AnswerMessage(MsgResult::No);
    EXPECT_EQ(CompareStrings("abcXef", "abcYefZ", l1, l2), 2);
    EXPECT_EQ(l1, "String1");
    // Box 0 is the "Identical" one from the first call, so this comparison starts at index 1.
    const auto& first = product.prompter.shown[1];
    EXPECT_EQ(first.text,
              "At position 4: X<>Y\r\nString1\r\nabcXef\r\nString2\r\nabcYefZ\r\n\r\nFind next difference?");
    EXPECT_EQ(first.title, "Length = 6");
    // Positions count from 1. The first string ends after 6 characters, so nothing stands to the
    // left of "<>" at position 7.
    EXPECT_TRUE(product.prompter.shown[2].text.startsWith("At position 7: <>Z"));
}

TEST(FileDialogHelper, SaveAddsTheProjectExtensionToABareName) {
    test::TestProduct product(false);
    product.prompter.AnswerFile("/tmp/x/Line B");
    int index = 1;
    EXPECT_EQ(ShowFileDialog("Save", "Projects|*.qvg", "/tmp/x", "", "Save As", &index), "/tmp/x/Line B.qvg");
    // A name that already ends in .qvgx is kept and does not become .qvgx.qvg.
    product.prompter.AnswerFile("/tmp/x/Line B.qvgx");
    EXPECT_EQ(ShowFileDialog("Save", "Projects|*.qvg", "/tmp/x", "", "Save As", &index),
              "/tmp/x/Line B.qvgx");
    EXPECT_TRUE(ShowFileDialog("Print", "", "", "", "", &index).isEmpty()) << "other modes show nothing";
    // Only the two save calls reached the file prompt.
    EXPECT_EQ(product.prompter.fileRequests.size(), 2u);
}
