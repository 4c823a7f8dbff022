// The sample project as a new user meets it: opened fresh, Supervisor Mode entered with its
// password, Program > Automatic Program answered from a script. It makes its program file
// without a stop; connections count as pending only when objects came or went; and where no
// desktop application opens program files, the program shows the file itself.

#include "MakeFixture.h"

#include "editors/Selection.h"
#include "editors/windows/frmTree.h"
#include "generator/ProgramFileView.h"
#include "generator/windows/MakeCommands.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "shell/windows/frmReport.h"

#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace orbel::test {
namespace {

// A desktop without an application for program files.
class NoApplication : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override {
        asked << url.toLocalFile();
        return false;
    }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
    QStringList asked;
};

class SampleMake : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
        gTrapErrors = kTrue; // a delivered run: every question and warning of the make is asked
        SetDesktopLauncher(&desktop);
        ResetProgrammingToolLink();
        ASSERT_TRUE(program.OpenSample());
        // File > Supervisor Mode with its password, as the README says.
        answers.AnswerInput(QStringLiteral("wimbrox"));
        Click(QStringLiteral("mnuEnter"));
        ASSERT_TRUE(gSupervisorMode);
        answers.shown.clear();
    }
    void TearDown() override {
        SetDesktopLauncher(nullptr);
    }
    void Click(const QString& id) { program.ClickOffered(id); }
    QString ProgramPath() const {
        return QFileInfo(program.Sample()).absolutePath() + QStringLiteral("/Sample Line.qve");
    }
    void Make() {
        answers.AnswerFile(ProgramPath());
        Click(QStringLiteral("mnuAutomaticProgram"));
    }
    QString Shown() const { return answers.Texts().join(QStringLiteral(" | ")); }

    ScriptedPrompter answers;
    RunningProgram program{answers};
    NoApplication desktop;
    // The confirmation of the settings and a grid the user is sent to are left with OK.
    ModalAcceptor acceptor;
};

TEST_F(SampleMake, OpenedFreshItMakesItsProgramFileAndShowsIt) {
    Make();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << Shown().toStdString();
    EXPECT_FALSE(answers.Saw(QStringLiteral("You need to define"))) << Shown().toStdString();
    EXPECT_FALSE(answers.Saw(QStringLiteral("IOs Connections Pending"))) << Shown().toStdString();
    EXPECT_FALSE(answers.Saw(QStringLiteral("Enter minimum Residence time"))) << Shown().toStdString();
    // No desktop application opens it: the program shows it, read-only, in a fixed font.
    ASSERT_EQ(desktop.asked, QStringList{ProgramPath()});
    EXPECT_FALSE(answers.Saw(QStringLiteral("There is no application"))) << Shown().toStdString();
    frmReport* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = dynamic_cast<frmReport*>(w);
            r && r->isVisible() && r->windowTitle().endsWith("Sample Line.qve"))
            shown = r;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Program File: Sample Line.qve"));
    EXPECT_TRUE(shown->txtBox->isReadOnly());
    EXPECT_TRUE(QFontInfo(shown->txtBox->font()).fixedPitch());
    const QString text = shown->txtBox->toPlainText();
    EXPECT_EQ(text, ProgramFileDisplayTextOf(ProgramPath()));
    EXPECT_TRUE(text.contains(QStringLiteral("\nNumber of Robots = 2\n"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nType = LQ03W\n")));
    for (QChar marker : {QChar(27), QChar(2), QChar(13)})
        EXPECT_FALSE(text.contains(marker)) << "a file mark is shown: " << static_cast<int>(marker.unicode());

    // The viewer is left as a user leaves it: Esc in the text, or its Close button.
    EXPECT_TRUE(shown->isActiveWindow()) << "the viewer takes the keys";
    QTest::keyClick(shown->txtBox, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(shown->isVisible()) << "Esc closes the program file";
    ASSERT_EQ(ShowProgramFile(ProgramPath()), shown);
    auto* close = shown->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    close->click();
    QApplication::processEvents();
    EXPECT_FALSE(shown->isVisible()) << "Close closes the program file";
}

// The make asks about pending connections only when objects came or went since the
// connections were made or the project was opened or saved.
TEST_F(SampleMake, ConnectionsArePendingOnlyWhenObjectsCameOrWent) {
    frmTree* tree = gTreeWindow();
    ASSERT_NE(tree, nullptr);
    const auto clickTag = [tree](const QString& item, const QString& tag) {
        tree->EnableEditMenus();
        for (QAction* a : tree->findChildren<QAction*>())
            if (a->objectName().startsWith(item + '(') && a->data().toString() == tag)
                return tree->Click(a->objectName());
        return false;
    };
    // Another model for robot A, chosen in the tree: nothing to connect. (Its grip lets the
    // basket go: robot A hands its baskets over to robot B.)
    clsRobot* robotA = gRobots.Objects().front();
    SelectObject(robotA);
    ASSERT_TRUE(clickTag(QStringLiteral("mnuType"), QStringLiteral("LM30KQ")));
    ASSERT_EQ(robotA->Typ(), QStringLiteral("LM30KQ"));
    ASSERT_TRUE(clickTag(QStringLiteral("mnuGrips"), robotA->Grips().value(0)));
    Make();
    EXPECT_TRUE(QFileInfo::exists(ProgramPath())) << Shown().toStdString();
    EXPECT_FALSE(answers.Saw(QStringLiteral("IOs Connections Pending"))) << Shown().toStdString();

    // Program > Default Connections says what it connected, and leaves nothing pending.
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::OK); // "This action will redefine all Outputs and Inputs connections."
    Click(QStringLiteral("mnuIOSConnections"));
    ASSERT_FALSE(answers.shown.empty());
    const auto& said = answers.shown.back();
    EXPECT_TRUE(said.text.startsWith(QStringLiteral("Default connections made:\r\n")))
        << said.text.toStdString();
    for (clsRobot* r : gRobots.Objects())
        EXPECT_TRUE(said.text.contains(QStringLiteral("\r\n") + r->Text() + QStringLiteral(": ")))
            << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(QStringLiteral("Outputs, "))) << said.text.toStdString();
    EXPECT_EQ(said.icon, MsgIcon::Information);
    QFile::remove(ProgramPath());
    Make();
    EXPECT_TRUE(QFileInfo::exists(ProgramPath())) << Shown().toStdString();
    EXPECT_FALSE(answers.Saw(QStringLiteral("IOs Connections Pending"))) << Shown().toStdString();

    // A tank added after the last tank: its ultrasound waits for a connection.
    clsPosition* lastTank = nullptr;
    for (clsPosition* p : gLinePositions.Objects())
        if (p->Typ() == QStringLiteral("Tank")) lastTank = p;
    ASSERT_NE(lastTank, nullptr);
    SelectObject(lastTank);
    ASSERT_TRUE(tree->Click(QStringLiteral("mnuAddAfter")));
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::Cancel); // "IOs Connections Pending": connect first
    QFile::remove(ProgramPath());
    Make();
    EXPECT_TRUE(answers.Saw(QStringLiteral("IOs Connections Pending"))) << Shown().toStdString();
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
}

} // namespace
} // namespace orbel::test
