// The Program menu as the program wires it: the main window with the composition root run.
#include "GeneratorFixture.h"

#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "generator/ConfirmSettings.h"
#include "generator/HistoricCells.h"
#include "generator/windows/ProgramMenuCommands.h"
#include "generator/windows/frmCells.h"
#include "generator/windows/frmConfirm.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/wiring/DefaultWiring.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

using namespace orbel;
using orbel::test::GeneratorFixture;

namespace {

// Drives the Program menu through a wired main window on a line built by the wizard. A test calls
// Open, queues the prompter's answers, clicks an item by its id, then compares the globals, the
// captions and the recorded prompts. The answers must be queued before the click, since the
// command asks while the click is running. The class also restores the globals it touches that
// GeneratorFixture leaves alone.
class ProgramMenu : public GeneratorFixture {
protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        // The order here decides the menu indexes, which count from 1: "11.06" is third, so the
        // tests reach it as mnuUsedVersion(3).
        for (const char* v : {"12.01", "12.00", "11.06", "11.04"})
            gProgrammerVersionFiles << product.Path(QStringLiteral("Codes/Ver %1.qvs").arg(QString::fromLatin1(v)));
        // TearDown restores these by position, so both lists must keep the same order.
        saved_ = {gLidsResponseTime, gExtLiftoutUpstrokeTime, gExtLiftoutImmersionTime, gChainStepTime,
                  gSprayRampTime};
    }
    void TearDown() override {
        // The window goes first, while the model it shows still exists; GeneratorFixture::TearDown
        // then empties the tree.
        window.reset();
        gSupervisorMode = kFalse;
        gProgrammerVersionFiles.clear();
        gCheckUSandIR = 0;
        gDefaultResidenceTime = QTime();
        gLidsResponseTime = saved_[0];
        gExtLiftoutUpstrokeTime = saved_[1];
        gExtLiftoutImmersionTime = saved_[2];
        gChainStepTime = saved_[3];
        gSprayRampTime = saved_[4];
        GeneratorFixture::TearDown();
    }
    // A line built by the wizard, then the main window wired as the program does.
    frmMain& Open(int robots, int positions = 5) {
        // The line must exist before the window is wired and its controls are enabled, because the
        // menu has items for single robots, such as mnuRotationTime(2).
        BuildLine(robots, positions);
        window = std::make_unique<frmMain>();
        WireProgram(*window, nullptr);
        gSupervisorMode = kTrue; // the Program menu is Supervisor Mode's
        window->EnableControls();
        // Prompts raised while opening are dropped, so a test sees only those of its own clicks.
        product.prompter.shown.clear();
        return *window;
    }
    // An accessory of that type on the first position; its time item of the Program menu is
    // offered from then on.
    void AddAccessory(const QString& typ) {
        // Needs Open to have run, as it uses both the first line position and the window.
        auto accessory = CreateObjectOfClass(QStringLiteral("Accessory"));
        accessory->SetTyp(typ);
        AddObjectNode(gLinePositions.At(0), tvwChild, accessory);
        window->EnableControls();
    }
    QString Caption(const char* id) const { return window->Item(QString::fromLatin1(id))->text(); }
    // Searches from the newest prompt backwards, so a message box shown after the input does not
    // hide it. The reference points into the prompter's record and must not be used after that is
    // cleared.
    const ScriptedPrompter::Shown& LastInput() const {
        for (auto it = product.prompter.shown.rbegin(); it != product.prompter.shown.rend(); ++it)
            if (it->kind == ScriptedPrompter::Shown::Input) return *it;
        // Static, so the returned reference stays valid. With no input recorded, a test then fails
        // on an empty text instead of reading a missing entry.
        static ScriptedPrompter::Shown none{};
        return none;
    }

    std::unique_ptr<frmMain> window;
    std::array<int, 5> saved_{};
};

} // namespace

TEST_F(ProgramMenu, VersionChoiceGivesCommonFlagsByRobots) {
    for (const auto& [robots, flags] : {std::pair{2, 48}, std::pair{1, 0}}) {
        frmMain& w = Open(robots);
        // Neither expected value is 7, so both 48 for two robots and 0 for one must come from the
        // click.
        gConfigFlags = 7;
        w.Click(QStringLiteral("mnuUsedVersion(3)"));
        EXPECT_EQ(w.Item(QStringLiteral("mnuUsedVersion(3)"))->text(), QStringLiteral("Ver 11.06.qvs"));
        EXPECT_TRUE(w.Item(QStringLiteral("mnuUsedVersion(3)"))->isChecked());
        EXPECT_FALSE(w.Item(QStringLiteral("mnuUsedVersion(1)"))->isChecked());
        EXPECT_EQ(gConfigFlags, flags) << robots;
        EXPECT_TRUE(gVer1104 && gVer1106 && !gVer1200 && !gVer1201);
        EXPECT_EQ(gUnitIOs, 16);
        EXPECT_EQ(gMaxCells, 64);
        EXPECT_EQ(Caption("mnuCF"), QStringLiteral("Config Flags = %1").arg(flags));
        EXPECT_EQ(Caption("mnuUseVersion"), QStringLiteral("Use Programmer Version = Ver 11.06.qvs"));
        // The old window must be gone before the next Open, which clears the tree first and
        // replaces the window only afterwards.
        window.reset();
    }
}

