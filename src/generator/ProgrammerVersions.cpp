/*
 * Turns a folder of version files into a table that says how each instruction may be written, then
 * tests instructions against it. A file's text passes through a parser that picks out the
 * dash-marked entries under its "[Codes]" heading and files each pattern under a short key. A
 * check works out the same key from the instruction, fetches the one pattern there and matches it,
 * either character by character or through steps compiled beforehand. The two matchers must change
 * together, since both have to give the same answer. The parsed table is shared global state,
 * refilled whenever a version is chosen.
 */
#include "generator/ProgrammerVersions.h"

#include "model/installation/GeneratorOptions.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <string_view>

namespace orbel {

CodesFiles ReadCodesFiles(const QString& codesFolder) {
    CodesFiles r;
    QDir dir(codesFolder);
    // The listing is taken before the loop copies anything, so the copies made below are not
    // visited in this call.
    const QFileInfoList all = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    r.folderEmpty = all.isEmpty();
    for (const QFileInfo& f : all) {
        if (f.suffix().compare(QStringLiteral("qvs"), Qt::CaseInsensitive) != 0) continue;
        QString name = f.fileName();
        if (name.size() == 12) {
            const QString widened = name.left(4) + '0' + name.mid(4);
            const QString target = dir.filePath(widened);
            // QFile::copy refuses to overwrite, so an older copy has to go first.
            QFile::remove(target);
            QFile::copy(f.absoluteFilePath(), target);
            name = widened;
        }
        // Plain text comparison, which works because both sides have two digits before the dot. A
        // name widened above has "0" there ("09.10") and so always drops out here; only its copy
        // stays in the folder.
        if (name.mid(4, 5) < QStringLiteral("11.04")) continue;
        const QString path = dir.filePath(name);
        if (!r.files.contains(path)) r.files << path;
    }
    // Greatest name first; equal names keep their order.
    std::stable_sort(r.files.begin(), r.files.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName() > QFileInfo(b).fileName();
    });
    return r;
}

void ReadCodesTable() {
    // Both tables are emptied first, so that the early return below leaves no entries of the
    // previous version behind.
    gProgrammerCodes.Clear();
    gProgrammerCodeDescriptions.Clear();
    const QDir dir(ProductFolder() + QStringLiteral("/Codes"));
    // The chosen version's table: the tracker filters the units' instructions by it.
    QString file;
    if (!gSelectedProgrammerVersion.isEmpty()) {
        // Only the file name of the chosen version is used; the folder is always the product's
        // own.
        file = dir.filePath(QFileInfo(gSelectedProgrammerVersion).fileName());
    } else {
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden))
            if (f.suffix().compare(QStringLiteral("qvs"), Qt::CaseInsensitive) == 0 &&
                f.absoluteFilePath().toLower() > file.toLower())
                file = f.absoluteFilePath();
    }
    QString text;
    if (file.isEmpty() || !TryReadTextFile(file, &text)) return;
    ReadCodesTableText(text);
}

void AttachProgrammerCodes() {
    static EventConnection reading = 0;
    // The connection is kept between calls and dropped before a new one is made, so calling this
    // again does not read the table twice per choice.
    gProgrammerVersionChosen.Disconnect(reading);
    reading = gProgrammerVersionChosen.Connect([] { ReadCodesTable(); }, QStringLiteral("generator"));
}

void ReadCodesTableText(const QString& text) {
    gProgrammerCodes = CodesTableOfText(text);
    gProgrammerCodeDescriptions.Clear();
    const QString eol = QStringLiteral("\r\n");
    // The heading must follow a line break. Without it the descriptions stay empty, as does the
    // pattern table, which looks for the same heading.
    const qsizetype codes = text.indexOf(eol + QStringLiteral("[Codes]"));
    if (codes < 0) return;
    const QString marker = eol + QString(20, '-');
    for (qsizetype at = text.indexOf(marker, codes); at >= 0; at = text.indexOf(marker, at + 1)) {
        const qsizetype from = at + marker.size();
        const qsizetype end = text.indexOf(eol, from);
        if (end < 0) break;
        const QString key = InstructionPatternKey(text.mid(from, end - from));
        // The description is the line after the pattern; adding 2 steps over the "\r\n". When it
        // is the last line, the length -1 takes the rest of the text.
        const qsizetype next = text.indexOf(eol, end + 2);
        const QString description = text.mid(end + 2, next < 0 ? -1 : next - end - 2);
        // A line that itself starts with the dashes is the next entry, so this pattern has no
        // description.
        if (key.isEmpty() || description.startsWith(QString(20, '-'))) continue;
        gProgrammerCodeDescriptions.Add(key, description.trimmed()); // the first entry of a key counts
    }
}

