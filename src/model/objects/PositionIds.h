#pragma once
// Position IDs: every basket position of the line is named by one character. Two alphabets
// exist, the short one of 65 IDs and the long one of 120; each ID has a stored form (project
// files, sequences, robot programs) and a shown form (what the user reads and types). Both
// alphabets are texts of one character per ID, so the k-th character is the k-th ID.
// Characters are those of Windows-1252, held as the Unicode characters they decode to.

#include <QChar>
#include <QHash>
#include <QString>

namespace orbel {

constexpr int kShortSequenceLength = 65;
constexpr int kLongSequenceLength = 120;

// The character of a Windows-1252 code (0 to 255).
QChar Cp1252Char(int code);
// The Windows-1252 code of a character; -1 when the page has none for it.
int Cp1252Code(QChar c);

// The four alphabets, built once.
const QString& ShortStoredAlphabet();
const QString& ShortShownAlphabet();
const QString& LongStoredAlphabet();
const QString& LongShownAlphabet();

// The pair of dictionaries between the stored and the shown form (exact comparison).
struct PositionIdDictionaries {
    QHash<QChar, QChar> shownOfStored; // gShownPositionIds
    QHash<QChar, QChar> storedOfShown; // gStoredPositionIds

    void Build(const QString& stored, const QString& shown);
    // The other form of one ID; a null character when the dictionary does not hold it.
    QChar Shown(QChar stored) const { return shownOfStored.value(stored); }
    QChar Stored(QChar shown) const { return storedOfShown.value(shown); }
};

// The project's dictionaries (gShownPositionIds, gStoredPositionIds). The alphabet itself is
// gAllowedPositionIds and the choice gUsesLongSequence (ModelGlobals.h).
inline PositionIdDictionaries gPositionIdDictionaries;

// The stored alphabet of the project: the long one unless forceShort is set or the project
// uses the short one. Rebuilds the dictionaries for the alphabet returned.
QString GetAllowedPositionsSequence(bool forceShort);
QString GetAllowedPositionsSequenceLONG();

// Converts a sequence between stored and shown IDs. The marks "[", "]", "*", "(", ")" and
// "-" stay; a character the dictionary does not hold is dropped.
QString TranslateSeq(const QString& text, bool toShown);

} // namespace orbel
