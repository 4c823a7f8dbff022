/*
 * Checks how a master basket parses its sequence, holds its range of codes, and is saved and read
 * back. A sequence lists position IDs in order, with parentheses around a FIFO group and a dash
 * between the parts of two robots; CalculatePseudos puts one control character in place of each
 * group. Codes 1 to 64 are shared out among the master baskets without overlap, and 0 stands for
 * the template. The tests build a line first, because IDs belong to positions in the global model,
 * and then read the boxes that came up from product.prompter.shown.
 */
#include "LineOrderFixture.h"

#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsInstallation.h"

#include <libxml/tree.h>

using namespace orbel;

namespace {

class MasterBasketTest : public test::LineOrderFixture {};

// Both ends are included: Range(3, 6) gives 3, 4, 5, 6. A "to" below "from" gives an empty list.
QList<int> Range(int from, int to) {
    QList<int> out;
    for (int c = from; c <= to; ++c)
        out << c;
    return out;
}

} // namespace

// Groups are numbered from character 11 in the order they appear, so "(AB)CD(EF)" shrinks to
// character 11, "CD" and character 12. PseudoGroup leads back from the character to the group,
// parentheses included. The group that opens the sequence marks its positions as loading, the one
// that closes it marks them as unloading, and C between them is not a loading position.
TEST_F(MasterBasketTest, CalculatePseudosMarksFifoLoadingAndUnloading) {
    BuildLine(1, 16); // IDs 0-9, A-F
    clsMasterBasket* mb = AddTreatment(QStringLiteral("01"));
    ASSERT_NE(mb, nullptr);
    ASSERT_TRUE(mb->CalculatePseudos(QStringLiteral("(AB)CD(EF)")));
    EXPECT_EQ(mb->PseudoString, QString(QChar(11)) + QStringLiteral("CD") + QChar(12));
    ASSERT_EQ(mb->Pseudos.size(), 2u);
    EXPECT_EQ(mb->PseudoGroup(QChar(11)), QStringLiteral("(AB)"));
    EXPECT_EQ(mb->PseudoGroup(QChar(12)), QStringLiteral("(EF)"));
    for (QChar id : QStringLiteral("AB")) {
        EXPECT_TRUE(Pos(id)->Loading);
        EXPECT_FALSE(Pos(id)->Unloading);
        EXPECT_TRUE(mb->Loading(Pos(id)));
    }
    for (QChar id : QStringLiteral("EF")) {
        EXPECT_FALSE(Pos(id)->Loading);
        EXPECT_TRUE(Pos(id)->Unloading);
        EXPECT_TRUE(mb->Unloading(Pos(id)));
    }
    EXPECT_FALSE(mb->Loading(Pos('C')));
    EXPECT_TRUE(product.prompter.shown.empty());
}

// A refused sequence returns false, leaves PseudoString empty and brings up exactly one box with
// the sequence as its title. The two parenthesis cases share their text but not their icon, so the
// icon is compared too.
TEST_F(MasterBasketTest, CalculatePseudosRefusesWithItsMessages) {
    BuildLine(1, 16);
    clsMasterBasket* mb = AddTreatment(QStringLiteral("01"));
    struct Case {
        QString seq, text;
        MsgIcon icon;
    } cases[] = {
        {QStringLiteral("0(A)1"), QStringLiteral("FIFO does not make sense for one position.\r\n(A)"),
         MsgIcon::Information},
        {QStringLiteral("0()1"), QStringLiteral("FIFO does not make sense for one position.\r\n()"),
         MsgIcon::Information},
        {QStringLiteral("0(AB*)"), QStringLiteral("The Robot must always deposit on a FIFO."),
         MsgIcon::Exclamation},
        {QStringLiteral(")AB("), QStringLiteral("Unmatched parenthesis!"), MsgIcon::Information},
        {QStringLiteral("AB)"), QStringLiteral("Unmatched parenthesis!"), MsgIcon::Exclamation},
    };
    for (const Case& c : cases) {
        // Without this the boxes of earlier cases would stay in the list, and both the count and
        // shown[0] would be wrong.
        product.prompter.shown.clear();
        // Only the Exclamation boxes are announced to the prompter beforehand; the Information
        // ones come up without it.
        if (c.icon == MsgIcon::Exclamation) product.prompter.ExpectBox(c.text);
        EXPECT_FALSE(mb->CalculatePseudos(c.seq));
        EXPECT_TRUE(mb->PseudoString.isEmpty());
        ASSERT_EQ(product.prompter.shown.size(), 1u) << c.seq.toStdString();
        EXPECT_EQ(product.prompter.shown[0].text, c.text);
        EXPECT_EQ(product.prompter.shown[0].title, c.seq);
        EXPECT_EQ(product.prompter.shown[0].icon, c.icon);
    }
}

