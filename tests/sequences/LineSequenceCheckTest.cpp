// The line check of a master basket's sequence as the program runs it: the sequence typed
// in the sequence window's form goes through ChangeSequence, whose line check the
// composition root installed; every message is answered through the scripted prompter.

#include "SequencesFixture.h"

#include "model/objects/PositionIds.h"
#include "model/queries/InstallationServices.h"
#include "platform/TextFile.h"

#include <QRegularExpression>
#include <vector>

namespace orbel::test {
namespace {

// A box as it must appear, compared field by field with what the prompter recorded. The buttons
// default to OK, so just the questions have to name theirs.
struct Message {
    QString text;
    MsgIcon icon;
    QString title;
    MsgButtons buttons = MsgButtons::OK;
};

// Selects two global switches in RunCase: Service turns gOrbelMode on, Source turns gTrapErrors
// off, and Delivered leaves both at their usual values.
enum class Mode { Delivered, Service, Source };

// One row of the table, filled by position, so the order of the fields matters. The fields with
// defaults come last, and a row stops at the last one it needs.
struct Case {
    const char* name;
    int robots;
    QString typed;            // the sequence as typed (shown IDs)
    // In the order they appear; an empty list means that no box may be shown.
    std::vector<Message> messages;
    // The return value of ChangeSequence, which also decides whether the typed sequence or the old
    // one is expected to be stored.
    bool result;
    Mode mode = Mode::Delivered;
    // Queued in the order of the boxes, so a service case needs OK for the warning before its Yes
    // or No.
    std::vector<MsgResult> answers = {};
    QString chain = {};        // IDs of the positions made "Chain"
    QString otherSequence = {}; // a second master basket's sequence
};

// The first line of the overlap message; the ID at fault follows it.
const QString kOverlap = QStringLiteral("Serviced positions overlap!\r\n");

class LineCheckTable : public SequencesTest {
protected:
    void RunCase(const Case& c);
};

// A dash separates the robots' parts, and neighbouring parts must meet in one shared ID: 0125-5678
// meets at 5, while 012-345 does not meet. Brackets group positions that count as one, so (012)
// serves a single position.
TEST_F(LineCheckTable, EveryCaseWithItsTextIconTitleAndResult) {
    // In 0195-5678 the first robot ends at 5, so 9 lies beyond its area; in 0123-3156 the second
    // starts at 3, so 1 lies below. With the chain 567, a transfer at 5 is accepted and one at 7
    // refused. The marks are not counted: in 0*1[A]2-23 the A is the third position.
    const std::vector<Case> cases = {
        {"a FIFO-only sequence warns and is accepted", 1, "(012)",
         {{"A robot must serve at least 2 positions." + Tail(), MsgIcon::Exclamation, "Incorrect: (012)"}}, true},
        {"parts that do not meet are refused", 2, "012-345",
         {{"Transfer position is not correct!", MsgIcon::Exclamation, "Incorrect: 012-345"}}, false},
        {"parts within their areas are accepted", 2, "0125-5678", {}, true},
        {"a position above the transfer position is named", 2, "0195-5678",
         {{kOverlap + "9 (10 Unloading) in 0195", MsgIcon::Exclamation, "Incorrect: 0195-5678"}}, false},
        {"a position below the next robot's transfer position is named", 2, "0123-3156",
         {{kOverlap + "1 (02 Tank) in 3156", MsgIcon::Exclamation, "Incorrect: 0123-3156"}}, false},
        {"a robot serving one position is refused", 2, "0-0123",
         {{"A robot must serve at least 2 positions.", MsgIcon::Exclamation, "Incorrect: 0-0123"}}, false},
        {"three parts for two robots", 2, "012-234-456",
         {{"There are more transfer positions than the robots can serve!" + Tail(), MsgIcon::Exclamation,
           "Incorrect: 012-234-456"}},
         false},
        {"one part for two robots is titled with the sequence", 2, "0123",
         {{"There are more robots than transfer positions to serve!" + Tail(), MsgIcon::Information, "0123"}}, false},
        {"a character outside the line, counted without the marks", 2, "0*1[A]2-23",
         {{"Incorrect: 0*1[A]2-23\r\nNot a valid position ID A (Position = 3)" + Tail(), MsgIcon::Exclamation,
           "Incorrect: 0*1[A]2-23"}},
         false},
        {"loadings that differ from another treatment only inform", 2, "1235-5678",
         {{"Loadings/Unloadings do not match!" + Tail(), MsgIcon::Information, "Warning: 1235-5678"}}, true,
         Mode::Delivered, {}, {}, "0123-3458"},
        {"a multiple loading listed in another order matches", 2, "(10)25-5678", {}, true, Mode::Delivered, {}, {},
         "(01)25-5678"},
        {"service mode: Yes goes on", 2, "012-345",
         {{"Transfer position is not correct!", MsgIcon::Exclamation, "Incorrect: 012-345"},
          {"Continue anyway?", MsgIcon::Question, kAppTitle, MsgButtons::YesNo}},
         true, Mode::Service, {MsgResult::OK, MsgResult::Yes}},
        {"service mode: No refuses", 2, "012-345",
         {{"Transfer position is not correct!", MsgIcon::Exclamation, "Incorrect: 012-345"},
          {"Continue anyway?", MsgIcon::Question, kAppTitle, MsgButtons::YesNo}},
         false, Mode::Service, {MsgResult::OK, MsgResult::No}},
        {"a source run accepts after the message", 2, "012-345",
         {{"Transfer position is not correct!", MsgIcon::Exclamation, "Incorrect: 012-345"}}, true, Mode::Source},
        {"a source run does not tell a robot's own overlap", 2, "0195-5678", {}, true, Mode::Source},
        {"a chain entered at its first position is accepted", 2, "012345-56789", {}, true, Mode::Delivered, {}, "567"},
        {"leaving a robot at the chain's last position", 2, "01234567-789",
         {{"Transfer position to chain must be the first chain position!\r\n567" + Tail(), MsgIcon::Exclamation,
           "Incorrect: 01234567-789"}},
         false, Mode::Delivered, {}, "567"},
        {"a chain skipped by a line of two robots", 2, "0123-3489",
         {{"Transfer position to chain must be first the chain position!\r\n567" + Tail(), MsgIcon::Exclamation,
           "Incorrect: 0123-3489"}},
         false, Mode::Delivered, {}, "567"},
    };
    // The trace puts the case's name on a failure. An ASSERT inside RunCase leaves just that call,
    // so the remaining cases still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunCase(c);
    }
}

// Sets up a line, switches and answers for one case, runs ChangeSequence once, then compares the
// result, the stored sequence and the boxes.
void LineCheckTable::RunCase(const Case& c) {
    {
        BuildLine(c.robots, 10);
        for (QChar id : c.chain)
            Pos(id)->SetTyp(QStringLiteral("Chain"));
        // Created before the treatment under test, so that its loadings are there to be compared
        // with.
        if (!c.otherSequence.isEmpty()) {
            ASSERT_TRUE(Treatment(c.otherSequence));
        }
        // The starting sequence differs from each typed one, so the check after the call can tell
        // a stored sequence from a refused one.
        clsMasterBasket* mb = Treatment(QStringLiteral("0123456789"));
        ASSERT_NE(mb, nullptr);
        // A warning already on this list is shown differently, as an Information box without
        // "Incorrect: " in its title, so one left from an earlier case would change the icon and
        // title expected here.
        gSequenceWarnings.clear();
        gOrbelMode = c.mode == Mode::Service ? kTrue : kFalse;
        gTrapErrors = c.mode == Mode::Source ? kFalse : kTrue;
        for (MsgResult a : c.answers)
            product.prompter.AnswerMessage(a);
        // Drops what the setup may have shown, so the count below covers the call alone.
        product.prompter.shown.clear();
        // The case's warning boxes are the ones it provokes.
        for (const Message& m : c.messages)
            if (m.icon == MsgIcon::Exclamation || m.icon == MsgIcon::Critical) product.prompter.ExpectBox(m.text);

        // A copy goes in, so the case's own text stays as it was for the comparison after the
        // call.
        QString typed = c.typed;
        EXPECT_EQ(mb->ChangeSequence(typed), c.result);
        EXPECT_EQ(mb->Sequence(), c.result ? c.typed : QStringLiteral("0123456789"));
        // Must stop here on a mismatch, because the loop reads shown at each expected index and
        // would run past its end.
        ASSERT_EQ(product.prompter.shown.size(), c.messages.size()) << Shown().toStdString();
        for (std::size_t k = 0; k < c.messages.size(); ++k) {
            const auto& seen = product.prompter.shown[k];
            EXPECT_EQ(seen.text, c.messages[k].text);
            EXPECT_EQ(seen.icon, c.messages[k].icon) << seen.text.toStdString();
            EXPECT_EQ(seen.title, c.messages[k].title);
            EXPECT_EQ(seen.buttons, c.messages[k].buttons);
        }
        // Back to the usual values, so that a service or source case does not change the tests
        // that follow.
        gOrbelMode = kFalse;
        gTrapErrors = kTrue;
    }
}

// Two treatments get the same faulty sequence. The warnings are told apart by their text, so the
// second refusal adds no entry, yet it must still return false and show a box.
TEST_F(LineCheckTable, ChainWarningIsRecordedOnceAndStillRefuses) {
    BuildLine(2, 10);
    for (QChar id : QStringLiteral("567"))
        Pos(id)->SetTyp(QStringLiteral("Chain"));
    clsMasterBasket* a = Treatment(QStringLiteral("0123456789"));
    clsMasterBasket* b = Treatment(QStringLiteral("0123456789"));
    const QString warning =
        QStringLiteral("Transfer position to chain must be the first chain position!\r\n567") + Tail();

    // The first robot ends at 7, the last position of the chain 567, instead of handing over at 5.
    QString typed = QStringLiteral("01234567-789");
    product.prompter.ExpectBox(warning);
    EXPECT_FALSE(a->ChangeSequence(typed));
    EXPECT_EQ(gSequenceWarnings, QStringList{warning});

    // The same warning for another treatment: not recorded again, and the refusal still
    // says why in a box titled with the sequence.
    product.prompter.shown.clear();
    // Set again rather than relying on what the first call left in the variable.
    typed = QStringLiteral("01234567-789");
    EXPECT_FALSE(b->ChangeSequence(typed));
    EXPECT_EQ(gSequenceWarnings, QStringList{warning});
    ASSERT_EQ(product.prompter.shown.size(), 1u) << Shown().toStdString();
    EXPECT_EQ(product.prompter.shown[0].text, warning);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("01234567-789"));
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Information);

    // Before a make every treatment is checked: the first refused one stops the check.
    a->SetSequence(QStringLiteral("01234567-789"));
    product.prompter.shown.clear();
    // Treatment a now holds the faulty sequence, put there by SetSequence without a check. Its
    // warning has the same text as before, so the list stays at one entry.
    EXPECT_FALSE(CheckAllSequences());
    EXPECT_EQ(gSequenceWarnings.size(), 1);
}

