// The sequence window as the program opens it: on a new master basket (the installation's
// AddMasterBasket) or through the master baskets' hook the composition root installed.

#include "SequencesFixture.h"

#include "generator/windows/frmSequence.h"
#include "model/objects/PositionIds.h"
#include "platform/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace orbel::test {
namespace {

// Opens the window for a given basket through the hook, without going by the grid or the menu.
class SequenceWindow : public SequencesTest {
protected:
    frmSequence* Open(clsMasterBasket* mb) {
        // The hook returns nothing, so the window is fetched from its global after the events have
        // run. Opening over a window already open yields the one that now stands there.
        gMasterBasketHooks().showSequenceWindow(mb);
        QApplication::processEvents();
        return gSequenceWindow();
    }
};

TEST_F(SequenceWindow, ANewMasterBasketOpensItAndClicksInsertAtTheCaret) {
    BuildLine(2, 40); // the long alphabet: shown "a" is the 37th position
    EXPECT_FALSE(gSequenceEditing);
    // With false the call opens the window itself, so Open() is not needed. Treatment() passes
    // true to add a basket without it.
    clsMasterBasket* mb = AddMasterBasket(false);
    ASSERT_NE(mb, nullptr);
    frmSequence* w = gSequenceWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(gSequenceEditing);
    EXPECT_EQ(w->MasterBasket(), mb);
    // Stored and shown position characters can differ, so the stored sequence is translated before
    // it is compared with the box.
    EXPECT_EQ(w->txtBox->text(), TranslateSeq(mb->Sequence(), true));

    // A click on a position (the views call InsertPosition) lands between the 3rd and 4th
    // character and leaves the caret after it.
    w->txtBox->setText(QStringLiteral("0123-3456"));
    w->txtBox->setCursorPosition(3);
    InsertPosition(QStringLiteral("a"));
    EXPECT_EQ(w->txtBox->text(), QStringLiteral("012a3-3456"));
    EXPECT_EQ(w->txtBox->cursorPosition(), 4);
    // The caret is not set again: it stands at 4, behind the "a", so the 7 lands there and
    // 012a3-3456 becomes 012a73-3456. Clicks in a row therefore keep their order.
    InsertPosition(QStringLiteral("7"));
    EXPECT_EQ(w->txtBox->text(), QStringLiteral("012a73-3456"));
    EXPECT_EQ(w->txtBox->cursorPosition(), 5);

    // Cancel stores nothing; afterwards clicks select again.
    const QString before = mb->Sequence();
    w->cmdEsc->click();
    QApplication::processEvents();
    EXPECT_EQ(gSequenceWindow(), nullptr);
    EXPECT_FALSE(gSequenceEditing);
    EXPECT_EQ(mb->Sequence(), before);
    // There is no result to compare; the call has to return quietly although the window is gone.
    InsertPosition(QStringLiteral("5")); // nothing to insert into
}

TEST_F(SequenceWindow, ATemplateKeepsItsCodeListsDisabled) {
    BuildLine(2, 10);
    clsMasterBasket* t = GetDefaultMasterBasket();
    ASSERT_NE(t, nullptr);
    frmSequence* w = Open(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblCodes->text(), QStringLiteral("Template"));
    EXPECT_EQ(w->cboFrom->count(), 0);
    EXPECT_EQ(w->cboTo->count(), 0);
    // The second round runs after the text was set in the first, because a change of text makes
    // the window work out its controls again and must not enable the code lists. The same text is
    // set twice, and it is what OK stores below.
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "after typing" : "opened");
        EXPECT_FALSE(w->cboFrom->isEnabled());
        EXPECT_FALSE(w->cboTo->isEnabled());
        EXPECT_FALSE(w->cmdRem->isEnabled());
        EXPECT_TRUE(w->txtBox->isEnabled());
        w->txtBox->setText(QStringLiteral("01234-456789"));
    }
    // Only the sequence is checked and stored.
    w->cmdOK->click();
    QApplication::processEvents();
    // The empty code lists would be no valid choice for an ordinary basket, yet OK raises no
    // message for a template.
    EXPECT_TRUE(product.prompter.shown.empty()) << Shown().toStdString();
    EXPECT_EQ(t->Sequence(), QStringLiteral("01234-456789"));
    EXPECT_EQ(t->Codes(), QStringLiteral("Template"));
    EXPECT_EQ(gSequenceWindow(), nullptr);
}

