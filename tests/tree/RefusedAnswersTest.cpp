// Answers the tree and the new-installation wizard refuse, as a user meets them: each refusal
// says why, and the tree window's caption names the object as it is after each change.
#include "TreeFixture.h"

#include "editors/TreeCaption.h"
#include "model/objects/clsRobot.h"

namespace orbel::test {
namespace {

// Plays the user's side of the dialogs: answers are queued in product.prompter before the click
// that asks for them, and the boxes shown are read back afterwards. One test feeds counts to the
// new-installation questions, one feeds names to the rename question, and the last holds the
// tree's title against TreeCaptionText after a rename and a removal. A node is selected before a
// tree command is clicked, because the command acts on the selection.
class RefusedAnswers : public TreeWindowProgram {};

TEST_F(RefusedAnswers, ACountWithAFractionIsRefusedWithAMessage) {
    const QString file = product.Path(QStringLiteral("Installations/Counted.qvg"));
    product.prompter.AnswerFile(file);
    // A refused count is asked for again, so the queue has to hold the refused answer and its
    // replacement in turn: 1.5 then 2 for the robots, 4,5 then 4 for the positions.
    product.prompter.AnswerInput(QStringLiteral("1.5")); // robots: refused
    product.prompter.AnswerInput(QStringLiteral("2"));
    product.prompter.AnswerInput(QStringLiteral("4,5")); // positions: refused
    product.prompter.AnswerInput(QStringLiteral("4"));
    Supervisor(); // File > New Installation is offered in Supervisor Mode
    ASSERT_TRUE(main->Item(QStringLiteral("mnuNew"))->isEnabled());
    product.prompter.ExpectBox(QStringLiteral("1.5: Value has to be a whole number"));
    // The answer typed as 4,5 is quoted as 4.5: the comma is taken as a decimal separator before
    // the refusal is worded.
    product.prompter.ExpectBox(QStringLiteral("4.5: Value has to be a whole number"));
    main->Click(QStringLiteral("mnuNew"));
    QApplication::processEvents();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("1.5: Value has to be a whole number")))
        << product.prompter.Texts().join('|').toStdString();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("4.5: Value has to be a whole number")));
    EXPECT_EQ(gRobots.Count(), 2);
    EXPECT_EQ(gLinePositions.Count(), 4);
}

TEST_F(RefusedAnswers, ARefusedNameSaysWhyAndCancelSaysNothing) {
    OpenSample();
    Supervisor();
    clsPosition* p = LinePosition(2);
    Select(p);
    const QString name = p->Text();
    struct Case {
        std::optional<QString> answer;
        const char* said; // nullptr: nothing said
    } cases[] = {{QStringLiteral("   "), "A name cannot be empty."},
                 {QStringLiteral("ab"), "A name needs more than two characters."},
                 {std::nullopt, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("Cancel")).toStdString());
        // Without this the message of the previous case would still be counted below, and the
        // second case would find two.
        product.prompter.shown.clear();
        product.prompter.AnswerInput(c.answer);
        if (c.said) product.prompter.ExpectBox(QString::fromLatin1(c.said));
        // Click returns true for a refused or cancelled answer too; it says that the command ran,
        // not that the name changed.
        ASSERT_TRUE(tree->Click(QStringLiteral("mnuID")));
        EXPECT_EQ(p->Text(), name);
        int messages = 0;
        for (const auto& s : product.prompter.shown)
            if (s.kind == ScriptedPrompter::Shown::Message) {
                ++messages;
                EXPECT_TRUE(c.said && s.text.startsWith(QString::fromLatin1(c.said))) << s.text.toStdString();
                EXPECT_EQ(s.title, name);
            }
        EXPECT_EQ(messages, c.said ? 1 : 0);
    }
}

TEST_F(RefusedAnswers, TheTreeCaptionFollowsARenameAndARemoval) {
    OpenSample();
    Supervisor();
    clsRobot* robot = gRobots.Objects().back();
    Select(robot);
    product.prompter.AnswerInput(QStringLiteral("Unloader"));
    ASSERT_TRUE(tree->Click(QStringLiteral("mnuID")));
    EXPECT_EQ(tree->windowTitle(), TreeCaptionText(robot));
    EXPECT_TRUE(tree->windowTitle().contains(QStringLiteral("Unloader")))
        << tree->windowTitle().toStdString();

    // A tank removed: the caption no longer counts it.
    clsPosition* tank = LinePosition(3);
    Select(tank);
    product.prompter.AnswerMessage(MsgResult::Yes); // "Delete?"
    ASSERT_TRUE(tree->Click(QStringLiteral("mnuRemove")));
    // The removal may leave no node selected; the caption is then expected to be that of the root.
    ModelObject* shown = SelectedNode() ? SelectedNode() : gNodes().Root();
    EXPECT_EQ(tree->windowTitle(), TreeCaptionText(shown));
    Select(gNodes().Root());
    const int count = gNodes().Count();
    EXPECT_TRUE(tree->windowTitle().contains(QString::number(count))) << tree->windowTitle().toStdString();
}

} // namespace
} // namespace orbel::test