// During a validation run a message that does not refuse goes to the log and shows no box, while a
// refusal is still shown. Both halves use the same treatment, one after the other.
TEST_F(LineCheckTable, AValidationRunWritesTheInformingMessagesToItsLog) {
    BuildLine(1, 10);
    clsMasterBasket* mb = Treatment(QStringLiteral("0123456789"));
    gValidationLogPath = product.Path(QStringLiteral("validation.log"));
    gValidationRunning = kTrue;
    QString typed = QStringLiteral("(012)");
    EXPECT_TRUE(mb->ChangeSequence(typed));
    EXPECT_TRUE(product.prompter.shown.empty()) << Shown().toStdString();
    const QString log = ReadTextFile(gValidationLogPath);
    // CR LF, date and time, a tab, the title, a line break and the message.
    const QRegularExpression entry(QStringLiteral(
        "^\\r\\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\tIncorrect: \\(012\\)\\r\\nA robot must serve at least 2 "
        "positions\\.\\r\\n\\r\\nIF YOU CREATE"));
    // The pattern is tied to the start of the log but open at its end, so this must be the first
    // entry, and of the closing text just the first words are compared.
    EXPECT_TRUE(entry.match(log).hasMatch()) << log.toStdString();

    // A refusal still shows its box; the question of the service mode is skipped as No.
    gOrbelMode = kTrue;
    // The parts meet at 3, so the sole fault is their number: two parts on a line with one robot.
    typed = QStringLiteral("0123-3456");
    product.prompter.ExpectBox(QStringLiteral("There are more transfer positions than the robots can serve!"));
    EXPECT_FALSE(mb->ChangeSequence(typed));
    // In service mode a second box, "Continue anyway?", would follow the refusal; a count of one
    // shows that it was left out.
    ASSERT_EQ(product.prompter.shown.size(), 1u) << Shown().toStdString();
    EXPECT_TRUE(product.prompter.shown[0].text.startsWith("There are more transfer positions"));
}