TEST_F(SequenceWindow, TheCodeListsOfferTheFreeCodesAndTheEmptyTextIsRed) {
    BuildLine(2, 10);
    clsMasterBasket* other = Treatment(QStringLiteral("01234-456789"));
    other->SetCodes(QStringLiteral("03-60"));
    clsMasterBasket* mb = Treatment(QStringLiteral("01234-456789"));
    mb->SetCodes(QStringLiteral("62-63"));
    frmSequence* w = Open(mb);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lbldef->text(), QStringLiteral("Already defined codes: 03-60, 62-63"));
    QStringList offered;
    for (int i = 0; i < w->cboFrom->count(); ++i)
        offered << w->cboFrom->itemText(i);
    // Of the codes 1 to 64, 03-60 belong to the other basket and drop out. The basket's own 62 and
    // 63 stay on offer, or its present range could not be shown or kept. The lists show plain
    // numbers, without the leading zero of the stored codes.
    EXPECT_EQ(offered, QStringList({"1", "2", "61", "62", "63", "64"}));
    EXPECT_EQ(w->cboFrom->currentText(), QStringLiteral("62"));
    EXPECT_EQ(w->cboTo->currentText(), QStringLiteral("63"));
    EXPECT_TRUE(w->cmdRem->isEnabled());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    w->txtBox->clear();
    EXPECT_FALSE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->txtBox->styleSheet().contains("#FF0000"));

    // Outside Supervisor Mode nothing can be edited.
    gSupervisorMode = kFalse;
    // Setting the text makes the window work out its controls again, and that is when the changed
    // mode shows.
    w->txtBox->setText(QStringLiteral("0123"));
    EXPECT_FALSE(w->txtBox->isEnabled());
    EXPECT_FALSE(w->cboFrom->isEnabled());
    EXPECT_FALSE(w->cmdRem->isEnabled());

    // Opened on another master basket, the window shows that one.
    gSupervisorMode = kTrue;
    // The pointer is taken anew, so the test does not depend on the window being the same object
    // as before.
    w = Open(other);
    EXPECT_EQ(w->MasterBasket(), other);
    EXPECT_EQ(w->cboFrom->currentText(), QStringLiteral("3"));
    EXPECT_EQ(w->cboTo->currentText(), QStringLiteral("60"));
    // The 0123 left in the box for the first basket must not carry over.
    EXPECT_EQ(w->txtBox->text(), QStringLiteral("01234-456789"));
}

TEST_F(SequenceWindow, TheHelpLineOnHyphensComesOnlyWithSeveralRobots) {
    const QString hyphens = QStringLiteral("Separate robot sequences with a hyphen character.");
    BuildLine(1, 5);
    frmSequence* w = Open(Treatment(QStringLiteral("01234")));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->lblInfo->text().contains(hyphens));
    // The whole text is compared, so a change of wording, spacing or line breaks has to be made
    // here too.
    EXPECT_EQ(w->lblInfo->text(),
              QStringLiteral("Click on the Machine graph or on the the tree to add a position.  Clicked position will be "
                             "added at the insertion point.\n\nUse parenthesis to define FIFOs.\nParenthesis can also be "
                             "used at the start or end of the sequence to define multiple Loading/Unloading.\n\nUse "
                             "square brackets around an individual position to denote Robot Liftout, eg ..23[4]56...\n\n"
                             "Mark any position with an asterisk to define no deposition of basket, eg "
                             "...23[4*]567*8*..."));
    // The window shows a basket of the line that BuildLine is about to clear, so it is closed
    // first.
    w->close();
    BuildLine(2, 5);
    w = Open(Treatment(QStringLiteral("012-234")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("\n\n") + hyphens + '\n'));
}

