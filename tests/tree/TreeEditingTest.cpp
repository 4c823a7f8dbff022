// The tree window's menu states and editing commands in the started program.
#include "TreeFixture.h"

#include "editors/InstallationTreeModel.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "platform/TextFile.h"
#include <QTreeView>
#include "editors/SequenceEditing.h"
#include "shell/ShortcutTable.h"
#include "shell/SymbolImages.h"
#include <QKeyEvent>

#include <QMenuBar>
#include <functional>

namespace orbel::test {
namespace {

// Exercises the tree's edit commands both as plain functions (EnableEditMenus with a given mode,
// ConfirmRemove, DropTreeNode) and as clicks in the running window. Tests start from the sample
// installation or a new one, select a node, queue the prompter's answers and then click, since the
// command asks its questions during the click. Results are read from the global collections, such
// as gLinePositions, gRobots and gChains, and from the lines of the tree. Steps within a test
// build on the selection and the state left by earlier ones, so their order matters.
class TreeEditing : public TreeWindowProgram {};

// A new installation of one robot and three positions (loading, tank, unloading) with an
// ultrasound below the loading position.
void NewSmallLine(ScriptedPrompter& prompter) {
    // Queued in the order NewInstallation asks: first the number of robots, then the number of
    // positions.
    prompter.AnswerInput(QStringLiteral("1"));
    prompter.AnswerInput(QStringLiteral("3"));
    ASSERT_TRUE(NewInstallation());
    gLoadingInstallation = kTrue;
    std::unique_ptr<ModelObject> ultrasound = CreateObjectOfClass(QStringLiteral("Accessory"));
    ultrasound->SetTyp(QStringLiteral("Ultrasound"));
    ModelObject* added = AddObjectNode(gLinePositions.Objects().front(), tvwChild, ultrasound, QStringLiteral("US"));
    // Cleared before the ASSERT below, because a failing ASSERT returns from the function at once
    // and would leave the flag set for whatever runs next.
    gLoadingInstallation = kFalse;
    ASSERT_NE(added, nullptr);
}

TEST_F(TreeEditing, EditMenuStatesFollowTheNodeAndTheMode) {
    NewSmallLine(product.prompter);
    // A failed ASSERT inside NewSmallLine ends only that helper and not the test, so the line is
    // checked again here before its nodes are used.
    ASSERT_EQ(gLinePositions.Count(), 3);
    ASSERT_EQ(gRobots.Count(), 1);
    // The menu states expected with one node selected. The field first also stands for Up and last
    // for Down, and codesEnabled is compared only where codesShown is true.
    struct Row {
        const char* what;
        ModelObject* node;
        bool remove, insert, addAfter, addAfterShown, move, first, last, codesShown, codesEnabled, special, grip;
    };
    ModelObject* templ = NodeOfClass("Master Basket");
    ModelObject* ultrasound = nullptr;
    for (ModelObject* n : gNodes().Nodes())
        if (n->Text() == "US") ultrasound = n;
    ASSERT_NE(ultrasound, nullptr);
    // Of these nodes only the ultrasound may be removed. The tank stands in the middle of three
    // positions, so it can move both ways; the loading position has nothing before it, so First
    // and Up are off while Last and Down stay on.
    const Row rows[] = {
        {"root", gNodes().Root(), false, false, false, true, true, false, false, false, false, false, false},
        {"cleaning line", NodeOfClass("Cleaning Line"), false, false, false, true, true, true, false, false, false,
         false, false},
        {"robot", NodeOfClass("Robot"), false, true, true, true, false, true, true, false, false, false, true},
        {"template master basket", templ, false, true, true, false, true, false, true, true, false, false, false},
        {"ultrasound below a loading position", ultrasound, true, false, false, true, true, false, false, false, false,
         false, false},
        {"tank of a three-position one-robot line", LinePosition(2), false, true, true, true, true, true, true, false,
         false, false, false},
        {"loading position of that line", LinePosition(1), false, true, true, true, true, false, true, false, false,
         false, false},
    };
    // Only the supervisor field is switched on; a default TreeEditMode is outside Supervisor Mode,
    // which the end of this test relies on.
    const TreeEditMode supervisor = [] {
        TreeEditMode m;
        m.supervisor = true;
        return m;
    }();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.node, nullptr);
        const TreeEditMenus s = EnableEditMenus(r.node, supervisor);
        ASSERT_TRUE(s.computed);
        EXPECT_EQ(s.add.remove.enabled, r.remove);
        EXPECT_EQ(s.add.insert.enabled, r.insert);
        EXPECT_EQ(s.add.addAfter.enabled, r.addAfter);
        EXPECT_EQ(s.add.addAfter.visible, r.addAfterShown);
        EXPECT_EQ(s.move.enabled, r.move);
        EXPECT_EQ(s.first.enabled, r.first);
        EXPECT_EQ(s.up.enabled, r.first);
        EXPECT_EQ(s.last.enabled, r.last);
        EXPECT_EQ(s.down.enabled, r.last);
        EXPECT_EQ(s.codes.visible, r.codesShown);
        if (r.codesShown) {
            EXPECT_EQ(s.codes.enabled, r.codesEnabled);
        }
        EXPECT_EQ(s.special.visible, r.special);
        EXPECT_EQ(s.grip.visible, r.grip);
        EXPECT_EQ(s.id.caption, r.node->Text());
        EXPECT_FALSE(s.posId.visible) << "a line without a program keeps its IDs";
    }
    // Captions of the template and of a robot's types.
    const TreeEditMenus t = EnableEditMenus(templ, supervisor);
    EXPECT_EQ(t.add.insert.caption, "Add Master Basket");
    const TreeEditMenus robot = EnableEditMenus(NodeOfClass("Robot"), supervisor);
    // Has to stop the test when it fails, because the entry at index 1 is read next.
    ASSERT_GT(robot.type.items.size(), 1u);
    EXPECT_TRUE(robot.type.items[1].caption.endsWith(" kg")) << robot.type.items[1].caption.toStdString();
    // A spacer may go before the tank (its previous sibling is a position), not before the first.
    EXPECT_TRUE(EnableEditMenus(LinePosition(2), supervisor).add.insertSpacer.visible);
    EXPECT_FALSE(EnableEditMenus(LinePosition(1), supervisor).add.insertSpacer.visible);
    // The Add submenu of the tank lists its allowed children, of the loading position its own.
    const TreeEditMenus tank = EnableEditMenus(LinePosition(2), supervisor);
    // A tag is a class name alone, such as Liquid, or a class and a type joined by an opening
    // bracket that is not closed, such as Accessory[Ultrasound. ClickTag is given the same
    // strings.
    QStringList tags;
    for (const TreeMenuItem& i : tank.adder.items)
        tags << i.tag;
    EXPECT_TRUE(tags.contains("Accessory[Ultrasound")) << tags.join(',').toStdString();
    EXPECT_TRUE(tags.contains("Liquid"));
    EXPECT_FALSE(tags.contains("Accessory[Infrared")) << "an infrared belongs to dryers";

