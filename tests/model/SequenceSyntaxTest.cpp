/*
 * Checks the text functions for sequences and basket codes by comparing plain inputs with expected
 * outputs, without building a model. Sequence text is cleaned, cut into robots' parts, searched
 * for hand-over IDs and parsed for FIFO groups, while code lists are turned into text and read
 * back. The code functions work in a chain at one point: the text that DefinedCodesText writes is
 * the input of FirstFreeCode.
 */
#include "model/objects/SequenceSyntax.h"

#include <gtest/gtest.h>

using namespace orbel;

// Spaces have to go before doubled marks are joined: in "0 1 - - 2" the dashes meet only once the
// space between them is gone, which gives "01-2". A run of three dashes also ends as one.
TEST(SequenceSyntax, CleanSequenceStringRemovesSpacesAndDoubledMarks) {
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("A  B--C**[[D]]((EF))"), QStringLiteral("AB-C*[D](EF)")},
        {QStringLiteral("0 1 - - 2"), QStringLiteral("01-2")},
        {QStringLiteral("---"), QStringLiteral("-")},
        {QStringLiteral("AABB"), QStringLiteral("AABB")}, // IDs may repeat
        {QString(), QString()},
    };
    for (auto& c : cases) {
        QString t = c.in;
        CleanSequenceString(t);
        EXPECT_EQ(t, c.out) << c.in.toStdString();
    }
}

TEST(SequenceSyntax, RobotPartTakesTheRobotsStretch) {
    const QString seq = QStringLiteral("ABC-CDE-EFG");
    // Robots count from 1, and the ID at a dash stands in both parts: C closes the part of robot 1
    // and opens that of robot 2.
    EXPECT_EQ(RobotPart(seq, 1), QStringLiteral("ABC"));
    EXPECT_EQ(RobotPart(seq, 2), QStringLiteral("CDE"));
    EXPECT_EQ(RobotPart(seq, 3), QStringLiteral("EFG"));
    EXPECT_EQ(RobotPart(seq, 4), QStringLiteral("EFG")); // fewer dashes: the last part
    EXPECT_EQ(RobotPart(QStringLiteral("0123"), 2), QStringLiteral("0123"));
}

TEST(SequenceSyntax, TransferIdsOfRobot) {
    bool unclosed = false;
    EXPECT_EQ(TransferIdsOfRobot(QStringLiteral("012-234"), 1, &unclosed), QStringLiteral("2"));
    EXPECT_EQ(TransferIdsOfRobot(QStringLiteral("01(23)-(23)45"), 1, &unclosed), QStringLiteral("23"));
    // The bracketed ID right of the dash decides here, not the 1 on its left. The brackets
    // themselves stay out of the result.
    EXPECT_EQ(TransferIdsOfRobot(QStringLiteral("01-[2]34"), 1, &unclosed), QStringLiteral("2"));
    EXPECT_EQ(TransferIdsOfRobot(QStringLiteral("0123"), 1, &unclosed), QString());
    EXPECT_FALSE(unclosed);
    EXPECT_EQ(TransferIdsOfRobot(QStringLiteral("01-(23"), 1, &unclosed), QString());
    EXPECT_TRUE(unclosed);
}

// Groups get characters from 11 upwards in order of appearance, so that a group counts as one
// position: the ten characters of "(AB)CD(EF)" shrink to four.
TEST(SequenceSyntax, ParsePseudosReplacesFifoGroups) {
    const PseudoParse p = ParsePseudos(QStringLiteral("(AB)CD(EF)"));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.pseudoString, QString(QChar(11)) + QStringLiteral("CD") + QChar(12));
    ASSERT_EQ(p.groups.size(), 2);
    EXPECT_EQ(p.groups[0].text, QStringLiteral("(AB)"));
    EXPECT_EQ(p.groups[0].pseudo, QChar(11));
    EXPECT_TRUE(p.groups[0].atStart);
    EXPECT_FALSE(p.groups[0].atEnd);
    EXPECT_EQ(p.groups[1].text, QStringLiteral("(EF)"));
    EXPECT_FALSE(p.groups[1].atStart);
    EXPECT_TRUE(p.groups[1].atEnd);
}