TEST_F(ProgramMenu, ConfiguredCounts) {
    frmMain& w = Open(2);
    // "0" is a real answer and is stored, unlike a box left without a value. The 48 offered as
    // default is the value held before the click.
    product.prompter.AnswerInput(QStringLiteral("0"));
    w.Click(QStringLiteral("mnuCF"));
    EXPECT_EQ(gConfigFlags, 0);
    EXPECT_EQ(Caption("mnuCF"), QStringLiteral("Config Flags = 0"));
    EXPECT_EQ(LastInput().defaultText, QStringLiteral("48"));

    // Inputs stay within the unit's own and the IO modules' (none here).
    product.prompter.AnswerInput(std::nullopt);
    const int inputs = gConfigInputs;
    w.Click(QStringLiteral("mnuCI"));
    EXPECT_EQ(gConfigInputs, inputs);
    EXPECT_TRUE(LastInput().text.contains(QStringLiteral("Enter number for Config Inputs")));

    product.prompter.AnswerInput(QStringLiteral("32"));
    w.Click(QStringLiteral("mnuCo"));
    EXPECT_EQ(gConfigOutputs, 32);
    EXPECT_EQ(Caption("mnuCo"), QStringLiteral("Config Outputs = 32"));
}

TEST_F(ProgramMenu, TimeItems) {
    frmMain& w = Open(2);
    // Rotation Time of robot 2 offers its time and changes only robot 2.
    Robot(1)->RotationTime = 3;
    // The two robots get different times, so the default of 4 shows that the item read robot 2 and
    // not robot 1.
    Robot(2)->RotationTime = 4;
    // The menus offer a robot's rotation item when its type holds an "R" after the first letter.
    product.prompter.AnswerMessage(MsgResult::No); // "Apply to all robots?"
    Robot(2)->SetTyp(QStringLiteral("LM20KR"));
    // The type is set before this call because AddAccessory ends with EnableControls, which brings
    // the rotation item up to date as well.
    AddAccessory(QStringLiteral("Spray Ramp"));
    product.prompter.AnswerInput(QStringLiteral("7"));
    w.Click(QStringLiteral("mnuRotationTime(2)"));
    EXPECT_EQ(LastInput().defaultText, QStringLiteral("4"));
    EXPECT_TRUE(LastInput().text.contains(Robot(2)->Text() + QStringLiteral(": Enter time for one turn in seconds")));
    EXPECT_EQ(Robot(2)->RotationTime, 7);
    EXPECT_EQ(Robot(1)->RotationTime, 3);
    EXPECT_EQ(Caption("mnuRotationTime(2)"), Robot(2)->Text() + QStringLiteral(" Rotation Time = 00:00:07"));

    // A spray ramp time that reads 00:00:00 offers 10.
    gSprayRampTime = 0;
    // The time was set behind the menu's back, so the captions have to be refreshed by hand. After
    // an answered click, as with the 12 below, the command does that itself.
    w.UpdateValueMenus();
    EXPECT_EQ(Caption("mnuSprayRampTime"), QStringLiteral("Spray Ramp Time = 00:00:00"));
    product.prompter.AnswerInput(std::nullopt);
    w.Click(QStringLiteral("mnuSprayRampTime"));
    EXPECT_EQ(LastInput().defaultText, QStringLiteral("10"));
    // The 10 is only a suggestion: cancelling keeps the 0.
    EXPECT_EQ(gSprayRampTime, 0);

    product.prompter.AnswerInput(QStringLiteral("12"));
    w.Click(QStringLiteral("mnuSprayRampTime"));
    EXPECT_EQ(gSprayRampTime, 12);
    EXPECT_EQ(Caption("mnuSprayRampTime"), QStringLiteral("Spray Ramp Time = 00:00:12"));
}