    // Logger running: the Edit menu is disabled, except in a source run.
    TreeEditMode logger = supervisor;
    // The copy keeps supervisor on, so the logger field alone turns editing off. With sourceRun
    // set as well, logger is still true and editing is allowed again.
    logger.logger = true;
    EXPECT_FALSE(EnableEditMenus(LinePosition(2), logger).edit);
    logger.sourceRun = true;
    EXPECT_TRUE(EnableEditMenus(LinePosition(2), logger).edit);

    // Outside Supervisor Mode nothing can be edited and every menu of the window is disabled.
    const TreeEditMenus op = EnableEditMenus(LinePosition(2), TreeEditMode{});
    EXPECT_FALSE(op.menusEnabled);
    EXPECT_FALSE(op.edit);
    EXPECT_FALSE(op.computed);
    Select(LinePosition(2));
    // Unlike the free function used above, the window's method is given no mode and goes by that
    // of the program, which enters Supervisor Mode only with the Supervisor() call further down.
    tree->EnableEditMenus();
    for (QAction* top : tree->menuBar()->actions())
        EXPECT_FALSE(top->isEnabled()) << top->objectName().toStdString();
    EXPECT_FALSE(tree->Click("mnuRemove"));
    EXPECT_TRUE(tree->tvwBox()->isEnabled()) << "the tree can still be browsed";
    // No second call of EnableEditMenus follows: entering Supervisor Mode has to enable the menus
    // by itself.
    Supervisor();
    for (QAction* top : tree->menuBar()->actions())
        EXPECT_TRUE(top->isEnabled()) << top->objectName().toStdString();
}

