// The make from the Program menu of the running program: the sample project's program
// file, the authorization code kept through make, save and reopen, "Start PX 7001", and the
// command's stops.

#include "MakeFixture.h"

#include "app/FileCommands.h"
#include "generator/ProgramText.h"
#include "generator/windows/frmCoordinates.h"
#include "model/files/ProjectTextFile.h"
#include "model/objects/clsInstallation.h"
#include "shell/windows/frmStart.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTreeWidget>

namespace orbel::test {
namespace {

TEST_F(MakeTest, SampleProjectMakeFromTheProgramMenuWritesItsProgramFile) {
    ASSERT_TRUE(program.OpenSample());
    const QString sample = gProjectFile;
    DefineRobots(); // the sample leaves the robots' models to the user
    answers.AnswerFile(ProgramPath());
    program.Main().Click(QStringLiteral("mnuAutomaticProgram"));
    QApplication::processEvents();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    // The proposal is the project's folder and name with ".qve".
    ASSERT_FALSE(answers.fileRequests.empty());
    EXPECT_EQ(answers.fileRequests.back().fileName, QStringLiteral("Sample Line.qve"));
    EXPECT_EQ(answers.fileRequests.back().filter, QStringLiteral("*.qve|*.qve"));
    const QString text = Written();
    EXPECT_TRUE(text.startsWith(QChar(27) + QStringLiteral("General Info = ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("[Destinations Table]END")));
    const int robots = static_cast<int>(gRobots.Objects().size());
    EXPECT_TRUE(text.contains(QChar(27) + QStringLiteral("Number of Robots = ") + QString::number(robots)));
    EXPECT_EQ(text.count(QStringLiteral("\r\n[") + QChar(27) + QStringLiteral("Port = ")), robots);
    // Each robot's program lies in braces and holds no brace of its own.
    EXPECT_EQ(text.count(QLatin1Char('{')), text.count(QLatin1Char('}')));
    // The tool is absent: the desktop opens the written file; the installation is defined.
    ASSERT_FALSE(opener.opened.isEmpty());
    EXPECT_EQ(QFileInfo(opener.opened.back()).fileName(), QStringLiteral("Plant.qve"));
    EXPECT_TRUE(gInstallation->Defined);
    EXPECT_EQ(gProjectFile, sample);
}

// After a make of the sample, Program > Coordinates Location (Ctrl+L) shows the robots'
// coordinates the make created.
TEST_F(MakeTest, AfterAMakeOfTheSampleCtrlLShowsItsCoordinates) {
    ASSERT_TRUE(program.OpenSample());
    DefineRobots(); // the sample leaves the robots' models to the user
    // A coordinates window open before the make goes with the tables it showed; a splash note
    // goes at the end of the command.
    program.Key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(CoordinatesWindowExists());
    QPointer<frmCoordinates> before = &CoordinatesWindow();
    ShowStatusSplash(QStringLiteral("Note"), &program.Main(), QPoint(10, 10));
    answers.AnswerFile(ProgramPath());
    program.Key(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(before.isNull());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QStringLiteral("frmSplash") && w->isVisible());
    program.Key(Qt::Key_L, Qt::ControlModifier);
    frmCoordinates* window = CoordinatesWindowExists() ? &CoordinatesWindow() : nullptr;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Tree(0)->topLevelItemCount(), gRobots.Count());
    ASSERT_GT(window->Tree(0)->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(window->Tree(0)->topLevelItem(0)->child(0)->text(0).startsWith(QStringLiteral("X ")));
    EXPECT_GT(window->Tree(1)->topLevelItem(0)->childCount(), 0);
    window->close();
}

TEST_F(MakeTest, ProgramFileIsWindows1252WithTheSectionMarkAsByteA7) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    MakeFromMenu();
    QFile f(ProgramPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << answers.Texts().join('|').toStdString();
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // No character of the file is written in more than one byte.
    EXPECT_EQ(bytes.size(), Written().size());
    EXPECT_FALSE(bytes.contains("\xC2\xA7"));
}

TEST_F(MakeTest, AuthorizationCodeSurvivesMakeSaveAndReopen) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-05"));
    gCreateBasketAuthorization = true;
    MakeFromMenu();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(gIncludeBasketAuthorization, 63);
    ASSERT_TRUE(SaveEquipment(false, false));
    const QString saved = gProjectFile;
    EXPECT_TRUE(ReadTextFile(saved).contains(QStringLiteral("[Include Basket Authorization] = 63")));
    gIncludeBasketAuthorization = 0;
    answers.AnswerMessage(MsgResult::No); // "Save Changes?" before the project is opened again
    gFileCommands().OpenFile(saved);
    QApplication::processEvents();
    ASSERT_GT(gNodes().Count(), 0);
    EXPECT_EQ(gIncludeBasketAuthorization, 63);
}

struct StartCase {
    const char* project;
    const char* programFile;
};

class StartTool : public MakeTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTool, OpensTheProjectsProgramFileThroughTheDesktop) {
    BuildLine(1, 4);
    gProjectFile = folder.filePath(QString::fromLatin1(GetParam().project));
    const QString expected = folder.filePath(QString::fromLatin1(GetParam().programFile));
    WriteTextFile(expected, QStringLiteral("x"));
    program.Main().Click(QStringLiteral("mnuPX7001"));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.front(), expected);
}

INSTANTIATE_TEST_SUITE_P(Projects, StartTool,
                         ::testing::Values(StartCase{"Plant.Rev 002.qvgx", "Plant.qve"},
                                           StartCase{"Plant.qvgx", "Plant.qve"},
                                           StartCase{"Plant.qvg", "Plant.qve"},
                                           StartCase{"Plant.Rev 010.qvg", "Plant.qve"}));

TEST_F(MakeTest, StartWithoutAProgramFileOpensNothing) {
    BuildLine(1, 4);
    program.Main().Click(QStringLiteral("mnuPX7001"));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(MakeTest, ANeverSavedProjectEndsWithoutAFileDialog) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    gProjectFile.clear();
    program.Main().Click(QStringLiteral("mnuAutomaticProgram"));
    EXPECT_TRUE(answers.fileRequests.empty());
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(MakeTest, AReadOnlyProgramFileIsRefusedAsLocked) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    WriteTextFile(ProgramPath(), QStringLiteral("old"));
    QFile::setPermissions(ProgramPath(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    answers.ExpectBox(QStringLiteral("The file is locked and modifications cannot be saved."));
    MakeFromMenu();
    EXPECT_TRUE(answers.Saw(QStringLiteral("The file is locked and modifications cannot be saved.")));
    EXPECT_TRUE(answers.Saw(QStringLiteral("THE PROJECT COULD NOT BE CREATED.")));
    QFile::setPermissions(ProgramPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(Written(), QStringLiteral("old"));
}

TEST_F(MakeTest, CancelledCoordinatesQuestionWritesNothing) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    WireAndSave();
    MakeFromMenu(); // the first make creates the coordinates
    ASSERT_TRUE(QFile::remove(ProgramPath()));
    answers.shown.clear();
    gSavedProjectText = GetInstallationString(false);
    answers.AnswerMessage(MsgResult::Cancel); // the coordinates question
    // The cancelled make ends as a make that made nothing.
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    EXPECT_TRUE(answers.Saw(QStringLiteral("Recreate coordinates for all robots?")));
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
}

TEST_F(MakeTest, ParticularPositionsTypedInAnyOrderAreStoredInLineOrder) {
    BuildLine(1, 6, QStringLiteral("Ver 11.04.qvs"));
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-01"));
    AddTreatment(Seq(QStringLiteral("01345")), QStringLiteral("02-02"));
    WireAndSave();
    const QString shown = TranslateSeq(Seq(QStringLiteral("31")), true);
    answers.AnswerInput(shown);
    answers.AnswerMessage(MsgResult::Cancel); // the list of particular positions
    MakeFromMenu();
    EXPECT_EQ(gParticularPositions, Seq(QStringLiteral("13")));
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    // A single blank clears them.
    answers.AnswerInput(QStringLiteral(" "));
    answers.AnswerFile(QString()); // the save dialog cancelled
    program.Main().Click(QStringLiteral("mnuAutomaticProgram"));
    EXPECT_TRUE(gParticularPositions.isEmpty());
}

} // namespace
} // namespace orbel::test