TEST_F(MasterBasketTest, ChainInFifoWarnsOnceAndGoesOn) {
    BuildLine(1, 8);
    Pos('3')->SetTyp(QStringLiteral("Chain"));
    clsMasterBasket* mb = AddTreatment(QStringLiteral("01"));
    product.prompter.ExpectBox(QStringLiteral("Chain or Oven positions are not allowed in FIFOs!"));
    EXPECT_TRUE(mb->CalculatePseudos(QStringLiteral("0(23)4")));
    // A different sequence with the same chain in its group is used here, so the missing second
    // box cannot come from repeating the first input.
    EXPECT_TRUE(mb->CalculatePseudos(QStringLiteral("0(23)5")));
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral("Chain or Oven positions are not allowed in FIFOs!"));
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Checking basket sequence"));
}

// A new master basket looks for the lowest code not yet taken: 01 at first, then 11 once the first
// one holds 01 to 10. It goes in front of the other children of the installation, and its sequence
// comes from the existing master basket or, if there is none, from the line.
TEST_F(MasterBasketTest, NewMasterBasketsTakeTheFirstFreeCode) {
    BuildLine(1, 5);
    clsMasterBasket* first = AddMasterBasket(true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Codes(), QStringLiteral("01-01"));
    EXPECT_EQ(first->Sequence(), gASSP); // no master basket before: the line
    EXPECT_EQ(gInstallation->FirstChild(), first);
    // Codes are stored with two digits, whatever was typed.
    first->SetCodes(QStringLiteral("1-10"));
    EXPECT_EQ(first->Codes(), QStringLiteral("01-10"));
    first->SetSequence(QStringLiteral("0134"));

    clsMasterBasket* second = AddMasterBasket(true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Codes(), QStringLiteral("11-11"));
    EXPECT_EQ(second->Sequence(), QStringLiteral("0134")); // the first master basket's
    EXPECT_EQ(GetDefinedCodesString(), QStringLiteral("01, 02, 03, 04, 05, 06, 07, 08, 09, 10, 11"));
    // Numbered in the reverse of tree order.
    EXPECT_EQ(second->SeqIndex, 2);
    EXPECT_EQ(first->SeqIndex, 1);

    EXPECT_EQ(GetMasterBasketByCode(0), GetDefaultMasterBasket());
    // Any code within a range finds its owner: 7 lies in 01-10. Code 12 belongs to nobody and
    // gives null.
    EXPECT_EQ(GetMasterBasketByCode(7), first);
    EXPECT_EQ(GetMasterBasketByCode(11), second);
    EXPECT_EQ(GetMasterBasketByCode(12), nullptr);
}

TEST_F(MasterBasketTest, FullCodeTableRefusesANewMasterBasket) {
    product.prompter.ExpectBox(QStringLiteral("No more codes available!"));
    // With 01-63 taken only 64 is left, and the new master basket is refused all the same, so 64
    // is not handed out automatically.
    for (int last : {63, 64}) {
        BuildLine(1, 5);
        clsMasterBasket* mb = AddMasterBasket(true);
        mb->SetCodes(QStringLiteral("01-%1").arg(last));
        ASSERT_EQ(mb->Codes(), QStringLiteral("01-%1").arg(last));
        // The count is taken just before the call to show that a refusal leaves no half-made node
        // in the tree.
        const int before = gInstallation->ChildCount();
        EXPECT_EQ(AddMasterBasket(true), nullptr);
        EXPECT_EQ(gInstallation->ChildCount(), before);
        ASSERT_EQ(product.prompter.shown.size(), 1u);
        EXPECT_EQ(product.prompter.shown[0].text,
                  QStringLiteral("No more codes available!\r\nCould not create new Master Basket"));
        EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Could not create new Master Basket"));
    }
}