TEST_F(TreeEditing, FourPositionChainOnTheSampleLineTurnedBackIntoATank) {
    OpenSample();
    Supervisor();
    const QStringList before = TreeLines();
    const int positions = gLinePositions.Count();
    clsPosition* start = LinePosition(3);
    ASSERT_NE(start, nullptr);
    // Kept as a string so that the position at place 3 can be recognised after the type changes
    // without using the start pointer again.
    const QString startKey = start->Key();
    Select(start);
    // The answer is the length of the chain including the selected position. A length of 4
    // therefore adds 3 positions, and the chain takes places 3 to 6.
    product.prompter.AnswerInput(QStringLiteral("4"));
    ASSERT_TRUE(ClickTag("mnuType", "Chain"));
    ASSERT_EQ(gLinePositions.Count(), positions + 3) << product.prompter.Texts().join('|').toStdString();
    ASSERT_EQ(gChains.size(), 1);
    // A chain is stored as a string with one character for the ID of each of its positions, the
    // first position in front. The copy is needed because gChains is empty after the removal,
    // while the message and the loop over the removed IDs still refer to the chain.
    const QString chain = gChains.front();
    ASSERT_EQ(chain.size(), 4);
    for (int k = 3; k <= 6; ++k)
        EXPECT_EQ(LinePosition(k)->Typ(), "Chain");
    ASSERT_NE(FindNodeOfClass(LinePosition(6), "Accessory", "Chain Motor"), nullptr) << "the last one drives it";

    // The second position of the chain becomes a tank: the chain's first position is the tank.
    Select(LinePosition(4));
    // Agrees to the warning that the chain will be removed; the next test answers the same
    // question with Cancel.
    product.prompter.AnswerMessage(MsgResult::OK);
    ASSERT_TRUE(ClickTag("mnuType", "Tank"));
    EXPECT_TRUE(product.prompter.Saw("This action will remove the chain " + chain));
    // The four chain positions shrink back to one, so the count drops by 3 to its starting value.
    // Place 4 was selected, but the tank ends up at place 3.
    EXPECT_EQ(gLinePositions.Count(), positions);
    EXPECT_TRUE(gChains.isEmpty());
    EXPECT_EQ(LinePosition(3)->Key(), startKey) << "the chain's first position stays";
    EXPECT_EQ(LinePosition(3)->Typ(), "Tank");
    for (QChar id : chain.mid(1))
        EXPECT_FALSE(gLinePositions.Contains(QString(id))) << "positions 4, 3 and 2 of the chain are gone";

    // Saved and opened again: the same line.
    const QStringList edited = TreeLines();
    ASSERT_TRUE(gFileCommands().Save()) << product.prompter.Texts().join('|').toStdString();
    // Emptied first, so that the lines compared below come from the saved file and not from nodes
    // still in memory.
    ClearInstallation();
    OpenSample();
    EXPECT_EQ(TreeLines(), edited);
    // Against the start only the number of lines is compared, not their text: the way through
    // chain and tank must neither lose nor leave behind a node.
    EXPECT_EQ(TreeLines().size(), before.size());
}

TEST_F(TreeEditing, CancelledChainQuestionsLeaveThePositionAsItWas) {
    OpenSample();
    Supervisor();
    clsPosition* p = LinePosition(3);
    const QString type = p->Typ();
    Select(p);
    // No value means Cancel at the question for the chain's length. The result of the click is not
    // checked, as only the unchanged position matters.
    product.prompter.AnswerInput(std::nullopt);
    ClickTag("mnuType", "Chain");
    EXPECT_EQ(p->Typ(), type);
    EXPECT_TRUE(gChains.isEmpty());
    // A chain made, then the removal cancelled: the chain stays whole.
    product.prompter.AnswerInput(QStringLiteral("3"));
    // The selection is still p, so a chain of 3 covers places 3 to 5, and place 4, selected next,
    // is its middle.
    ASSERT_TRUE(ClickTag("mnuType", "Chain"));
    const int count = gLinePositions.Count();
    Select(LinePosition(4));
    product.prompter.AnswerMessage(MsgResult::Cancel);
    ClickTag("mnuType", "Tank");
    EXPECT_EQ(gLinePositions.Count(), count);
    EXPECT_EQ(gChains.size(), 1);
    EXPECT_EQ(LinePosition(4)->Typ(), "Chain");
}

TEST_F(TreeEditing, TankToOvenAndBack) {
    OpenSample();
    Supervisor();
    // QTime(0, 3) is three minutes, the 180 seconds held in def. The minimum time is expected as
    // def for a tank and ten times def for an oven.
    gDefaultResidenceTime = QTime(0, 3); // as the Minimum Residence Time item sets it
    const std::int32_t def = 180;
    clsPosition* p = nullptr;
    // Without a break the last tank of the line is taken; the ASSERT below stops the test if there
    // is none.
    for (clsPosition* q : gLinePositions.Objects())
        if (q->Typ() == "Tank") p = q;
    ASSERT_NE(p, nullptr);
    p->SetMaxProcess(120);
    p->SetMinProcess(60);
    Select(p);
    ASSERT_TRUE(ClickTag("mnuType", "Oven"));
    // An oven holds ten baskets and its times are scaled by the same ten: 120 becomes 1200, 60
    // becomes 600 and the minimum time 180 becomes 1800. Turning it back into a tank divides by
    // ten again.
    EXPECT_EQ(p->MaxBaskets(), 10);
    EXPECT_EQ(p->MaxProcess(), 1200);
    EXPECT_EQ(p->MinProcess(), 600);
    EXPECT_EQ(p->MinTime(), 10 * def);
    EXPECT_FALSE(gOvens.isEmpty());
    ASSERT_TRUE(ClickTag("mnuType", "Tank"));
    EXPECT_EQ(p->MaxBaskets(), 1);
    EXPECT_EQ(p->MaxProcess(), 120);
    EXPECT_EQ(p->MinProcess(), 60);
    EXPECT_EQ(p->MinTime(), def);

    // Thresholds beyond 16 bits stay whole; halves round to the even neighbour on the way back.
    p->SetMaxProcess(3599);
    p->SetMinProcess(0);
    ASSERT_TRUE(ClickTag("mnuType", "Oven"));
    // 3599 times 10 is 35990, more than the 32767 a signed 16-bit number can hold.
    EXPECT_EQ(p->MaxProcess(), 35990);
    EXPECT_EQ(p->MinProcess(), 0) << "a threshold of 0 stays 0";
    // Set while p is an oven, to values that ten does not divide. 25 gives 2.5 and 35 gives 3.5;
    // rounding halves up would make them 3 and 4, so it is the first value that tells the two
    // rules apart.
    p->SetMaxProcess(25);
    p->SetMinProcess(35);
    ASSERT_TRUE(ClickTag("mnuType", "Tank"));
    EXPECT_EQ(p->MaxProcess(), 2) << "2.5 rounds to 2";
    EXPECT_EQ(p->MinProcess(), 4) << "3.5 rounds to 4";
}