// On an error the pseudo string stays empty, but groups accepted earlier remain in the list:
// "(01)2(AB*)" keeps (01) and names (AB*) as the failed one. An unmatched parenthesis names no
// group, and ")AB(" counts as an unmatched open although the close comes first.
TEST(SequenceSyntax, ParsePseudosRefusesMalformedGroups) {
    using E = PseudoParse::Error;
    struct Case {
        QString in;
        E error;
        QString group;
        int acceptedBefore;
    } cases[] = {
        {QStringLiteral("0(A)1"), E::OnePosition, QStringLiteral("(A)"), 0},
        {QStringLiteral("0()1"), E::OnePosition, QStringLiteral("()"), 0},
        {QStringLiteral("(01)2(AB*)"), E::DepositOnFifo, QStringLiteral("(AB*)"), 1},
        {QStringLiteral(")AB("), E::UnmatchedOpen, QString(), 0},
        {QStringLiteral("AB)"), E::UnmatchedClose, QString(), 0},
        {QStringLiteral("(AB"), E::UnmatchedOpen, QString(), 0},
    };
    for (auto& c : cases) {
        const PseudoParse p = ParsePseudos(c.in);
        EXPECT_EQ(p.error, c.error) << c.in.toStdString();
        EXPECT_EQ(p.failedGroup, c.group) << c.in.toStdString();
        EXPECT_EQ(p.groups.size(), c.acceptedBefore) << c.in.toStdString();
        EXPECT_TRUE(p.pseudoString.isEmpty());
    }
    EXPECT_EQ(ParsePseudos(QStringLiteral("  0123 ")).pseudoString, QStringLiteral("0123"));
}

// Codes are sorted, duplicates dropped and values outside 1 to the given total passed over: {0,
// 65, 9, 10} of 64 leaves "09-10". A lone code is written as a range, "07-07", but inside a list
// as plain "05". An empty list means all codes only when the total is 0.
TEST(SequenceSyntax, GetCodesString) {
    struct Case {
        int all;
        QList<int> codes;
        QString out;
    } cases[] = {
        {64, {1, 2, 3}, QStringLiteral("01-03")},
        {64, {7}, QStringLiteral("07-07")},
        {64, {1, 2, 3, 5, 7, 8, 9}, QStringLiteral("01-03, 05, 07-09")},
        {3, {3, 1, 2, 2}, QStringLiteral("All Codes")},
        {0, {}, QStringLiteral("All Codes")},
        {64, {}, QString()},
        {64, {0, 65, 9, 10}, QStringLiteral("09-10")},
    };
    for (auto& c : cases)
        EXPECT_EQ(GetCodesString(c.all, c.codes), c.out);
    QList<int> all;
    for (int c = 1; c <= 64; ++c)
        all << c;
    EXPECT_EQ(GetCodesString(64, all), QStringLiteral("All Codes"));
}

TEST(SequenceSyntax, CodeRangesAndFreeCodes) {
    EXPECT_EQ(CodesRangeOf(QStringLiteral("05-12")).from, 5);
    EXPECT_EQ(CodesRangeOf(QStringLiteral("05-12")).to, 12);
    EXPECT_EQ(CodesRangeOf(QStringLiteral("Template")).to, 0);
    // A text without a range still yields one that contains code 0.
    EXPECT_TRUE(CodesRangeByEnds(QStringLiteral("Template")).Contains(0));
    EXPECT_FALSE(CodesRangeByEnds(QStringLiteral("05-12")).Contains(13));

    EXPECT_EQ(SingleCodeText(5), QStringLiteral("05-05"));
    EXPECT_EQ(DefinedCodesText({7, 1, 2, 3, 99}), QStringLiteral("01, 02, 03, 07"));
    EXPECT_EQ(FirstFreeCode(QString()), 1);
    QList<int> ten;
    for (int c = 1; c <= 10; ++c)
        ten << c;
    EXPECT_EQ(FirstFreeCode(DefinedCodesText(ten)), 11);
    QList<int> all;
    for (int c = 1; c <= 64; ++c)
        all << c;
    EXPECT_EQ(FirstFreeCode(DefinedCodesText(all.mid(0, 63))), 64);
    // With 1 to 64 taken the answer is 65, so a caller must compare it with the highest code
    // before using it.
    EXPECT_EQ(FirstFreeCode(DefinedCodesText(all)), 65);
}