// A range must have a dash, lie within 1 to 64 and not touch the codes of another master basket;
// otherwise a box comes up and the old codes stay. For "3-6" the codes 3 and 4 are free, and the
// message names 5, the first one that falls into 05-09.
TEST_F(MasterBasketTest, CodeRangesAreCheckedWhenSetOrChanged) {
    BuildLine(1, 5);
    clsMasterBasket* a = AddMasterBasket(true);
    a->SetCodes(QStringLiteral("05-09"));
    clsMasterBasket* b = AddMasterBasket(true);
    const QString bCodes = b->Codes();

    struct Case {
        QString typed, message;
    } refused[] = {
        {QStringLiteral("12"), QStringLiteral("Correct syntax for codes is FF-TT")},
        {QStringLiteral("0-3"), QStringLiteral("Allowed codes: FF from 01 to 64, TT from FF to 64")},
        {QStringLiteral("60-65"), QStringLiteral("Allowed codes: FF from 01 to 64, TT from FF to 64")},
        {QStringLiteral("3-6"), QStringLiteral("5 = Basket code already reserved by Master Basket 05-09")},
    };
    for (const Case& c : refused) {
        product.prompter.shown.clear();
        product.prompter.ExpectBox(c.message);
        b->SetCodes(c.typed);
        EXPECT_EQ(b->Codes(), bCodes) << c.typed.toStdString();
        ASSERT_EQ(product.prompter.shown.size(), 1u);
        EXPECT_TRUE(product.prompter.shown[0].text.startsWith(c.message))
            << product.prompter.shown[0].text.toStdString();
    }
    // The box left over is that of the last case, "3-6"; its title already shows the range with
    // two digits, so the text is brought into form before the overlap is reported.
    EXPECT_EQ(product.prompter.shown[0].title,
              QStringLiteral("Changing codes from ") + bCodes + QStringLiteral(" to 03-06"));

    // A range typed backwards is raised; spaces go.
    b->SetCodes(QStringLiteral(" 12 - 3"));
    EXPECT_EQ(b->Codes(), QStringLiteral("12-12"));
    EXPECT_EQ(b->Text(), QStringLiteral("12-12: ") + TranslateSeq(b->Sequence(), true));

    // ChangeCode asks with the defined codes; an empty answer changes nothing.
    product.prompter.shown.clear();
    product.prompter.AnswerInput(QStringLiteral("20-21"));
    EXPECT_TRUE(b->ChangeCode());
    EXPECT_EQ(b->Codes(), QStringLiteral("20-21"));
    // The list includes the codes of the asking master basket itself, here 12, next to 05 to 09 of
    // the other one.
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral("Already defined codes: 05, 06, 07, 08, 09, 12"));
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Change Master Basket Sequence Code"));
    EXPECT_EQ(product.prompter.shown[0].defaultText, QStringLiteral("12-12"));
    product.prompter.AnswerInput(std::nullopt);
    EXPECT_FALSE(b->ChangeCode());
    EXPECT_EQ(b->Codes(), QStringLiteral("20-21"));
    // The template is never asked.
    product.prompter.shown.clear();
    EXPECT_FALSE(GetDefaultMasterBasket()->ChangeCode());
    EXPECT_TRUE(product.prompter.shown.empty());
}

// ChangeCode looks at the codes as they are when it is called, not at those just typed. With a
// reader in the tree, going from 60-64 to 50-64 therefore warns because 64 was already held.
TEST_F(MasterBasketTest, Code64WarnsOnlyWithABarCodeReader) {
    BuildLine(1, 5);
    clsMasterBasket* mb = AddMasterBasket(true);
    const QString warning = QStringLiteral("Code 64 is reserved for machines with barcode reader!");
    product.prompter.AnswerInput(QStringLiteral("60-64"));
    ASSERT_TRUE(mb->ChangeCode());
    EXPECT_FALSE(product.prompter.Saw(warning)); // the codes before the change count

    auto reader = CreateObjectOfClass(QStringLiteral("Bar Code Reader"));
    ASSERT_TRUE(AddObjectNode(gInstallation, tvwChild, reader));
    product.prompter.AnswerInput(QStringLiteral("50-64"));
    ASSERT_TRUE(mb->ChangeCode());
    EXPECT_TRUE(product.prompter.Saw(warning));

    product.prompter.shown.clear();
    product.prompter.AnswerInput(QStringLiteral("01-63"));
    ASSERT_TRUE(mb->ChangeCode()); // 64 still defined before this change
    product.prompter.shown.clear();
    // The master basket now holds 01-63, so a direct check finds no 64 and stays silent although
    // the reader is still there.
    CheckCode64Reserved();
    EXPECT_FALSE(product.prompter.Saw(warning));
}