TEST_F(TreeEditing, PositionIdsShownChangedAndSavedWithoutPrefix) {
    OpenSample();
    Supervisor();
    ASSERT_TRUE(gInstallation->Defined);
    ASSERT_TRUE(tree->Click("mnuOpt(4)"));
    EXPECT_TRUE(TreeOptionChecked(4));
    for (clsPosition* p : gLinePositions.Objects())
        EXPECT_TRUE(p->Text().startsWith(ShownIdOf(p) + ": ")) << p->Text().toStdString();

    clsPosition* p = LinePosition(2);
    // Drops the one-character ID, the colon and the blank, so that a text like "2: Tank" leaves
    // "Tank". This holds only while the option is on.
    const QString name = p->Text().mid(3);
    const QString oldId = ShownIdOf(p);
    Select(p);
    tree->EnableEditMenus();
    EXPECT_TRUE(tree->Action("mnuPosID")->isVisible());
    EXPECT_EQ(tree->Action("mnuPosID")->text(), "Position ID = " + oldId + " Cell = " + QString::number(p->Cell));
    // The first free ID, as the question offers it.
    QString freeId;
    // A character of the allowed IDs that gASSP does not contain is free. Shown turns it into the
    // form the user sees, and that is the form typed into the question.
    for (QChar c : gAllowedPositionIds)
        if (!gASSP.contains(c)) {
            freeId = QString(gPositionIdDictionaries.Shown(c));
            break;
        }
    ASSERT_FALSE(freeId.isEmpty());
    product.prompter.AnswerInput(freeId);
    ASSERT_TRUE(tree->Click("mnuPosID"));
    EXPECT_EQ(ShownIdOf(p), freeId);
    EXPECT_EQ(p->Text(), freeId + ": " + name);
    EXPECT_TRUE(product.prompter.Saw("Position ID has been changed: " + oldId + " = > " + freeId));
    // An ID in use is not among the offered ones: nothing changes, without a message.
    product.prompter.shown.clear();
    product.prompter.AnswerInput(ShownIdOf(LinePosition(1)));
    tree->Click("mnuPosID");
    EXPECT_EQ(ShownIdOf(p), freeId);
    EXPECT_FALSE(product.prompter.Saw("has been changed"));

    // Off and on again: every name carries its own ID once.
    ASSERT_TRUE(tree->Click("mnuOpt(4)"));
    EXPECT_EQ(p->Text(), name);
    ASSERT_TRUE(tree->Click("mnuOpt(4)"));
    for (clsPosition* q : gLinePositions.Objects()) {
        const QString prefix = ShownIdOf(q) + ": ";
        EXPECT_TRUE(q->Text().startsWith(prefix)) << q->Text().toStdString();
        // A doubled prefix such as "5: 5: Tank" passes the check above, but cutting off one prefix
        // leaves another colon and blank. The check relies on the names themselves holding no such
        // pair.
        EXPECT_FALSE(q->Text().mid(prefix.size()).contains(": ")) << q->Text().toStdString();
    }
    EXPECT_EQ(p->Text(), freeId + ": " + name);

    // Saved: names without IDs; the option is still on afterwards.
    ASSERT_TRUE(gFileCommands().Save());
    // The file is read as plain text, so the name is looked for bare, which must be there, and
    // with its ID in front, which must not.
    const QString saved = ReadTextFile(gProjectFile);
    EXPECT_TRUE(saved.contains(name));
    EXPECT_FALSE(saved.contains(freeId + ": " + name));
    // The option, the text in the model and the tick in the menu are checked separately, because
    // the names are stored without IDs and any of the three could be out of step with the others
    // after the save.
    EXPECT_TRUE(TreeOptionChecked(4));
    EXPECT_EQ(p->Text(), freeId + ": " + name);
    EXPECT_TRUE(tree->Action("mnuOpt(4)")->isChecked());
}