TEST_F(ProgramMenu, ImmersionTimeSurvivesSaveAndReopen) {
    frmMain& w = Open(1);
    AddAccessory(QStringLiteral("External Liftout"));
    product.prompter.AnswerInput(QStringLiteral("120"));
    w.Click(QStringLiteral("mnuExtLiftoutImmersionTime"));
    EXPECT_TRUE(LastInput().text.contains(QStringLiteral("Enter Immersion time in seconds")));
    ASSERT_EQ(gExtLiftoutImmersionTime, 120);
    const QString path = product.Path(QStringLiteral("Installations/Immersion.qvg"));
    WriteTextFile(path, GetInstallationString(false));
    ClearInstallation();
    // Values unlike the saved ones, so the 120 found after loading can only have come from the
    // file.
    gExtLiftoutImmersionTime = 5;
    gSprayRampTime = 33;
    ASSERT_TRUE(LoadEquipment(path));
    EXPECT_EQ(gExtLiftoutImmersionTime, 120);
    // The captions show the loaded project's times.
    EXPECT_EQ(Caption("mnuExtLiftoutImmersionTime"), QStringLiteral("External Liftout Immersion Time = 00:02:00"));
    // Compared with the loaded value and not with fixed text, since only the match between caption
    // and global matters here. The test does not refresh the menus after LoadEquipment, so loading
    // has to do it.
    EXPECT_EQ(Caption("mnuSprayRampTime"), QStringLiteral("Spray Ramp Time = ") + SecondsToTimeText(gSprayRampTime));
}

TEST_F(ProgramMenu, CheckOfUltrasoundsAndInfrareds) {
    frmMain& w = Open(1);
    struct Step {
        int index;
        int expected;
        const char* caption;
    };
    // The steps build on each other, so their order matters. Clicking item n sets n + 1, and
    // clicking the item already set goes back to 0: item 0 gives 1, item 1 gives 2, item 1 again
    // gives 0.
    const Step steps[] = {{0, 1, "Include checking of Ultrasounds and Infrareds = Not Inversed"},
                          {1, 2, "Include checking of Ultrasounds and Infrareds = Inversed"},
                          {1, 0, "Include checking of Ultrasounds and Infrareds"}};
    for (const Step& s : steps) {
        // Each change asks about the automatic connections, so every pass needs its own answer.
        product.prompter.AnswerMessage(MsgResult::No);
        w.Click(QStringLiteral("mnuCheckUS(%1)").arg(s.index));
        EXPECT_EQ(gCheckUSandIR, s.expected);
        EXPECT_EQ(w.Item(QStringLiteral("mnuCheckUS(0)"))->isChecked(), s.expected == 1);
        EXPECT_EQ(w.Item(QStringLiteral("mnuCheckUS(1)"))->isChecked(), s.expected == 2);
        EXPECT_EQ(Caption("mnuCheckUS_IR"), QString::fromLatin1(s.caption));
        ASSERT_FALSE(product.prompter.shown.empty());
        // The record is not cleared between passes, so the last entry is the one this click added.
        // Its title already shows the new caption.
        EXPECT_EQ(product.prompter.shown.back().text, QStringLiteral("Remake automatic connections now?"));
        EXPECT_EQ(product.prompter.shown.back().title, QString::fromLatin1(s.caption));
    }
}

