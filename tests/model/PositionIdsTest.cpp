/*
 * Checks the alphabets that position IDs are drawn from and the translation between the stored
 * form, made of Windows-1252 codes, and the shown form. GetAllowedPositionsSequence returns the
 * stored alphabet and also rebuilds the shared gPositionIdDictionaries. Its argument true forces
 * the short alphabet; otherwise gUsesLongSequence decides. The flag therefore has to be set first,
 * the sequence fetched next, and only then may anything be looked up.
 */
#include "model/objects/ModelGlobals.h"
#include "model/objects/PositionIds.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// Gives Windows-1252 codes rather than QChar values, because the two differ between 128 and 159:
// the dagger is code 134 but U+2020 as a QChar.
QList<int> Codes(const QString& text) {
    QList<int> out;
    for (QChar c : text)
        out << Cp1252Code(c);
    return out;
}

class PositionIdsTest : public ::testing::Test {
protected:
    // Flag and dictionaries outlive a test. Resetting the flag alone would leave the dictionaries
    // of the long alphabet in place.
    void TearDown() override {
        gUsesLongSequence = false;
        GetAllowedPositionsSequence(true);
    }
};

} // namespace

TEST_F(PositionIdsTest, ShortAlphabetHasItsCodesAndShownForms) {
    const QString stored = GetAllowedPositionsSequence(true);
    ASSERT_EQ(stored.size(), kShortSequenceLength);
    EXPECT_EQ(stored.left(36), QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(Cp1252Code(stored[36]), 191);
    // Beyond Z the index is code - 191 + 36: 219 gives 64, and 215 gives 60.
    EXPECT_EQ(Cp1252Code(stored[64]), 219);
    EXPECT_EQ(Cp1252Code(stored[215 - 191 + 36]), 215); // the multiplication sign is an ID

    EXPECT_EQ(gPositionIdDictionaries.Shown(Cp1252Char(191)), QLatin1Char('a'));
    EXPECT_EQ(gPositionIdDictionaries.Shown(Cp1252Char(219)), QLatin1Char('}'));
    EXPECT_EQ(gPositionIdDictionaries.Shown(QLatin1Char('Z')), QLatin1Char('Z'));
    EXPECT_EQ(gPositionIdDictionaries.Stored(QLatin1Char('a')), Cp1252Char(191));
}

TEST_F(PositionIdsTest, LongAlphabetFollowsTheExclusionRule) {
    gUsesLongSequence = true;
    const QString stored = GetAllowedPositionsSequence(false);
    ASSERT_EQ(stored.size(), kLongSequenceLength);
    ASSERT_EQ(LongShownAlphabet().size(), kLongSequenceLength);
    // Since the long alphabet starts with the whole short one, an ID of the short one keeps its
    // code and place.
    EXPECT_EQ(stored.left(kShortSequenceLength), ShortStoredAlphabet());

    QList<int> expected{94, 95, 96, 126, 130, 131, 132, 133, 134, 135, 137, 138, 139, 140, 142};
    for (int c = 145; c <= 151; ++c)
        expected << c;
    expected << 153 << 155 << 159 << 161 << 162;
    for (int c = 164; c <= 183; ++c)
        expected << c;
    for (int c = 185; c <= 190; ++c)
        expected << c;
    expected << 220 << 221;
    // 15 + 7 + 5 + 20 + 6 + 2 = 55. Checked first, so that a slip in this list is not taken for a
    // wrong alphabet.
    ASSERT_EQ(expected.size(), 55);
    EXPECT_EQ(Codes(stored.mid(kShortSequenceLength)), expected);

    // One character per ID: every ID distinct in both forms.
    EXPECT_EQ(QSet<QChar>(stored.begin(), stored.end()).size(), kLongSequenceLength);
    const QString& shown = LongShownAlphabet();
    EXPECT_EQ(QSet<QChar>(shown.begin(), shown.end()).size(), kLongSequenceLength);
}

TEST_F(PositionIdsTest, LongAlphabetPairsShownAndStored) {
    gUsesLongSequence = true;
    const QString stored = GetAllowedPositionsSequence(false);
    const QString& shown = LongShownAlphabet();
    EXPECT_EQ(shown[36], QLatin1Char('a'));
    // The last of 120 places: 65 from the short alphabet and 55 more.
    EXPECT_EQ(shown[119], QChar(12));
    EXPECT_EQ(Cp1252Code(shown[102]), 134); // dagger after the small accented letters

    // Shown "a" is stored code 191 and back; the last pair is control 12 and code 221.
    EXPECT_EQ(gPositionIdDictionaries.Stored(QLatin1Char('a')), Cp1252Char(191));
    EXPECT_EQ(gPositionIdDictionaries.Shown(Cp1252Char(191)), QLatin1Char('a'));
    EXPECT_EQ(gPositionIdDictionaries.Stored(QChar(12)), Cp1252Char(221));
    EXPECT_EQ(gPositionIdDictionaries.Shown(Cp1252Char(221)), QChar(12));
    for (int k = 0; k < 36; ++k)
        EXPECT_EQ(stored[k], shown[k]);

    // Forcing the short alphabet rebuilds the dictionaries for it.
    GetAllowedPositionsSequence(true);
    // A default QChar is the answer for a character without an ID; control 12 belongs to the long
    // alphabet only.
    EXPECT_EQ(gPositionIdDictionaries.Stored(QChar(12)), QChar());
}

TEST_F(PositionIdsTest, TranslateSeqKeepsMarksAndDropsUnknownIds) {
    gUsesLongSequence = true;
    GetAllowedPositionsSequence(false);
    const QString shownSeq = QStringLiteral("01(ab)-[b]c*");
    // The second argument picks the direction: false gives the stored form, true the shown one.
    // The letters a, b and c become codes 191, 192 and 193, while brackets, hyphen and asterisk
    // pass unchanged.
    const QString stored = TranslateSeq(shownSeq, false);
    EXPECT_EQ(stored, QStringLiteral("01(") + Cp1252Char(191) + Cp1252Char(192) + QStringLiteral(")-[") +
                          Cp1252Char(192) + QStringLiteral("]") + Cp1252Char(193) + QStringLiteral("*"));
    EXPECT_EQ(TranslateSeq(stored, true), shownSeq);
    // "!" is no ID in either form: it is dropped.
    EXPECT_EQ(TranslateSeq(QStringLiteral("0!1"), true), QStringLiteral("01"));
}
