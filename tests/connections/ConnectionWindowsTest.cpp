// The connections window, the response object editor and the IO action dialog, offscreen,
// reached through the main window's commands as the program wires them.

#include "model/IOWiringFixture.h"

#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "editors/Connections.h"
#include "editors/windows/frmConnect.h"
#include "editors/windows/frmIOaction.h"
#include "editors/windows/frmOutputResponse.h"
#include "model/objects/ModelQueries.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using namespace orbel;

namespace {

class ConnectionWindowsTest : public test::IOWiringFixture {
protected:
    // The main window installs the wizard's settings dialog: the line is built before it.
    void Start() {
        main = std::make_unique<frmMain>();
        WireProgram(*main, nullptr);
    }
    void TearDown() override {
        for (ConnectMode m : {ConnectMode::Outputs, ConnectMode::Inputs, ConnectMode::Instruments})
            delete OpenConnectionsWindow(m);
        main.reset();
        gSupervisorMode = kFalse;
        gWiringHooks() = {};
        IOWiringFixture::TearDown();
    }
    // A line with one lid on output 5 ("Opening") and a response object made by default wiring.
    clsAccessory* LidLine() {
        BuildLine(1, 4);
        EXPECT_TRUE(AddTreatment(QStringLiteral("0123")));
        EmptyPositions();
        clsAccessory* lid = AddAccessory(Pos('1'), QStringLiteral("Lid"));
        Unit(1)->Output(5)->ConnectTo(lid, false);
        Unit(1)->Output(5)->Action = io::Opening;
        Start();
        return lid;
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(ConnectionWindowsTest, AsAnOperatorTheWiringCommandsChangeNothing) {
    clsAccessory* lid = LidLine();
    gWiringHooks().waitWithoutYielding = [](int) {};
    const int before = ListIOConnections();
    // The Program menu is Supervisor Mode's; an operator reaches these commands only through
    // other windows (the connection windows' keys, the position grid), which run them as the
    // program does.
    main->EnableControls();
    for (const char* id : {"mnuIOSConnections", "mnuTestOutputs"}) {
        product.prompter.AnswerMessage(MsgResult::OK);
        EXPECT_FALSE(main->Offered(QString::fromLatin1(id)));
        main->RunCommand(QString::fromLatin1(id));
    }
    EXPECT_EQ(ListIOConnections(), before);
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("redefine all Outputs")));
    main->RunCommand(QStringLiteral("mnuConnectOutputs"));
    frmConnect* window = OpenConnectionsWindow(ConnectMode::Outputs);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Rows().size(), 1u);
    window->SelectList(0);
    window->RemoveSelected();
    window->ConnectSelected(false);
    EXPECT_TRUE(Unit(1)->Output(5)->IsConnectedTo(lid));
    // The check box is set back outside Supervisor Mode.
    window->lstBox->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(window->lstBox->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(lid->ReportValues);
}

TEST_F(ConnectionWindowsTest, OneWindowPerModeAndRowsInTheList) {
    clsAccessory* lid = LidLine();
    gSupervisorMode = kTrue;
    main->Click(QStringLiteral("mnuConnectOutputs"));
    QPointer<frmConnect> first = OpenConnectionsWindow(ConnectMode::Outputs);
    main->Click(QStringLiteral("mnuConnectInputs"));
    QPointer<frmConnect> inputs = OpenConnectionsWindow(ConnectMode::Inputs);
    main->Click(QStringLiteral("mnuConnectOutputs"));
    QApplication::processEvents();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(inputs.isNull());
    frmConnect* window = OpenConnectionsWindow(ConnectMode::Outputs);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("(RED = Common)")));
    ASSERT_EQ(window->lstBox->topLevelItemCount(), 1);
    EXPECT_EQ(window->lstBox->topLevelItem(0)->text(1), lid->Text());
    // Connecting the pair again only says so.
    window->SelectLeft(Unit(1)->Output(5));
    window->SelectRight(lid);
    window->ConnectSelected(false);
    EXPECT_TRUE(window->lastNotice.contains(QStringLiteral("The connection already exists")));
    EXPECT_EQ(window->Rows().size(), 1u);
    // The check box marks the accessory for the basket report in Supervisor Mode.
    window->lstBox->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(lid->ReportValues);
}

