#pragma once
// The programmer-version files of the product folder's "Codes" folder, read into the
// version list and the instruction syntax table. The list and the chosen version's flags
// are the project's state and live in the model; this header brings them along.

#include "model/objects/OrderedDictionary.h"
#include "model/objects/ProgrammerVersionChoice.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orbel {

struct CodesFiles {
    QStringList files;        // "qvs" files of version 11.04 and later, newest first
    bool folderEmpty = false; // the folder holds no file at all
};

// Reads the "Codes" folder. A 12-character name ("Ver 9.10.qvs") is first copied (over an
// older copy) to the name with "0" after its fourth character, so that versions sort as
// text. The newest version comes first: start-up, new installations and the upgrade of an
// unsupported version take it.
CodesFiles ReadCodesFiles(const QString& codesFolder);

// The instruction syntax table of the chosen version file: pattern key -> pattern, where
// "#" stands for a digit, "?" for any character, "*" for any run and "[c]" for c itself.
inline OrderedDictionary<QString> gProgrammerCodes;
// The description line under each pattern of that table, by the same key: what an emulated
// unit's program tree shows for a line without a comment.
inline OrderedDictionary<QString> gProgrammerCodeDescriptions;
// Reads gProgrammerCodes from the chosen version's file in the "Codes" folder of the product
// folder (the newest file when no version is chosen); empty when the file cannot be read.
void ReadCodesTable();
// The same from one version file's text.
void ReadCodesTableText(const QString& text);
// Reads the table again whenever a version is chosen (the program's wiring calls it once).
void AttachProgrammerCodes();
// The table of one version file's text, leaving gProgrammerCodes alone.
OrderedDictionary<QString> CodesTableOfText(const QString& text);
// The key under which an instruction's pattern stands: its first character; "H" and "K"
// with their fourth (and "00" for a jump to the routine's end, Hc00); "SY" and "E-" for the
// long forms of "S" and "E".
QString InstructionPatternKey(const QString& instruction);
// The same key without making a text, for lookups that run for every record a unit sends:
// its characters (never more than four) packed 16 bits each, and its length.
struct PatternKey {
    std::uint64_t chars = 0;
    int length = 0;
    bool operator==(const PatternKey&) const = default;
};
inline PatternKey PackedPatternKey(QStringView instruction);
// A key text packed the same way; a text of more than four characters, which no instruction
// has as its key, gets length -1.
PatternKey PackPatternKey(QStringView key);
// Whether a text matches a pattern of the table.
bool MatchesInstructionPattern(const QString& text, const QString& pattern);
// A pattern of the table read once into its steps, for texts matched against it again and
// again (every record a unit sends): it matches exactly as MatchesInstructionPattern does,
// without reading the pattern's brackets anew for each text.
class CompiledPattern {
public:
    CompiledPattern() = default;
    explicit CompiledPattern(QStringView pattern);
    // Read in place for a pattern without a star before its end (nearly every one).
    bool Matches(QStringView text) const {
        if (starred_ && !starsAtEnd_) return MatchesWithStars(text);
        // One character a step, in order: nothing to retry. Stars at the end take whatever
        // follows (a message's text, read no further).
        const std::size_t length = static_cast<std::size_t>(text.size());
        if (starred_ ? length < beforeStar_ : length != count_) return false;
        const Step* const steps = Steps();
        const char16_t* const chars = text.utf16();
        for (std::size_t i = 0; i < beforeStar_; ++i)
            if (!Single(steps[i], chars[i])) return false;
        return true;
    }

private:
    enum class Kind : std::uint8_t { Char, Any, Digit, Set, Star, Never };
    struct Step {
        Kind kind = Kind::Char;
        char16_t c = 0;
        std::uint32_t setFrom = 0;
        std::uint32_t setLength = 0;
    };
    // The steps of a short pattern (nearly all of them) are kept in the pattern itself: a
    // record's match then reads one place in memory instead of two.
    static constexpr std::size_t kInlineSteps = 12;
    void Add(const Step& step);
    const Step* Steps() const { return count_ <= kInlineSteps ? inline_ : steps_.data(); }
    bool Single(const Step& step, char16_t c) const {
        switch (step.kind) {
        case Kind::Char:
            return step.c == c;
        case Kind::Any:
            return true;
        case Kind::Digit:
            return (c >= u'0' && c <= u'9') || (c >= 0x80 && QChar(c).isDigit());
        case Kind::Set:
            return std::u16string_view(sets_).substr(step.setFrom, step.setLength).find(c) !=
                   std::u16string_view::npos;
        case Kind::Star:
        case Kind::Never:
            break;
        }
        return false;
    }
    bool MatchesWithStars(QStringView text) const;
    // What a match reads first stands together in front of the first steps.
    std::uint32_t count_ = 0;
    std::uint32_t beforeStar_ = 0; // steps before the first "*"
    bool starred_ = false;         // without a "*" every step takes one character
    // Only "*" after the first "*": a text matches when its start matches the steps before it.
    bool starsAtEnd_ = false;
    Step inline_[kInlineSteps];
    std::vector<Step> steps_; // all of them when there are more
    std::u16string sets_;     // the characters of every "[...]", one after another
};
namespace detail {
inline void AddToKey(PatternKey& key, char16_t c) {
    key.chars |= static_cast<std::uint64_t>(c) << (16 * key.length);
    ++key.length;
}
} // namespace detail

// Read in place: every record a unit sends is looked up by its key.
inline PatternKey PackedPatternKey(QStringView instruction) {
    PatternKey key;
    if (instruction.isEmpty()) return key;
    const QChar first = instruction[0];
    detail::AddToKey(key, first.unicode());
    const bool longForm = instruction.size() > 3;
    if (first == u'H' || first == u'K') {
        if (!longForm) return key;
        detail::AddToKey(key, instruction[3].unicode());
        if (instruction[3] == u'c' && instruction.mid(4, 2) == QStringView(u"00")) {
            detail::AddToKey(key, u'0');
            detail::AddToKey(key, u'0');
        }
    } else if (first == u'S' && longForm) {
        detail::AddToKey(key, u'Y');
    } else if (first == u'E' && longForm) {
        detail::AddToKey(key, u'-');
    }
    return key;
}

// Whether an instruction matches the pattern of its key (a key without a pattern fails).
bool MatchesProgrammerCodes(const QString& instruction);
bool MatchesProgrammerCodes(const OrderedDictionary<QString>& table, const QString& instruction);

// The difference of the programmer version written in a program file and the project's
// (1104 - 1106 = -2); -1000 when either is unknown. messages receives both versions, or
// what could not be resolved.
int CompareProgrammerVersions(const QString& programFile, QString& messages);
// The chosen version as a program file writes it ("Ver 12.01"), empty when none is chosen.
QString ChosenVersionText();

} // namespace orbel