TEST_F(ProgramMenu, MinimumResidenceTime) {
    frmMain& w = Open(1, 5);
    std::vector<clsPosition*> p = gLinePositions.Objects();
    ASSERT_EQ(p.size(), 5u);
    // Three minutes, so the prompt offers 180. The positions below differ so that each takes
    // another path through the change: a loading position, one without a process time, one with a
    // process range, and an oven holding two baskets.
    gDefaultResidenceTime = QTime(0, 3, 0);
    p[0]->Loading = true;
    p[0]->SetMinTime(30);
    p[1]->SetMinProcess(0);
    p[2]->SetMinProcess(50);
    p[2]->SetMaxProcess(90);
    p[3]->SetTyp(QStringLiteral("Oven"));
    p[3]->SetMaxBaskets(2);
    p[3]->SetMinProcess(0);
    product.prompter.AnswerInput(QStringLiteral("100"));
    // The changed times are then shown in the position properties grid, modal.
    bool gridShown = false;
    // Queued before the click because the modal grid keeps the click from returning. The timer
    // fires inside the grid's own event loop, notes which window is up and closes it; without this
    // the test would hang. If no modal window is active, gridShown stays false and the check
    // fails.
    QTimer::singleShot(0, [&gridShown] {
        if (QWidget* grid = QApplication::activeModalWidget()) {
            gridShown = grid->objectName() == QStringLiteral("frmPositionProperties");
            grid->close();
        }
    });
    w.Click(QStringLiteral("mnuCycle"));
    EXPECT_TRUE(gridShown);
    EXPECT_TRUE(LastInput().title.startsWith(QStringLiteral("Minimum Programmed Residence Time = 03:00")));
    EXPECT_EQ(LastInput().defaultText, QStringLiteral("180"));
    // A process time of 0 stays 0; only the minimum time takes the 100.
    EXPECT_EQ(p[1]->MinProcess(), 0);
    EXPECT_EQ(p[1]->MinTime(), 100);
    // The minimum rises from 50 to 100. The old maximum of 90 would now lie below it, so it moves
    // as well, to 200.
    EXPECT_EQ(p[2]->MinProcess(), 100);
    EXPECT_EQ(p[2]->MaxProcess(), 200);
    EXPECT_EQ(p[2]->MinTime(), 100);
    EXPECT_EQ(p[3]->MinTime(), 200); // an oven of two baskets
    EXPECT_EQ(p[3]->MinProcess(), 0);
    EXPECT_EQ(p[0]->MinTime(), 0); // loading
    // 100 seconds are 1 minute 40.
    EXPECT_EQ(gDefaultResidenceTime, QTime(0, 1, 40));
    EXPECT_EQ(Caption("mnuCycle"), QStringLiteral("Minimum Residence Time = 00:01:40"));

    // The same value again changes nothing.
    p[2]->SetMinTime(5);
    product.prompter.AnswerInput(QStringLiteral("100"));
    w.Click(QStringLiteral("mnuCycle"));
    EXPECT_EQ(p[2]->MinTime(), 5);
}

TEST_F(ProgramMenu, VersionInformation) {
    frmMain& w = Open(1);
    w.Click(QStringLiteral("mnuVersionInfo"));
    EXPECT_TRUE(product.prompter.shown.empty());
    // With the file gone, the same click must raise exactly one box. The first click left the
    // record empty, so the count below starts from zero.
    QFile::remove(product.Path(QStringLiteral("Codes/VersionInfo.txt")));
    product.prompter.ExpectBox(QStringLiteral("Could not find path!"));
    w.Click(QStringLiteral("mnuVersionInfo"));
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text,
              product.Path(QStringLiteral("Codes/VersionInfo.txt")) + QStringLiteral("\r\nCould not find path!"));
}

TEST_F(ProgramMenu, ConfirmationTree) {
    frmMain& w = Open(1);
    // Works on this one window, so it must not be used once the window is reset; the second half
    // makes its own for the new window.
    MainWindowProgramMenu items(w);
    Robot(1)->SetUnitPortNumber(3);
    // Collects the top level only. Entries for single robots under a group such as "Ports" have to
    // be looked up through its children.
    auto texts = [](const std::vector<ConfirmNode>& nodes) {
        QStringList out;
        for (const ConfirmNode& n : nodes)
            out << n.text;
        return out;
    };
    std::vector<ConfirmNode> tree = LoadConfirmTree(items);
    QStringList lines = texts(tree);
    // With one robot the port is a line of its own at the top level; with two, further down, it
    // becomes a "Ports" group with one child for each robot.
    EXPECT_TRUE(lines.contains(Robot(1)->Text() + QStringLiteral(" Port = 3"))) << lines.join('|').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Rotation Time")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Include checking of Ultrasounds and Infrareds = none")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Include Basket Authorization = No")));
    window.reset();

    frmMain& two = Open(2);
    MainWindowProgramMenu items2(two);
    product.prompter.AnswerMessage(MsgResult::No); // not for every robot
    Robot(2)->SetTyp(QStringLiteral("LM20K"));
    // Brings the menu up to date with the new type before the tree is read from it.
    two.EnableControls();
    tree = LoadConfirmTree(items2);
    lines = texts(tree);
    const auto ports = std::find_if(tree.begin(), tree.end(), [](const ConfirmNode& n) { return n.text == "Ports"; });
    // Stops the test here, since going on would dereference the end of the vector.
    ASSERT_NE(ports, tree.end());
    EXPECT_TRUE(ports->expanded);
    ASSERT_EQ(ports->children.size(), 2u);
    EXPECT_TRUE(ports->children[1].text.startsWith(Robot(2)->Text() + QStringLiteral(" = ")));
    const auto rotation =
        std::find_if(tree.begin(), tree.end(), [](const ConfirmNode& n) { return n.text == "Rotation Time"; });
    ASSERT_NE(rotation, tree.end());
    ASSERT_EQ(rotation->children.size(), 1u);
    // The child's text is the menu caption itself, so the tree and the menu cannot show different
    // times.
    EXPECT_EQ(rotation->children[0].text, Caption("mnuRotationTime(2)"));

    // The window: a summary has no Cancel; closing it by OK leaves Cancel false, by the
    // close box it aborts.
    frmConfirm summary(items2, true);
    // isHidden is used because the summary is never shown: isVisible would be false for every
    // widget in it, hidden on purpose or not.
    EXPECT_TRUE(summary.cmdCancel->isHidden());
    EXPECT_TRUE(summary.lblBox->isHidden());
    summary.cmdOK->click();
    EXPECT_FALSE(summary.Cancel);
    frmConfirm confirm(items2, false);
    confirm.show();
    // Set by hand, so that a true value afterwards can only come from closing the window.
    confirm.Cancel = false;
    confirm.close();
    EXPECT_TRUE(confirm.Cancel);
    // The entry for more than one basket is expected last. The window is closed by now but still
    // exists, so its widgets can be used.
    QTreeWidgetItem* accept = confirm.tvwBox->topLevelItem(confirm.tvwBox->topLevelItemCount() - 1);
    confirm.ShowExplanation(accept);
    EXPECT_TRUE(confirm.lblBox->text().startsWith(QStringLiteral("It permits to place more than one basket")));
    confirm.ShowExplanation(confirm.tvwBox->topLevelItem(0));
    EXPECT_TRUE(confirm.lblBox->text().startsWith(QStringLiteral("To change settings, press 'Cancel'")));
}