TEST_F(SequenceWindow, OkWithNothingChangedOnlyMarksTheTransferPositions) {
    BuildLine(2, 10);
    clsMasterBasket* mb = Treatment(QStringLiteral("01234-456789"));
    mb->SetCodes(QStringLiteral("02-04"));
    // Adding the basket may already have marked positions. With all of them back at 0, a value
    // above 0 below can only come from OK.
    for (clsPosition* p : gLinePositions.Objects())
        p->Transfer = 0;
    frmSequence* w = Open(mb);
    ASSERT_NE(w, nullptr);
    w->cmdOK->click();
    QApplication::processEvents();
    EXPECT_TRUE(product.prompter.shown.empty()) << Shown().toStdString();
    // Position 4 ends 01234 and starts 456789, so it is where the two robots hand over.
    EXPECT_GT(Pos('4')->Transfer, 0);
    EXPECT_EQ(mb->Sequence(), QStringLiteral("01234-456789"));
    EXPECT_EQ(mb->Codes(), QStringLiteral("02-04"));
    EXPECT_EQ(gSequenceWindow(), nullptr);
}

TEST_F(SequenceWindow, OkChecksAndStoresOrStaysOpen) {
    BuildLine(2, 10);
    clsMasterBasket* mb = Treatment(QStringLiteral("01234-456789"));
    frmSequence* w = Open(mb);
    ASSERT_NE(w, nullptr);
    // A refused sequence leaves the window open with the text typed.
    w->txtBox->setText(QStringLiteral("012-345"));
    // 012 ends at 2 and 345 starts at 3, so the robots share no position. The box is announced
    // first, because the message appears within the click.
    product.prompter.ExpectBox(QStringLiteral("Transfer position is not correct!"));
    w->cmdOK->click();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Transfer position is not correct!")));
    EXPECT_EQ(gSequenceWindow(), w);
    EXPECT_EQ(w->txtBox->text(), QStringLiteral("012-345"));
    EXPECT_EQ(mb->Sequence(), QStringLiteral("01234-456789"));

    // A backwards range is raised; both are stored and the window closes.
    w->cboFrom->setCurrentText(QStringLiteral("5"));
    w->cboTo->setCurrentText(QStringLiteral("3"));
    w->txtBox->setText(QStringLiteral("0 125--5678"));
    product.prompter.shown.clear();
    w->cmdOK->click();
    QApplication::processEvents();
    EXPECT_TRUE(product.prompter.shown.empty()) << Shown().toStdString();
    // From 5 to 3, the upper end is lifted to the lower one: 05-05, neither swapped to 03-05 nor
    // refused.
    EXPECT_EQ(mb->Codes(), QStringLiteral("05-05"));
    // The blank is dropped and the doubled hyphen becomes one, so 0 125--5678 is stored as
    // 0125-5678. The 5 on both sides makes the transfer valid.
    EXPECT_EQ(mb->Sequence(), QStringLiteral("0125-5678"));
    EXPECT_EQ(mb->Text(), QStringLiteral("05-05: 0125-5678"));
    EXPECT_EQ(gSequenceWindow(), nullptr);
}

TEST_F(SequenceWindow, RemoveTakesTheMasterBasketOutOfTheTree) {
    BuildLine(2, 10);
    clsMasterBasket* mb = Treatment(QStringLiteral("01234-456789"));
    // This reference turns empty once the basket is gone, so the test can ask about it without
    // touching mb, which must not be used after the click.
    ObjectRef<clsMasterBasket> ref(mb);
    frmSequence* w = Open(mb);
    ASSERT_NE(w, nullptr);
    w->cmdRem->click();
    QApplication::processEvents();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(GetAllMasterBaskets().empty());
    EXPECT_EQ(gSequenceWindow(), nullptr);
}