OrderedDictionary<QString> CodesTableOfText(const QString& text) {
    OrderedDictionary<QString> table;
    const QString eol = QStringLiteral("\r\n");
    const qsizetype codes = text.indexOf(eol + QStringLiteral("[Codes]"));
    if (codes < 0) return table;
    const QString marker = eol + QString(20, '-');
    for (qsizetype at = text.indexOf(marker, codes); at >= 0; at = text.indexOf(marker, at + 1)) {
        const qsizetype from = at + marker.size();
        const qsizetype end = text.indexOf(eol, from);
        QString pattern = text.mid(from, end < 0 ? -1 : end - from);
        const QString key = InstructionPatternKey(pattern);
        if (key.isEmpty()) continue;
        // A key that is not empty proves that the pattern has a first character.
        const QChar first = pattern[0];
        if (QStringLiteral("wWuU*").contains(first)) pattern += '*';
        // A leading wildcard sign is meant as itself here, so it goes into brackets: "?##" becomes
        // "[?]##". A leading "*" is changed by both lines: "*##" becomes "[*]##*".
        if (QStringLiteral("?!#^*").contains(first)) pattern = '[' + QString(first) + ']' + pattern.mid(1);
        table.Add(key, pattern); // the first entry of a key counts
    }
    // Reached only when the heading was found; a text without it gives a table with no entry at
    // all.
    table.Add(QStringLiteral("|"), QStringLiteral("|*"));
    return table;
}

PatternKey PackPatternKey(QStringView text) {
    // Four characters fill the 64 bits, and a fifth would be shifted out of range. Real keys have
    // lengths 0 to 4, so -1 equals none of them.
    if (text.size() > 4) return PatternKey{0, -1};
    PatternKey key;
    for (const QChar c : text)
        detail::AddToKey(key, c.unicode());
    return key;
}

QString InstructionPatternKey(const QString& instruction) {
    // Unpacks the packed key, first character in the lowest 16 bits, so both forms follow one
    // rule: "H12c05" gives "Hc", "H12c00" gives "Hc00".
    const PatternKey key = PackedPatternKey(instruction);
    QString text(key.length, Qt::Uninitialized);
    for (int i = 0; i < key.length; ++i)
        text[i] = QChar(static_cast<char16_t>(key.chars >> (16 * i)));
    return text;
}

bool MatchesInstructionPattern(const QString& text, const QString& pattern) {
    // Positions in text and pattern; the last "*" met and the text position it stood for,
    // to retry with a longer run.
    qsizetype t = 0, p = 0, star = -1, starText = 0;
    // Tests one character against the pattern element at pp and moves pp past it. pp may have
    // moved even on a mismatch, so the caller works on a copy and takes it over only on success.
    auto single = [&](qsizetype& pp, QChar c) -> bool {
        const QChar pc = pattern[pp];
        if (pc == '[') {
            const qsizetype close = pattern.indexOf(']', pp + 1);
            if (close < 0) return false;
            const QStringView set = QStringView(pattern).mid(pp + 1, close - pp - 1);
            pp = close + 1;
            return set.contains(c);
        }
        ++pp;
        if (pc == '?') return true;
        if (pc == '#') return c.isDigit();
        return pc == c;
    };
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            starText = t;
            continue;
        }
        qsizetype pp = p;
        if (p < pattern.size() && single(pp, text[t])) {
            p = pp;
            ++t;
            continue;
        }
        // Without a star there is nothing to retry. Otherwise the last star takes one character
        // more: "*b" on "abcb" first matches the "b" at 1, finds text left over, and retries until
        // the "b" at 3 ends both.
        if (star < 0) return false;
        p = star;
        t = ++starText;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

CompiledPattern::CompiledPattern(QStringView pattern) {
    for (qsizetype p = 0; p < pattern.size();) {
        const char16_t pc = pattern[p].unicode();
        Step step;
        if (pc == u'[') {
            const qsizetype close = pattern.indexOf(u']', p + 1);
            if (close < 0) {
                // Never matched, so nothing after it is ever reached.
                step.kind = Kind::Never;
                Add(step);
                break;
            }
            step.kind = Kind::Set;
            // The set is kept as an offset and length into sets_, not as a pointer, because sets_
            // may move as it grows and the pattern's text may be gone by the time of a match.
            step.setFrom = static_cast<std::uint32_t>(sets_.size());
            step.setLength = static_cast<std::uint32_t>(close - p - 1);
            const QStringView set = pattern.mid(p + 1, close - p - 1);
            sets_.append(set.utf16(), static_cast<std::size_t>(set.size()));
            p = close + 1;
        } else {
            step.kind = pc == u'*' ? Kind::Star : pc == u'?' ? Kind::Any : pc == u'#' ? Kind::Digit : Kind::Char;
            step.c = pc;
            ++p;
        }
        Add(step);
    }
    // Fetched only after the last Add, which can switch the steps from the inline array to the
    // vector or make the vector move.
    const Step* steps = Steps();
    while (beforeStar_ < count_ && steps[beforeStar_].kind != Kind::Star)
        ++beforeStar_;
    starred_ = beforeStar_ < count_;
    // "W##*" has three steps before its star and nothing but stars after, so Matches checks three
    // characters and stops; "*#" needs the retrying matcher.
    starsAtEnd_ = starred_ && std::all_of(steps + beforeStar_, steps + count_,
                                          [](const Step& step) { return step.kind == Kind::Star; });
}