// The names stored while the tree shows the position IDs: every node but a line position's
// own text, as written without the IDs.
QStringList NamesCarryingAnId() {
    // Collected for the whole line before any name is looked at, since a name may carry the ID of
    // another position, as when an accessory is named after the tank it belongs to.
    QStringList prefixes;
    for (clsPosition* p : gLinePositions.Objects())
        prefixes << ShownIdOf(p) + QStringLiteral(": ");
    QStringList out;
    for (ModelObject* n : gNodes().Nodes()) {
        QString text = n->Text();
        // A position with a LineIndex above 0 has to show its own ID, so a missing one is reported
        // as well. The prefix is cut off before the search, so that a doubled one is still found:
        // "3: 3: Tank" leaves "3: Tank".
        if (auto* p = dynamic_cast<clsPosition*>(n); p && p->LineIndex > 0) {
            const QString own = ShownIdOf(p) + QStringLiteral(": ");
            if (!text.startsWith(own)) out << QStringLiteral("without its ID: ") + text;
            text = text.mid(own.size());
        }
        // An ID counts in front of the name or after a comma and blank, where a name made of
        // several parts would carry it. A name matching two prefixes is listed twice, which does
        // no harm as callers only ask whether the list is empty.
        for (const QString& prefix : prefixes)
            if (text.startsWith(prefix) || text.contains(QStringLiteral(", ") + prefix)) out << text;
    }
    return out;
}

