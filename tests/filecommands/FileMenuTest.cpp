// The main window's File menu on the file commands: the menu items run the commands, and
// caption and recent-files menu follow the open project.

#include "FileCommandsFixture.h"
#include "app/windows/FileMenu.h"
#include "app/windows/frmMain.h"
#include "generator/ProgrammerVersions.h"
#include "model/files/Revisions.h"
#include "shell/MainMenuTree.h"

#include <QAction>

namespace orbel::test {
namespace {

TEST_F(FileCommandsTest, FileMenuLocksAndMakesARevisionThroughTheWindow) {
    gProgrammerVersionFiles = {product.Path("Codes/Ver 12.01.qvs")};
    MakeProject(QStringLiteral("Plant.qvg"));
    ProjectOpener* before = gProjectOpener();
    {
        frmMain w;
        AttachFileMenu(w);
        EXPECT_EQ(gProjectOpener(), &gFileCommands());
        gSupervisorMode = kTrue; // the File menu's project commands are Supervisor Mode's
        w.EnableControls();

        w.Click(QStringLiteral("mnuLock"));
        EXPECT_TRUE(IsFileLocked(Path("Plant.qvg")));
        EXPECT_TRUE(w.windowTitle().endsWith(Path("Plant.qvg") + QStringLiteral(" [Locked]")));
        EXPECT_EQ(w.Item(MenuArrayId(QStringLiteral("mnuRecent"), 1))->text(),
                  QStringLiteral("1.  ") + Path("Plant.qvg"));

        w.Click(QStringLiteral("mnuNewRev"));
        EXPECT_TRUE(w.windowTitle().endsWith(Path("Plant.Rev 001.qvg")));
        EXPECT_EQ(w.Item(MenuArrayId(QStringLiteral("mnuRecent"), 1))->text(),
                  QStringLiteral("1.  ") + Path("Plant.Rev 001.qvg"));

        // The exit road's question comes from the commands.
        ChangeProject();
        product.prompter.AnswerMessage(MsgResult::Cancel);
        EXPECT_EQ(static_cast<ExitHooks&>(w).AskSaveChanges(), MsgResult::Cancel);

        product.prompter.AnswerMessage(MsgResult::No);
        w.Click(QStringLiteral("mnuClose"));
        EXPECT_EQ(gNodes().Count(), 0);
        EXPECT_FALSE(w.windowTitle().contains(QStringLiteral("Plant")));
    }
    EXPECT_EQ(gProjectOpener(), before);
    gProgrammerVersionFiles.clear();
}

} // namespace
} // namespace orbel::test