// Spaces go, a double dash becomes one, and shown letters turn into stored characters. The digits
// and capitals take the first 36 places of the long alphabet, so "a" and "b" are the 37th and 38th
// and are stored as characters 191 and 192. The argument is changed in place, and Text translates
// back for display.
TEST_F(MasterBasketTest, ChangeSequenceCleansTranslatesAndAsksTheLineCheck) {
    BuildLine(1, 40); // the long alphabet: shown "a" is the 37th position
    clsMasterBasket* mb = AddTreatment(QStringLiteral("01"));
    QString typed = QStringLiteral("0 1--(a b)  5");
    EXPECT_TRUE(mb->ChangeSequence(typed));
    const QString stored = QStringLiteral("01-(") + Cp1252Char(191) + Cp1252Char(192) + QStringLiteral(")5");
    EXPECT_EQ(typed, stored);
    EXPECT_EQ(mb->Sequence(), stored);
    // The part of robot 2 starts after the dash, so "01-" is cut off.
    EXPECT_EQ(mb->RobotSequence(2),
              QStringLiteral("(") + Cp1252Char(191) + Cp1252Char(192) + QStringLiteral(")5"));
    EXPECT_EQ(mb->Text(), mb->Codes() + QStringLiteral(": 01-(ab)5"));

    // Refused by the line check: the old sequence stays.
    QString seen;
    gMasterBasketHooks().checkLineSequence = [&](const QString& s, const QString&, clsMasterBasket*, int) {
        seen = s;
        return false;
    };
    QString other = QStringLiteral("0123");
    EXPECT_FALSE(mb->ChangeSequence(other));
    // The hook receives the cleaned sequence before it is stored, which lets a false answer keep
    // the old one.
    EXPECT_EQ(seen, QStringLiteral("0123"));
    EXPECT_EQ(mb->Sequence(), stored);
    QString empty;
    EXPECT_FALSE(mb->ChangeSequence(empty));
}

// Each field of the record ends with the escape character, and codes, sequence and the unique mark
// come last. A line break in the description is written as a bare carriage return and is whole
// again after reading.
TEST_F(MasterBasketTest, TextRecordRoundTrip) {
    BuildLine(1, 6);
    clsMasterBasket* mb = AddTreatment(QStringLiteral("01(23)-(23)45"));
    mb->SetCodes(QStringLiteral("03-05"));
    mb->Unique = true;
    mb->SetDescription(QStringLiteral("line one\r\nline two"));
    const QString record = mb->MakeData();
    const QString esc(kEsc);
    EXPECT_TRUE(record.startsWith(QStringLiteral("\r\n0001") + esc + QStringLiteral("\tMaster Basket") + esc +
                                  mb->Key() + esc + esc + QStringLiteral("03-05: 01(23)-(23)45") + esc +
                                  QStringLiteral("line one\rline two") + esc))
        << record.toStdString();
    EXPECT_TRUE(record.endsWith(QStringLiteral("03-05") + esc + QStringLiteral("01(23)-(23)45") + esc +
                                QStringLiteral("1") + esc));

    // Read back from the key on, as the loader hands it over.
    const QString rest = record.mid(record.indexOf(QStringLiteral("Master Basket")) + 14);
    // The original still holds 03-05 in the tree. While loading, codes are taken unchecked;
    // otherwise the copy would be refused the same range as already reserved.
    gLoadingInstallation = kTrue;
    auto copy = std::make_unique<clsMasterBasket>();
    clsMasterBasket* read = AddObjectNode(gInstallation, tvwChild, std::move(copy));
    read->ReadData(rest);
    gLoadingInstallation = kFalse;
    EXPECT_EQ(read->Key(), mb->Key());
    EXPECT_EQ(read->Codes(), QStringLiteral("03-05"));
    EXPECT_EQ(read->Sequence(), mb->Sequence());
    EXPECT_EQ(read->Description(), mb->Description());
    EXPECT_TRUE(read->Unique);
    EXPECT_FALSE(read->Template);

    // The template writes the untranslated word and is recognised by it; an old record
    // without the unique field leaves it clear.
    const QString tRecord = GetDefaultMasterBasket()->MakeData();
    EXPECT_TRUE(tRecord.endsWith(QStringLiteral("Template") + esc + gASSP + esc + QStringLiteral("0") + esc));
    gLoadingInstallation = kTrue;
    auto t2 = std::make_unique<clsMasterBasket>();
    clsMasterBasket* readT = AddObjectNode(gInstallation, tvwChild, std::move(t2));
    // The fields are key, an empty one, text, description, codes and sequence. The text "x" does
    // not survive: Text is built again from codes and sequence.
    readT->ReadData(QStringLiteral("90K") + esc + esc + QStringLiteral("x") + esc + esc +
                    QStringLiteral("Template") + esc + QStringLiteral("012") + esc);
    gLoadingInstallation = kFalse;
    EXPECT_TRUE(readT->Template);
    EXPECT_FALSE(readT->Unique);
    EXPECT_EQ(readT->Text(), QStringLiteral("Template: 012"));
}