// A line longer than the short alphabet: its IDs' codes fall back after the 65th, yet a robot's
// area is the stretch of the line between its first position and its transfer position.
TEST_F(LineCheckTable, ALongLineIsOrderedByItsPositionsNotByTheirCodes) {
    BuildLine(2, 80);
    // Index i of this string is the ID of position i + 1, so the cases can name positions by
    // index.
    const QString ids = gASSP;
    ASSERT_EQ(ids.size(), 80);
    clsMasterBasket* mb = Treatment(ids);
    // The first two cases share index 70 or 39 and are accepted. In the third the first robot ends
    // at index 70 but also serves 75. In the fourth the second robot starts at 65 and also serves
    // 64, which is lower on the line although its code is higher, so comparing codes would miss
    // the overlap.
    struct {
        QString typed;
        QString overlap; // the ID named, none when accepted
    } cases[] = {
        {ids.left(71) + '-' + ids.mid(70), {}},
        {ids.left(40) + '-' + ids.mid(39), {}},
        {ids.left(60) + ids.at(75) + ids.at(70) + '-' + ids.mid(70), QString(ids.at(75))},
        {ids.left(66) + '-' + ids.mid(65, 3) + ids.at(64) + ids.mid(68), QString(ids.at(64))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // An accepted case has stored its own sequence, so the whole line is put back for the next
        // refusal to be measured against.
        mb->SetSequence(ids);
        product.prompter.shown.clear();
        if (!c.overlap.isEmpty()) product.prompter.ExpectBox(kOverlap + c.overlap);
        // The cases are built from stored IDs, but ChangeSequence expects the shown ones. The
        // stored result must equal the untranslated text again.
        QString typed = TranslateSeq(c.typed, true);
        EXPECT_EQ(mb->ChangeSequence(typed), c.overlap.isEmpty()) << Shown().toStdString();
        EXPECT_EQ(mb->Sequence(), c.overlap.isEmpty() ? c.typed : ids);
        EXPECT_EQ(product.prompter.shown.size(), c.overlap.isEmpty() ? 0u : 1u) << Shown().toStdString();
    }
}

// The code ranges typed for a master basket, through the window's road (ChangeCode).
TEST_F(LineCheckTable, CodeRanges) {
    BuildLine(2, 10);
    clsMasterBasket* other = Treatment(QStringLiteral("0123-3456789"));
    // Reserves codes 8 to 12, which the last case runs into.
    other->SetCodes(QStringLiteral("08-12"));
    clsMasterBasket* mb = Treatment(QStringLiteral("0123-3456789"));
    mb->SetCodes(QStringLiteral("20-20"));
    const QString title = QStringLiteral("Basket codes range from 1 to 64");
    const QString allowed = QStringLiteral("Allowed codes: FF from 01 to 64, TT from FF to 64");
    // An end below the start is raised to it, so 5-3 becomes 05-05; spaces are dropped and single
    // digits padded. 0 and 65 lie just outside the limits, and 12 has no dash. 05-10 meets the
    // reserved 08-12 first at 8, the code the message names. Refused cases keep 20-20.
    struct CodeCase {
        QString typed, stored, text, title;
    } cases[] = {
        {"5-3", "05-05", {}, {}},
        {" 2 - 4 ", "02-04", {}, {}},
        {"0-10", "20-20", allowed, title},
        {"10-65", "20-20", allowed, title},
        {"12", "20-20",
         "Correct syntax for codes is FF-TT:012345-5678....\r\nFF-TT represents the range of basket codes "
         "covered.\r\n" +
             allowed,
         title},
        {"05-10", "20-20", "8 = Basket code already reserved by Master Basket 08-12: 0123-3456789",
         "Changing codes from 20-20 to 05-10"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        mb->SetCodes(QStringLiteral("20-20"));
        product.prompter.shown.clear();
        // Answers the input window that ChangeCode opens. That window is recorded as well, so an
        // accepted case shows one entry, and a refused one has its message at index 1.
        product.prompter.AnswerInput(c.typed);
        if (!c.text.isEmpty()) product.prompter.ExpectBox(c.text);
        EXPECT_EQ(mb->ChangeCode(), c.text.isEmpty());
        EXPECT_EQ(mb->Codes(), c.stored);
        ASSERT_EQ(product.prompter.shown.size(), c.text.isEmpty() ? 1u : 2u) << Shown().toStdString();
        // An accepted case has no second entry to look at.
        if (c.text.isEmpty()) continue;
        EXPECT_EQ(product.prompter.shown[1].text, c.text);
        EXPECT_EQ(product.prompter.shown[1].title, c.title);
        EXPECT_EQ(product.prompter.shown[1].icon, MsgIcon::Exclamation);
    }
}

} // namespace
} // namespace orbel::test