TEST_F(SequenceWindow, TheRulesOfSequences) {
    BuildLine(2, 10);
    frmSequence* w = Open(Treatment(QStringLiteral("01234-456789")));
    ASSERT_NE(w, nullptr);
    const QStringList lines = w->NotSupportedInSequence().split('\n');
    // The checks below go by line index, 0 to 20, so a rule added or taken out shifts the later
    // ones and they have to be adjusted together.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0], QStringLiteral("Not supported in Sequences."));
    EXPECT_EQ(lines[2], QStringLiteral("FIFO does not make sense for one position."));
    EXPECT_EQ(lines[12], QStringLiteral("A robot must serve at least 2 positions."));
    EXPECT_EQ(lines[14], QStringLiteral("Messages"));
    EXPECT_EQ(lines[20], QStringLiteral("Transfer Positions do not correspond!"));
    w->mnuNotSupported->trigger();
    QApplication::processEvents();
    // The report is modal but the trigger returns, so it can be found as the active modal widget
    // and read while it is open. It is closed at the end, as a modal window left open would block
    // the others.
    QWidget* report = QApplication::activeModalWidget();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Not supported in Sequences"));
    auto* box = report->findChild<QTextEdit*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->toPlainText(), w->NotSupportedInSequence());
    report->close();
}

TEST_F(SequenceWindow, ASourceRunAbbreviatesTheCheckedChains) {
    BuildLine(2, 10);
    // Three neighbouring positions of type Chain make up the chain 567 that the box offers to
    // abbreviate.
    for (QChar id : QStringLiteral("567"))
        Pos(id)->SetTyp(QStringLiteral("Chain"));
    gProjectFile = product.Path(QStringLiteral("Installations/Line 7.qvg"));
    clsMasterBasket* mb = Treatment(QStringLiteral("012345-56789"));
    gTrapErrors = kFalse;
    frmSequence* w = Open(mb);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->chkChain.size(), 1u);
    EXPECT_EQ(w->chkChain[0]->text(), QStringLiteral("Abbreviate Chain: 567 -> #1"));
    EXPECT_FALSE(w->chkChain[0]->isChecked());
    EXPECT_EQ(w->txtBox->text(), QStringLiteral("012345-56789"));
    // Only the full run is replaced: 012345-56789 becomes 012345-#189, and the single 5 before the
    // hyphen stays. A real click is used, so that the window reacts as it does to the user.
    w->chkChain[0]->click();
    EXPECT_EQ(GetSetting(QStringLiteral("Line 7"), QStringLiteral("Chain1")), QStringLiteral("1"));
    EXPECT_EQ(w->txtBox->text(), QStringLiteral("012345-#189"));
    // On OK the abbreviation is written out again.
    w->txtBox->setText(QStringLiteral("01234-4#189"));
    w->cmdOK->click();
    QApplication::processEvents();
    // #1 is written out as 567, so 01234-4#189 is stored as 01234-456789. The model never sees the
    // short form.
    EXPECT_EQ(mb->Sequence(), QStringLiteral("01234-456789"));
    // The choice is kept per project for the next opening.
    w = Open(mb);
    ASSERT_EQ(w->chkChain.size(), 1u);
    EXPECT_TRUE(w->chkChain[0]->isChecked());
    EXPECT_EQ(w->txtBox->text(), QStringLiteral("01234-4#189"));
    // A delivered run shows no chain boxes.
    w->close();
    gTrapErrors = kTrue;
    // Chain1 is still stored as 1, but without the boxes the sequence is shown in full.
    w = Open(mb);
    EXPECT_TRUE(w->chkChain.empty());
    EXPECT_EQ(w->txtBox->text(), QStringLiteral("01234-456789"));
}

} // namespace
} // namespace orbel::test