// With Options > Show Position IDs on, every command that names objects after their positions
// or numbers the positions again (chains, ovens, a tank added, an accessory added, a rename, a
// removal, a move, Rename all Objects) stores the names without the IDs; the option stays on
// and every position shows its own ID once. Saved, the project holds no ID in front of a name.
TEST_F(TreeEditing, CommandsWithPositionIdsShownStoreNamesWithoutThem) {
    const QString file = product.Path(QStringLiteral("Installations/Shown IDs.qvg"));
    NewFromTheMenu(file, 2, 7);
    ASSERT_EQ(gLinePositions.Count(), 7) << product.prompter.Texts().join('|').toStdString();
    ASSERT_TRUE(tree->Click(QStringLiteral("mnuOpt(4)")));
    ASSERT_TRUE(TreeOptionChecked(4));
    // Must hold before the first command, or a step below would be blamed for a name that was
    // wrong from the start.
    ASSERT_TRUE(NamesCarryingAnId().isEmpty()) << NamesCarryingAnId().join('|').toStdString();

    // Finds a position by its ID and not by its place, because the places shift as the steps add
    // and remove positions.
    auto byId = [](const char* id) { return gLinePositions.Item(QString::fromLatin1(id)); };
    struct Step {
        const char* what;
        // Each lambda has a type of its own; std::function gives them a common one, so that they
        // can stand in one array.
        std::function<bool()> run;
    };
    QString offered; // the name the rename box offered
    // The steps share one installation, so the counts they expect build on each other: 7
    // positions, 9 once a chain of 3 has added two, 10 with the added tank and 9 after the
    // removal. A step inserted or moved here changes the numbers in those after it.
    const Step steps[] = {
        {"Type > Chain",
         [&] {
             Select(byId("3"));
             product.prompter.AnswerInput(QStringLiteral("3"));
             return ClickTag("mnuType", "Chain") && gChains.size() == 1;
         }},
        {"Type > Oven",
         [&] {
             Select(byId("7"));
             return ClickTag("mnuType", "Oven") && byId("7")->Typ() == "Oven";
         }},
        {"Add After a tank",
         [&] {
             Select(byId("1"));
             return tree->Click(QStringLiteral("mnuAddAfter")) && gLinePositions.Count() == 10;
         }},
        {"Add an ultrasound",
         [&] {
             Select(byId("2"));
             // The new accessory is expected to be the selected node afterwards, so its type is
             // read from the selection.
             return ClickTag("mnuAdd", "Accessory[Ultrasound") && SelectedNode()->Typ() == "Ultrasound";
         }},
        {"ID (rename)",
         [&] {
             Select(byId("2"));
             product.prompter.AnswerInput(QStringLiteral("Rinse bath"));
             const bool done = tree->Click(QStringLiteral("mnuID"));
             // The last box shown is the rename question, so its default text has to be read
             // before another box appears. It must be the bare name; otherwise accepting it
             // unchanged would store the ID as part of the name.
             offered = product.prompter.shown.back().defaultText;
             return done && byId("2")->Text() == ShownIdOf(byId("2")) + ": Rinse bath";
         }},
        {"Remove",
         [&] {
             Select(LinePosition(3));
             product.prompter.AnswerMessage(MsgResult::Yes);
             return tree->Click(QStringLiteral("mnuRemove")) && gLinePositions.Count() == 9;
         }},
        {"Move Down",
         [&] {
             // Moves an accessory below position 1, not a position of the line. The null check in
             // the next line makes the step fail if no such accessory was found to select.
             Select(FindNodeOfClass(byId("1"), QStringLiteral("Accessory")));
             return SelectedNode() && tree->Click(QStringLiteral("mnuMov(2)"));
         }},
        {"Rename all Objects",
         [&] {
             product.prompter.AnswerMessage(MsgResult::OK);
             return tree->Click(QStringLiteral("mnuRenameAll"));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Stops at the first step that fails, since the later ones need the state it should have
        // left.
        ASSERT_TRUE(step.run()) << product.prompter.Texts().join('|').toStdString();
        EXPECT_TRUE(TreeOptionChecked(4));
        EXPECT_TRUE(tree->Action(QStringLiteral("mnuOpt(4)"))->isChecked());
        EXPECT_TRUE(NamesCarryingAnId().isEmpty()) << NamesCarryingAnId().join('|').toStdString();
    }
    EXPECT_FALSE(offered.contains(QStringLiteral(": "))) << "the rename offered " << offered.toStdString();

    // Saved: no name in the file carries an ID; the tree still shows them.
    ASSERT_TRUE(gFileCommands().Save()) << product.prompter.Texts().join('|').toStdString();
    const QString saved = ReadTextFile(file);
    for (clsPosition* p : gLinePositions.Objects()) {
        const QString name = p->Text().mid(ShownIdOf(p).size() + 2);
        // Three searches in the file text: the bare name must be there, while the text as shown in
        // the tree and the ID after a comma, the form found in names of several parts, must not.
        EXPECT_TRUE(saved.contains(name)) << name.toStdString();
        EXPECT_FALSE(saved.contains(p->Text())) << p->Text().toStdString();
        EXPECT_FALSE(saved.contains(", " + ShownIdOf(p) + ": ")) << ShownIdOf(p).toStdString();
    }
    EXPECT_TRUE(TreeOptionChecked(4));
}

TEST_F(TreeEditing, RobotsAddedAndRemovedSetConfigFlagsAndNames) {
    OpenSample();
    Supervisor();
    ASSERT_EQ(gRobots.Count(), 2);
    clsRobot* first = gRobots.Objects().front();
    clsRobot* second = gRobots.Objects().back();
    // A robot without a type is named with the word Robot. The type comes from the first robot,
    // which stays throughout, so its expected name is that word or its type followed by A.
    const QString type = first->Typ().isEmpty() ? QStringLiteral("Robot") : first->Typ();
    Select(second);
    product.prompter.AnswerMessage(MsgResult::Yes);
    ASSERT_TRUE(tree->Click("mnuRemove"));
    EXPECT_TRUE(product.prompter.Saw("Delete?"));
    ASSERT_EQ(gRobots.Count(), 1);
    // gConfigFlags follows the number of robots: 0 with one here, 48 once a second has been added
    // below.
    EXPECT_EQ(gConfigFlags, 0);
    EXPECT_EQ(gRobots.Objects().front()->Text(), type + " A");
    // The only robot cannot go.
    Select(gRobots.Objects().front());
    tree->EnableEditMenus();
    EXPECT_FALSE(tree->Action("mnuRemove")->isEnabled());
    product.prompter.ExpectBox(QStringLiteral("Cannot Remove!"));
    // Called directly because the menu item is disabled for the only robot, so a click could not
    // bring up this refusal.
    EXPECT_EQ(ConfirmRemove(gRobots.Objects().front()), false);
    EXPECT_TRUE(product.prompter.Saw("Cannot Remove!"));

    // Adds after the robot selected above. The new robot comes last and gets the letter B, and the
    // first keeps A.
    ASSERT_TRUE(tree->Click("mnuAddAfter"));
    ASSERT_EQ(gRobots.Count(), 2);
    EXPECT_EQ(gConfigFlags, 48);
    EXPECT_TRUE(gRobots.Objects().back()->Text().endsWith(" B")) << gRobots.Objects().back()->Text().toStdString();
    EXPECT_EQ(gRobots.Objects().front()->Text(), type + " A");
}

// A position or a spacer added in the tree takes its place in the drawing: the line is laid
// out again, its boxes left to right in line order with none over another.
TEST_F(TreeEditing, APositionOrASpacerAddedInTheTreeLaysTheLineOut) {
    OpenSample();
    Supervisor();
    // Copies the rectangles in line order, so that a list taken before a change keeps the old
    // widths for comparison.
    const auto boxes = [] {
        std::vector<TwipsRect> out;
        for (clsPosition* p : gLinePositions.Objects())
            out.push_back(p->Control()->label);
        return out;
    };
    // Neighbours may touch but not overlap: after a box at 100 with a width of 50, the next may
    // start at 150 but not at 149. Only left edges and widths count, not the vertical position.
    const auto laidOut = [](const std::vector<TwipsRect>& line, const TwipsRect* spacer) {
        for (std::size_t i = 1; i < line.size(); ++i)
            if (line[i].Left < line[i - 1].Left + line[i - 1].Width) return false;
        // The spacer is not among the line positions, so it is held against every box. Two boxes
        // overlap when each starts before the other ends; touching edges are allowed. A null
        // pointer skips this part.
        if (spacer)
            for (const TwipsRect& b : line)
                if (b.Left < spacer->Left + spacer->Width && spacer->Left < b.Left + b.Width) return false;
        return true;
    };
    ASSERT_TRUE(laidOut(boxes(), nullptr));
    const int count = gLinePositions.Count();
    const std::vector<TwipsRect> before = boxes();
    Select(LinePosition(3));
    ASSERT_TRUE(tree->Click("mnuAddAfter"));
    ASSERT_EQ(gLinePositions.Count(), count + 1);
    EXPECT_TRUE(laidOut(boxes(), nullptr));
    EXPECT_LT(boxes().front().Width, before.front().Width) << "eleven positions share the width of ten";

    Select(LinePosition(6));
    ASSERT_TRUE(tree->Click("mnuInsertSpacer"));
    ModelObject* spacer = NodeOfClass(QStringLiteral("Spacer"));
    ASSERT_NE(spacer, nullptr);
    ASSERT_NE(spacer->Control(), nullptr);
    EXPECT_TRUE(laidOut(boxes(), &spacer->Control()->label));
}

TEST_F(TreeEditing, RenameRefusesControlCharactersAndMendsBraces) {
    OpenSample();
    Supervisor();
    clsPosition* p = LinePosition(2);
    Select(p);
    const QString before = p->Text();
    // The field refusal is the warning announced to the prompter before the click. The field
    // refusedMessage says whether it is the one about tabs and line breaks, so it is false for the
    // blank and the short name although they are refused too.
    struct Case {
        const char* answer;
        const char* expected; // nullptr: unchanged
        bool refusedMessage;
        const char* refusal; // the warning that refuses the answer; nullptr: none
    } cases[] = {
        {"Rinse\tcold", nullptr, true, "cannot contain tabs or line breaks"},
        {"Rinse\r\nhot", nullptr, true, "cannot contain tabs or line breaks"},
        {"  ", nullptr, false, "A name cannot be empty."},
        {"ab", nullptr, false, "A name needs more than two characters."},
        {"a{b}\\c", "a(b)/c", false, nullptr},
        {"  Degrease  ", "Degrease", false, nullptr},
    };
    // The cases run on the same position, each starting from the name the last one left. Braces
    // turn into round brackets and a backslash into a slash, so a{b}\c is stored as a(b)/c, and
    // blanks at both ends are cut off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Read anew for each case, because a refused answer must leave the name as it was just
        // before and not as it was in the sample.
        const QString was = p->Text();
        product.prompter.shown.clear();
        product.prompter.AnswerInput(QString::fromUtf8(c.answer));
        if (c.refusal) product.prompter.ExpectBox(QString::fromLatin1(c.refusal));
        ASSERT_TRUE(tree->Click("mnuID"));
        EXPECT_EQ(p->Text(), c.expected ? QString::fromUtf8(c.expected) : was);
        EXPECT_EQ(product.prompter.Saw("cannot contain tabs or line breaks"), c.refusedMessage);
    }
    EXPECT_NE(p->Text(), before);
    EXPECT_TRUE(p->Renamed);
}

TEST_F(TreeEditing, MovesKeepTheObjectAndItsKey) {
    OpenSample();
    Supervisor();
    clsPosition* p = LinePosition(3);
    const QString key = p->Key();
    const QString id = p->ID;
    Select(p);
    // The index picks the move: 1 is up, 3 to the end and 0 to the front. Here p goes from place 3
    // to place 2, then last, then first.
    ASSERT_TRUE(tree->Click("mnuMov(1)"));
    EXPECT_EQ(LinePosition(2), p);
    EXPECT_EQ(p->Key(), key);
    // The selection has to follow the moved object, as the next two moves are clicked without
    // selecting it again.
    EXPECT_EQ(SelectedNode(), p);
    EXPECT_EQ(p->ID, id) << "a defined line keeps its IDs";
    ASSERT_TRUE(tree->Click("mnuMov(3)"));
    EXPECT_EQ(p->NextSibling(), nullptr);
    ASSERT_TRUE(tree->Click("mnuMov(0)"));
    EXPECT_EQ(p->PreviousSibling(), nullptr);
    tree->EnableEditMenus();
    EXPECT_FALSE(tree->Action("mnuMov(1)")->isEnabled()) << "first: no Up";

    // Drag and drop: onto the robot's node nothing may go, onto a later position it moves
    // (same key), with Ctrl it copies (new key, same name).
    ModelObject* target = LinePosition(5);
    // Drops that must be refused: a node onto itself, a position onto the root and a robot onto a
    // position.
    EXPECT_FALSE(DropAllowed(p, p, false, false));
    EXPECT_FALSE(DropAllowed(p, gNodes().Root(), false, false));
    EXPECT_FALSE(DropAllowed(gRobots.Objects().front(), target, false, false));
    ASSERT_TRUE(DropAllowed(p, target, false, false));
    ModelObject* moved = DropTreeNode(p, target, false, false, false);
    ASSERT_EQ(moved, p);
    EXPECT_EQ(p->Key(), key);
    // The drop puts p directly in front of the target, not after it.
    EXPECT_EQ(p->NextSibling(), target);
    // Counted after the move, so that the extra position found below can only come from the copy.
    const int count = gLinePositions.Count();
    ModelObject* copy = DropTreeNode(p, target, true, false, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, p);
    EXPECT_NE(copy->Key(), key);
    EXPECT_EQ(copy->Text(), p->Text());
    EXPECT_EQ(gLinePositions.Count(), count + 1);
}

TEST_F(TreeEditing, SymbolsGiveEveryNodeAnIcon) {
    OpenSample();
    for (ModelObject* n : gNodes().Nodes()) {
        // Asks the model for the decoration role, the one Qt's views take their icons from, so
        // this covers the way from a node to its picture.
        const QModelIndex index = tree->Model()->IndexOf(n);
        EXPECT_FALSE(index.data(Qt::DecorationRole).isNull()) << n->ClassName().toStdString();
    }
    // Asked for by key, so these symbols are covered whether or not a node of the sample uses
    // them.
    for (const char* key : {"Hook", "Robot Grip", "RotTongON", "MagneticON", "SqCyan_Yellow", "SqGreen_Red", "Spacer",
                            "Resetted Alarm", "Maintenance Due", "RobotStopBask"})
        EXPECT_FALSE(SymbolIcon(key).isNull()) << key;
    // Has to be changed together with the set of built-in symbols.
    EXPECT_EQ(BuiltInSymbolCount(), 70);
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

TEST_F(TreeEditing, KeysAndTheShortcutListAgree) {
    OpenSample();
    Supervisor();
    // Each key has one action in the window, and the list says the same.
    const std::vector<clsShortCut>* rows = ShortcutsOf("frmTree");
    ASSERT_NE(rows, nullptr);
    // Only keys without Ctrl, Shift or Alt are collected, and they are sorted so that the order of
    // the table does not matter.
    QStringList keys;
    for (const clsShortCut& r : *rows)
        if (!r.Ctrl && !r.Shift && !r.Alt) keys << r.Key + '=' + r.MenuName;
    keys.sort();
    EXPECT_EQ(keys, QStringList({"F1=mnuWhat", "F2=mnuID", "F3=mnuSymbols", "F4=mnuAdder", "F9=mnuCapture"}));
    EXPECT_TRUE(tree->Action("mnuID")->shortcuts().contains(QKeySequence(Qt::Key_F2)));
    EXPECT_TRUE(tree->Action("mnuDenominations")->shortcut().isEmpty());
    EXPECT_TRUE(tree->Action("mnuShortcuts")->shortcut().isEmpty());

    // Delete removes the selected node after the question; with the Logger running it does nothing.
    clsPosition* p = LinePosition(3);
    Select(p);
    const int count = gLinePositions.Count();
    product.prompter.AnswerMessage(MsgResult::No);
    // Delete acts on the release of the key, so no press is sent. sendEvent does not take
    // ownership, which lets this one event on the stack be sent three times.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(tree->tvwBox(), &release);
    EXPECT_TRUE(product.prompter.Saw("Delete?"));
    EXPECT_EQ(gLinePositions.Count(), count);
    gLoggerRunning = kTrue;
    // The question answered with No above is still recorded and would otherwise look as if it had
    // been asked with the Logger running.
    product.prompter.shown.clear();
    QApplication::sendEvent(tree->tvwBox(), &release);
    gLoggerRunning = kFalse;
    EXPECT_FALSE(product.prompter.Saw("Delete?"));
    // The earlier No left p selected, so this release removes it; p must not be used from here on.
    product.prompter.AnswerMessage(MsgResult::Yes);
    QApplication::sendEvent(tree->tvwBox(), &release);
    EXPECT_EQ(gLinePositions.Count(), count - 1);
}

TEST_F(TreeEditing, ClickOnAPositionWhileASequenceIsEditedInsertsItsShownId) {
    OpenSample();
    QStringList inserted;
    // The handler writes to a local list, so it has to be taken out again before the test ends, or
    // a later insertion would reach a list that no longer exists.
    SetInsertPositionHandler([&inserted](const QString& id) { inserted << id; });
    gSequenceEditing = true;
    clsPosition* p = LinePosition(2);
    const QModelIndex index = tree->Model()->IndexOf(p);
    // Emitting the view's signal takes the place of a mouse click on the row.
    emit tree->tvwBox()->clicked(index);
    EXPECT_EQ(TreeDoubleClick(p), "insert");
    gSequenceEditing = false;
    emit tree->tvwBox()->clicked(index);
    SetInsertPositionHandler(nullptr);
    // Two entries for three actions: the click and the double click made during sequence editing
    // each insert the shown ID, and the click after gSequenceEditing was cleared inserts nothing.
    EXPECT_EQ(inserted, QStringList({ShownIdOf(p), ShownIdOf(p)}));
}

} // namespace
} // namespace orbel::test