TEST_F(ProgramMenu, HistoricCells) {
    BuildLine(1, 4);
    // Each entry is a two-digit cell number, its description and a closing colon. Cell 5 is child
    // 4 in the tree, since children count from 0.
    Robot(1)->Cells = QStringLiteral("05Counter:12Mode:");
    {
        frmCells w;
        QTreeWidgetItem* robot = w.tvwBox->topLevelItem(0);
        ASSERT_NE(robot, nullptr);
        // With gMaxCells at 64 the list stops at 61, three short of it; the limit of 30 further
        // down gives 27 in the same way.
        ASSERT_EQ(robot->childCount(), 61);
        EXPECT_EQ(robot->child(4)->text(0), QStringLiteral("05 Counter"));
        EXPECT_EQ(robot->child(11)->text(0), QStringLiteral("12 Mode"));
        EXPECT_EQ(robot->child(5)->text(0), QStringLiteral("06"));
        EXPECT_EQ(w.cmdDelete->text(), QStringLiteral("Delete user descriptions for ") + Robot(1)->Text());
        w.close();
    }
    // Opening and closing the window without an edit must give back the same text.
    EXPECT_EQ(Robot(1)->Cells, QStringLiteral("05Counter:12Mode:"));

    // A reserved cell drops its entry; blanks only clear a description; ":" cannot enter.
    clsPosition* tank = gLinePositions.Objects()[1];
    // Uses cell 12 for this position, the same cell the robot's text describes as "Mode". The
    // reservation wins and the user's description is lost.
    tank->Cell = 12;
    clsMasterBasket* treatment = AddMasterBasket(true);
    ASSERT_NE(treatment, nullptr);
    treatment->SetSequence(gASSP);
    HistoricCells cells;
    cells.Fill();
    EXPECT_TRUE(cells.Robots()[0].cells[11].reserved);
    EXPECT_EQ(cells.Robots()[0].cells[11].text, QStringLiteral("12 Code for Basket in ") + tank->Text());
    // Index 4 is cell 05, whose "Counter" is wiped by the blanks. Index 6 is cell 07, which had no
    // text, hence the empty default; its "a:b" is stored as "a.b", because a colon would end the
    // entry early. Index 11 is the reserved cell 12 and refuses the edit, so no answer is queued
    // for it. What WriteBack leaves is "07a.b:".
    product.prompter.AnswerInput(QStringLiteral("   "));
    EXPECT_TRUE(cells.Edit(0, 4));
    product.prompter.AnswerInput(QStringLiteral("a:b"));
    EXPECT_TRUE(cells.Edit(0, 6));
    EXPECT_EQ(product.prompter.shown.back().defaultText, QString());
    EXPECT_FALSE(cells.Edit(0, 11));
    cells.WriteBack();
    EXPECT_EQ(Robot(1)->Cells, QStringLiteral("07a.b:"));

    // The limit is read by Fill, so the same object can be filled again with fewer cells. SetUp
    // puts 64 back for the next test.
    gMaxCells = 30;
    cells.Fill();
    ASSERT_EQ(cells.Robots()[0].cells.size(), 27u);
    EXPECT_EQ(cells.Robots()[0].cells.back().text, QStringLiteral("27"));
}
