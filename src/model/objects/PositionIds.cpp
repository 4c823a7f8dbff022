/*
 * Builds the stored and shown alphabets from Windows-1252 code ranges and pairs them place by
 * place into two dictionaries, which TranslateSeq reads. The dictionaries are shared state: asking
 * for an allowed sequence rebuilds them, so a translation follows whichever alphabet was requested
 * last. Until they are first built, TranslateSeq keeps only the marks and drops everything else.
 */
#include "model/objects/PositionIds.h"

#include "model/objects/ModelGlobals.h"
#include "platform/TextFile.h"

#include <QSet>

namespace orbel {

QChar Cp1252Char(int code) {
    if (code < 0 || code > 255) return {};
    return DecodeCp1252(QByteArray(1, static_cast<char>(code))).at(0);
}

int Cp1252Code(QChar c) {
    const QByteArray b = EncodeCp1252(QString(c));
    // "?" is also what an unmappable character encodes to.
    if (b.at(0) == '?' && c != QLatin1Char('?')) return -1;
    return static_cast<unsigned char>(b.at(0));
}

namespace {

QString CodeRange(int from, int to) {
    QString s;
    for (int c = from; c <= to; ++c)
        s += Cp1252Char(c);
    return s;
}

// 10 digits, 26 capitals and the 29 codes 191 to 219 make the 65 IDs. The shown form has 29 codes
// in the last range as well, 97 to 125, so 191 pairs with 97 ("a") and 219 with 125.
QString BuildShortStored() {
    return CodeRange(48, 57) + CodeRange(65, 90) + CodeRange(191, 219);
}
QString BuildShortShown() {
    return CodeRange(48, 57) + CodeRange(65, 90) + CodeRange(97, 125);
}

// The places must add up to the long alphabet's 120: 62 digits and letters, 40 accented vowels, 4
// signs and 14 control codes. Changing the order of the parts changes which stored ID each
// character stands for.
QString BuildLongShown() {
    QString s = CodeRange(48, 57) + CodeRange(65, 90) + CodeRange(97, 122);
    // The accented vowels: acute, grave, diaeresis, circumflex; capitals, then small letters.
    const QString capitals = QStringLiteral("\u00C1\u00C9\u00CD\u00D3\u00DA\u00C0\u00C8\u00CC\u00D2\u00D9"
                                            "\u00C4\u00CB\u00CF\u00D6\u00DC\u00C2\u00CA\u00CE\u00D4\u00DB");
    s += capitals;
    s += capitals.toLower();
    s += Cp1252Char(134); // dagger
    s += Cp1252Char(135); // double dagger
    s += Cp1252Char(137); // per mille
    s += Cp1252Char(138); // S caron
    for (int code : {14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 11, 12})
        s += QChar(code);
    return s;
}

// Starts with the short alphabet, so the first 65 stored IDs are the same in both, then appends
// further characters in code order.
QString BuildLongStored() {
    QString s = BuildShortStored();
    const QString excludedMarks = QStringLiteral("\"|'[]{}()/\\!*-@#=<>&%+,.:;?$\u00A3");
    const QSet<int> excludedCodes{127, 128, 129, 136, 141, 143, 144, 152, 157, 160, 184};
    // Present characters, compared without letter case.
    QSet<QChar> present;
    for (QChar c : s)
        present.insert(c.toUpper());
    for (int code = 48; code <= 255; ++code) {
        if (excludedCodes.contains(code)) continue;
        const QChar c = Cp1252Char(code);
        if (excludedMarks.contains(c)) continue;
        // Skips a character whose other case is already in: "a" (97) is left out because "A" came
        // with the short alphabet.
        if (present.contains(c.toUpper())) continue;
        s += c;
        present.insert(c.toUpper());
    }
    // The loop finds more characters than needed; those with the highest codes are cut off.
    return s.left(kLongSequenceLength);
}

} // namespace

const QString& ShortStoredAlphabet() {
    static const QString s = BuildShortStored();
    return s;
}
const QString& ShortShownAlphabet() {
    static const QString s = BuildShortShown();
    return s;
}
const QString& LongStoredAlphabet() {
    static const QString s = BuildLongStored();
    return s;
}
const QString& LongShownAlphabet() {
    static const QString s = BuildLongShown();
    return s;
}

void PositionIdDictionaries::Build(const QString& stored, const QString& shown) {
    shownOfStored.clear();
    storedOfShown.clear();
    // Texts of unequal length are paired only up to the end of the shorter one.
    const qsizetype n = std::min(stored.size(), shown.size());
    for (qsizetype k = 0; k < n; ++k) {
        shownOfStored.insert(stored[k], shown[k]);
        storedOfShown.insert(shown[k], stored[k]);
    }
}

QString GetAllowedPositionsSequenceLONG() {
    gPositionIdDictionaries.Build(LongStoredAlphabet(), LongShownAlphabet());
    return LongStoredAlphabet();
}

QString GetAllowedPositionsSequence(bool forceShort) {
    if (!forceShort && gUsesLongSequence) return GetAllowedPositionsSequenceLONG();
    gPositionIdDictionaries.Build(ShortStoredAlphabet(), ShortShownAlphabet());
    return ShortStoredAlphabet();
}

QString TranslateSeq(const QString& text, bool toShown) {
    static const QString marks = QStringLiteral("[]*()-");
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (marks.contains(c)) {
            out += c;
            continue;
        }
        const auto& dict =
            toShown ? gPositionIdDictionaries.shownOfStored : gPositionIdDictionaries.storedOfShown;
        auto it = dict.constFind(c);
        if (it != dict.constEnd()) out += *it;
    }
    return out;
}

} // namespace orbel