TEST_F(ConnectionWindowsTest, ResponseEditorProposesTimesAndGuardsItsFlags) {
    clsAccessory* lid = LidLine();
    gSupervisorMode = kTrue;
    gLidsResponseTime = 6;
    auto made = NewUserResponseObject(Unit(1)->Output(5), lid);
    clsResponseObject* ro = made.get();
    lid->AddResponseObject(std::move(made));
    {
        frmOutputResponse editor(ro, false);
        EXPECT_EQ(editor.cboTim->currentText(), QStringLiteral("6"));
        EXPECT_EQ(editor.cboInp->currentIndex(), -1);
        product.prompter.ExpectBox(QStringLiteral("Associated input must be defined!"));
        EXPECT_FALSE(editor.Accept()); // no input chosen
        EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Associated input must be defined!")));
        editor.cboTim->setCurrentIndex(editor.cboTim->findText(QStringLiteral("0")));
        editor.chkAct->setChecked(true);
        editor.EnableControls();
        EXPECT_FALSE(editor.chkAct->isEnabled());
        EXPECT_FALSE(editor.chkAct->isChecked());
        editor.cboInp->setCurrentIndex(2);
        editor.cboTim->setCurrentIndex(editor.cboTim->findText(QStringLiteral("3600")));
        EXPECT_TRUE(editor.Accept());
    }
    EXPECT_EQ(ro->InputIndex, 3);
    EXPECT_EQ(static_cast<int>(std::lround(ro->DelaySeconds())), 3600);
    {
        frmOutputResponse again(ro, true);
        EXPECT_EQ(again.cboTim->currentText(), QStringLiteral("3600"));
        EXPECT_TRUE(again.chkAct->isEnabled());
    }
    ro->UserDefined = false; // as the default wiring makes it
    frmOutputResponse automatic(ro, true);
    EXPECT_TRUE(automatic.windowTitle().contains(QStringLiteral("Disabled, Automatically created")));
    EXPECT_FALSE(automatic.chkInv->isEnabled());
    EXPECT_FALSE(automatic.txtBox->isEnabled());
    EXPECT_TRUE(automatic.cboInp->isEnabled());
    EXPECT_TRUE(automatic.cmdRem->isEnabled());
    EXPECT_TRUE(automatic.styleSheet().contains(QStringLiteral("255, 200, 200")));
}

TEST_F(ConnectionWindowsTest, IOActionDialogListsFixedThenUserActions) {
    Start();
    AddUserAction(QStringLiteral("Outputs"), QStringLiteral("Blow Air"));
    frmIOaction dialog;
    dialog.Mode = QStringLiteral("Outputs");
    dialog.Action = QStringLiteral("Blow Air");
    dialog.FillActionList();
    ASSERT_EQ(dialog.cc.size(), 11);
    EXPECT_EQ(dialog.cc.first(), QStringLiteral("Activation"));
    EXPECT_EQ(dialog.lstBox->currentRow(), 10);
    EXPECT_EQ(dialog.lstBox->item(10)->foreground().color(), kUserActionColor);
    // Renaming to blanks removes the user action; Cancel keeps it.
    product.prompter.AnswerInput(std::nullopt);
    dialog.mnuUser_Click();
    EXPECT_EQ(UserActions(QStringLiteral("Outputs")).size(), 1);
    product.prompter.AnswerInput(QStringLiteral("   "));
    dialog.mnuUser_Click();
    EXPECT_TRUE(UserActions(QStringLiteral("Outputs")).isEmpty());
    EXPECT_EQ(dialog.cc.size(), 10);
    ClearUserDefinedActions();
}

} // namespace
