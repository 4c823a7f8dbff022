/*
 * Checks that the checked menu items of the main window and the global option values stay in step.
 * Loading a project sets the items, a click changes the global and the item, and the project text
 * then carries the new value. The window is wired before the project is loaded and lives in an
 * inner block, so it is gone before the globals it shows are put back by hand.
 */
#include "support/TestProduct.h"

#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "generator/ProgrammerVersions.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/DisplayOptions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/InstrumentFamily.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPosition.h"
#include "model/queries/InstallationServices.h"
#include "model/wiring/DefaultWiring.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

using namespace orbel;

// The option menus of the main window show the options a project brings and change them.
TEST(OptionMenus, MirrorTheLoadedProjectAndToggleTheOptions) {
    test::TestProduct product;
    // The fixture project selects this version, so it has to be in the list for the version item
    // to be checked after loading.
    gProgrammerVersionFiles = {product.Path(QStringLiteral("Codes/Ver 12.01.qvs"))};
    {
        frmMain w;
        WireProgram(w, nullptr);
        const QString path = product.Path(QStringLiteral("Options.qvg"));
        QFile::copy(test::FixturePath(QStringLiteral("Two Robot Line.qvg")), path);
        // QFile::copy takes the permissions along, so a read-only fixture would give a read-only
        // project.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        ASSERT_TRUE(LoadEquipment(path));
        // The index of this menu is one less than the stored value: item 0 stands for 1 and item 1
        // for 2. For mnuPosWidths the index is the value itself, so item 2 gives a gRobotsWidth of
        // 2.
        EXPECT_TRUE(w.Item(QStringLiteral("mnuCheckUS(0)"))->isChecked());
        EXPECT_FALSE(w.Item(QStringLiteral("mnuCheckUS(1)"))->isChecked());
        EXPECT_TRUE(w.Item(QStringLiteral("mnuCloseLids"))->isChecked());
        EXPECT_TRUE(w.Item(QStringLiteral("mnuPosWidths(0)"))->isChecked());
        EXPECT_TRUE(w.Item(QStringLiteral("mnuTransparent"))->isChecked());
        EXPECT_TRUE(w.Item(QStringLiteral("mnuUsedVersion(1)"))->isChecked());
        EXPECT_TRUE(
            w.Item(QStringLiteral("mnuUseVersion"))->text().endsWith(QStringLiteral("Ver 12.01.qvs")));

        // The Program menu is Supervisor Mode's; its lid option needs a lid on an ordinary
        // position (the line's only lids are on the transfer and hot-air positions).
        gSupervisorMode = kTrue;
        // The test for an empty list is repeated for each position, so the first suitable tank
        // gets a lid and the later ones are passed over.
        for (clsPosition* p : gLinePositions.Objects())
            if (p->Typ() == QStringLiteral("Tank") && p->Transfer == 0 && GetOrdinaryPositionLids().empty()) {
                auto lid = CreateObjectOfClass(QStringLiteral("Accessory"));
                lid->SetTyp(QStringLiteral("Lid"));
                AddObjectNode(p, tvwChild, lid);
            }
        ASSERT_FALSE(GetOrdinaryPositionLids().empty());
        // The mode and the tree were changed directly, so the controls are brought up to date
        // before the clicks.
        w.EnableControls();
        w.Click(QStringLiteral("mnuCheckUS(1)"));
        EXPECT_EQ(gCheckUSandIR, 2);
        EXPECT_FALSE(w.Item(QStringLiteral("mnuCheckUS(0)"))->isChecked());
        EXPECT_TRUE(w.Item(QStringLiteral("mnuCheckUS(1)"))->isChecked());
        w.Click(QStringLiteral("mnuCloseLids"));
        EXPECT_FALSE(gCloseLids);
        EXPECT_FALSE(w.Item(QStringLiteral("mnuCloseLids"))->isChecked());
        w.Click(QStringLiteral("mnuPosWidths(2)"));
        EXPECT_EQ(gRobotsWidth, 2);
        EXPECT_TRUE(w.Item(QStringLiteral("mnuPosWidths(2)"))->isChecked());
        w.Click(QStringLiteral("mnuInvert"));
        EXPECT_EQ(gRightToLeft, kTrue);
        EXPECT_TRUE(w.Item(QStringLiteral("mnuInvert"))->isChecked());

        // What the menus show is what the next save writes.
        const QString text = GetInstallationString(false);
        // The line breaks on both sides pin the whole line; without the last one, a value such as
        // 20 would match too.
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n[Check US and IR] = 2\r\n")));
        // The digit is gCloseLids itself: false is written as 0.
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n[Leave lids open] = 0\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n[Robots Width]\r\n2\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("Right to Left = 1")));
        ClearInstallation();
        // Clearing resets the direction, and the open window has to follow without another project
        // being loaded.
        EXPECT_FALSE(w.Item(QStringLiteral("mnuInvert"))->isChecked());
    }
    gProgrammerVersionFiles.clear();
    gRobotsWidth = 0;
    gSupervisorMode = kFalse;
    // The wiring's instrument families would otherwise give the next tests' new instruments a
    // family and a number.
    gMakeFamilies = nullptr;
    gFamilies().Clear();
    gDefaultFamily.clear();
}