// Unique is set on the original and is clear on the copy, because the XML element does not carry
// it, unlike the text record. The element is named Master_Basket since XML names cannot contain a
// space.
TEST_F(MasterBasketTest, XmlElementKeepsAllButTheSpecialMark) {
    BuildLine(1, 6);
    clsMasterBasket* mb = AddTreatment(QStringLiteral("012-2345"));
    mb->Unique = true;
    mb->SetDescription(QStringLiteral("a\r\nb"));
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr parent = xmlNewNode(nullptr, BAD_CAST "Installation");
    xmlDocSetRootElement(doc, parent);
    xmlNodePtr e = mb->MakeDataXML(parent);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(e->name), "Master_Basket");

    gLoadingInstallation = kTrue;
    auto copy = std::make_unique<clsMasterBasket>();
    clsMasterBasket* read = AddObjectNode(gInstallation, tvwChild, std::move(copy));
    read->ReadDataXML(e);
    gLoadingInstallation = kFalse;
    // The document owns the element, so it can be freed only after ReadDataXML has finished with
    // it.
    xmlFreeDoc(doc);
    EXPECT_EQ(read->Key(), mb->Key());
    EXPECT_EQ(read->Text(), mb->Text());
    EXPECT_EQ(read->Codes(), mb->Codes());
    EXPECT_EQ(read->Sequence(), mb->Sequence());
    EXPECT_EQ(read->Description(), QStringLiteral("a\r\nb"));
    EXPECT_FALSE(read->Unique);
}

// A range unfolds into single codes, and the template counts as the single code 0.
TEST_F(MasterBasketTest, CodesCollectionAndString) {
    BuildLine(1, 5);
    clsMasterBasket* mb = AddMasterBasket(true);
    mb->SetCodes(QStringLiteral("03-06"));
    EXPECT_EQ(mb->GetCodesCollection(), Range(3, 6));
    EXPECT_EQ(GetDefaultMasterBasket()->GetCodesCollection(), QList<int>{0});
    // A range read unchecked from a file stops at the last code.
    gLoadingInstallation = kTrue;
    // The huge end would make an endless list if it were unfolded as it stands; the collection
    // stops at 64 and gives 60 to 64.
    mb->SetCodes(QStringLiteral("60-999999999"));
    gLoadingInstallation = kFalse;
    EXPECT_EQ(mb->GetCodesCollection(), Range(60, 64));
    mb->SetCodes(QStringLiteral("03-06"));
    mb->AccCodes = {1, 2, 3, 5, 7, 8, 9};
    // Neighbouring codes join into a range and a lone one stands by itself, so 5 becomes "05". If
    // a list is passed it is used instead of AccCodes, and when its single code makes up the whole
    // result it is written as a full range, "07-07".
    EXPECT_EQ(mb->GetCodesString(Range(1, 64)), QStringLiteral("01-03, 05, 07-09"));
    const QList<int> seven{7};
    EXPECT_EQ(mb->GetCodesString(Range(1, 64), &seven), QStringLiteral("07-07"));
}

// A code leads to the sequence of the master basket that holds it, and a code nobody holds gives
// an empty string. The group "(01)" occurs in both sequences but is listed once.
TEST_F(MasterBasketTest, LineSequenceAndPseudoGroupsOverAllMasterBaskets) {
    BuildLine(1, 8);
    clsMasterBasket* a = AddTreatment(QStringLiteral("(01)23(45)"));
    a->SetCodes(QStringLiteral("01-05"));
    clsMasterBasket* b = AddTreatment(QStringLiteral("(01)2(34)"));
    b->SetCodes(QStringLiteral("06-09"));
    EXPECT_EQ(GetLineSequence(3), a->Sequence());
    EXPECT_EQ(GetLineSequence(9), b->Sequence());
    EXPECT_EQ(GetLineSequence(0), QString()); // the template is left out
    EXPECT_EQ(GetLineSequence(10), QString());
    EXPECT_EQ(GetAllPseudos(),
              (QStringList{QStringLiteral("(01)"), QStringLiteral("(45)"), QStringLiteral("(34)")}));

    // Loading and unloading steps through the FIFO group a pseudo character stands for.
    EXPECT_TRUE(b->Loading(Pos('1')));
    EXPECT_TRUE(b->Unloading(Pos('3')));
    // Position 5 is in the unloading group of the other master basket only, so the answer depends
    // on the sequence of the one that is asked.
    EXPECT_FALSE(b->Unloading(Pos('5')));
    // There is no dash in this sequence, so the part of robot 1 is the whole of it.
    EXPECT_EQ(b->RobotPseudoString(1), b->PseudoString);
}