void CompiledPattern::Add(const Step& step) {
    if (count_ < kInlineSteps) {
        inline_[count_] = step;
    } else {
        // The thirteenth step first copies the twelve inline ones, so the vector holds the whole
        // pattern and Steps() can return a single array.
        if (count_ == kInlineSteps) steps_.assign(inline_, inline_ + kInlineSteps);
        steps_.push_back(step);
    }
    ++count_;
}

bool CompiledPattern::MatchesWithStars(QStringView text) const {
    // The steps of MatchesInstructionPattern: the last "*" met and the text position it stood
    // for, to retry with a longer run.
    const std::size_t count = count_;
    const Step* const steps = Steps();
    const char16_t* chars = text.utf16();
    const std::size_t length = static_cast<std::size_t>(text.size());
    std::size_t p = 0, star = 0, starText = 0;
    // Positions are unsigned here, so a flag tells whether a star was met, where
    // MatchesInstructionPattern uses -1.
    bool starMet = false;
    std::size_t t = 0;
    while (t < length) {
        if (p < count && steps[p].kind == Kind::Star) {
            star = ++p;
            starText = t;
            starMet = true;
            continue;
        }
        if (p < count && Single(steps[p], chars[t])) {
            ++p;
            ++t;
            continue;
        }
        if (!starMet) return false;
        p = star;
        t = ++starText;
    }
    // Stars left over may stand for an empty run; any other step left over means the text was too
    // short.
    while (p < count && steps[p].kind == Kind::Star)
        ++p;
    return p == count;
}

bool MatchesProgrammerCodes(const QString& instruction) {
    return MatchesProgrammerCodes(gProgrammerCodes, instruction);
}

bool MatchesProgrammerCodes(const OrderedDictionary<QString>& table, const QString& instruction) {
    const QString* pattern = table.Find(InstructionPatternKey(instruction));
    return pattern && MatchesInstructionPattern(instruction, *pattern);
}

QString ChosenVersionText() {
    if (gSelectedProgrammerVersion.isEmpty()) return {};
    // completeBaseName cuts at the last dot only; cutting at the first would turn "Ver 12.01.qvs"
    // into "Ver 12".
    return QFileInfo(gSelectedProgrammerVersion).completeBaseName();
}

int CompareProgrammerVersions(const QString& programFile, QString& messages) {
    QString fileVersion;
    QString text;
    if (TryReadTextFile(programFile, &text)) {
        const QString key = QString(QChar(27)) + QStringLiteral("Programmer Version =");
        const qsizetype at = text.indexOf(key);
        if (at >= 0) {
            const qsizetype from = at + key.size();
            qsizetype end = text.indexOf(QStringLiteral("\r\n"), from);
            // The last five characters drop any prefix: "Ver 11.04" leaves "11.04".
            fileVersion = text.mid(from, end < 0 ? -1 : end - from).trimmed().right(5);
        }
    }
    // The last 13 characters of the path are the file name, "Ver 11.04.qvs", and five from
    // position 4 are "11.04". With no version chosen this is empty and fails the size check below.
    const QString projectVersion = gSelectedProgrammerVersion.right(13).mid(4, 5);
    if (fileVersion.isEmpty()) messages += QStringLiteral("Could not resolve the PX 7000-file programmer version");
    if (projectVersion.size() < 5)
        messages += QStringLiteral("\r\nCould not resolve the Project-file programmer version");
    if (fileVersion.isEmpty() || projectVersion.size() < 5) return -1000;
    messages = QStringLiteral("Project-file programmer version = ") + projectVersion + messages +
               QStringLiteral("\r\nPX7000-file programmer version = ") + fileVersion;
    // Leaves out the dot, so "11.04" becomes 1104 and "12.01" becomes 1201.
    auto number = [](const QString& v) { return (v.left(2) + v.right(2)).toInt(); };
    return number(fileVersion) - number(projectVersion);
}

} // namespace orbel
