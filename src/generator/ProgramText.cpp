/*
 * Turns the numbered sections of the robot being generated into its program text, and supplies the
 * line builders used for it. Control runs from AssembleRobotProgram, which joins and cleans the
 * routines, into ReportTruncatedMessages, which stores them with the message table in the slot
 * picked by gMakeRobotNumber. CheckInstructionCharacters reads that slot back and rewrites its
 * program part, so it belongs after the assembly. ReadReplacementCharacters has to run earlier
 * still, because NormalizeMessageText depends on the two character tables it fills.
 */
#include "generator/ProgramText.h"

#include "generator/GeneratorHooks.h"
#include "generator/ProgramSections.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/CaptureService.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

namespace orbel {

namespace {

// For text files and message boxes; a program line ends in kLineEnd alone.
const QString kEol = QStringLiteral("\r\n");

// Blanks only, as the unit's texts are trimmed.
QString TrimBlanks(const QString& text) {
    // a and b bound a half-open range, so a text of blanks ends with a == b and gives an empty
    // result. Tabs and line ends are kept.
    qsizetype a = 0, b = text.size();
    while (a < b && text[a] == ' ')
        ++a;
    while (b > a && text[b - 1] == ' ')
        --b;
    return text.mid(a, b - a);
}

// The lines of a text, each with its line end; a rest without line end is the last item.
QStringList SplitProgramLines(const QString& text) {
    // Joining the items gives the text back exactly, which the passes that filter or rewrite lines
    // rely on. For example "A\rB" gives "A\r" and "B", and an empty text gives no items.
    QStringList lines;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype end = text.indexOf(kLineEnd, from);
        if (end < 0) {
            lines << text.mid(from);
            break;
        }
        lines << text.mid(from, end - from + 1);
        from = end + 1;
    }
    return lines;
}

// A section the unit does not have is a null shortcut and reads as empty text, so the loops over
// numbers need no check of their own.
QString Section(const std::shared_ptr<clsPrgItem>& s, int n) {
    return s ? s->Description(n) : QString();
}

// Grows the vector when the robot's slot does not exist yet, and sets a negative robot number to 0
// in the global itself. The reference points into gRobotPrograms, so it must not be kept across
// anything that resizes that vector.
QString& RobotProgram() {
    if (gMakeRobotNumber < 0) gMakeRobotNumber = 0;
    const auto needed = static_cast<std::size_t>(gMakeRobotNumber) + 1;
    if (gRobotPrograms.size() < needed) gRobotPrograms.resize(needed);
    return gRobotPrograms[static_cast<std::size_t>(gMakeRobotNumber)];
}

} // namespace

// One element more than count, because robot numbers start at 1. A negative count leaves just
// element 0.
void DimensionRobotPrograms(int count) {
    gRobotPrograms.assign(static_cast<std::size_t>(std::max(0, count)) + 1, QString());
}

// -- line builders -------------------------------------------------------------------------

QString TwoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QChar('0'));
}

QString TimeValueText(double seconds) {
    const long long hundredths = static_cast<long long>(RoundHalfEven(std::max(0.0, seconds) * 100.0));
    const long long minutes = hundredths / 6000;
    const long long secs = hundredths / 100 % 60;
    return QStringLiteral("'%1\"%2,%3")
        .arg(minutes, 2, 10, QChar('0'))
        .arg(secs, 2, 10, QChar('0'))
        .arg(hundredths % 100, 2, 10, QChar('0'));
}

// A comment that already begins with ";" gets no second one, and one made of blanks adds nothing
// to the line.
QString MakePrgLine(const QString& instruction, const QString& comment) {
    const QString c = TrimBlanks(comment);
    if (c.isEmpty()) return kLineStart + instruction + kLineEnd;
    return kLineStart + instruction + (c.startsWith(';') ? c : ';' + c) + kLineEnd;
}

QString ClearCellLine(int cell) {
    return MakePrgLine(QStringLiteral("a00-") + TwoDigits(cell), TranslateMake(QStringLiteral("Clear Cell")));
}

// Without a flag to read, the caller's text itself takes the place of the instruction, with no ";"
// put before it.
QString ReadFlagLine(int flag, const QString& comment) {
    if (flag <= 0) return MakePrgLine(comment);
    return MakePrgLine(QStringLiteral("V") + TwoDigits(flag), comment);
}

// The six characters kept from the time are the minutes and seconds: '01"23,46 is written as
// '01"23, dropping the hundredths.
QString FlagLine(int flag, bool upper, const QString& timeValue) {
    if (timeValue.isEmpty()) return MakePrgLine((upper ? QStringLiteral("B") : QStringLiteral("b")) + TwoDigits(flag));
    return MakePrgLine((upper ? QStringLiteral("Q") : QStringLiteral("q")) + TwoDigits(flag) + timeValue.left(6));
}

// With a message the result is three lines: show the message, wait, then clear it with *00.
// Without a flag nothing is returned, so the message is not shown either.
QString WaitFlagLine(int flag, bool upper, int message, const QString& comment) {
    if (flag <= 0) return {};
    const QString wait = MakePrgLine((upper ? QStringLiteral("U") : QStringLiteral("u")) + TwoDigits(flag), comment);
    if (message == 0) return wait;
    return MakePrgLine(QStringLiteral("*") + TwoDigits(message)) + wait + MakePrgLine(QStringLiteral("*00"));
}

QString TitleBlock(const QString& title) {
    const QString rule = MakePrgLine(QStringLiteral("§"), QString(title.size(), '='));
    return rule + MakePrgLine(QStringLiteral("§"), title) + rule;
}

// Cutting at the ";" also drops the line end behind it, while the line start stays. A line without
// ";" keeps both.
QString StripComment(const QString& line) {
    const qsizetype semicolon = line.indexOf(';');
    return semicolon < 0 ? line : TrimBlanks(line.left(semicolon));
}

QString JoinWithSpaces(const QStringList& items) {
    return TrimBlanks(items.join(' '));
}

// The early return also guards begin() + 1, which would be invalid on an empty vector.
void SortArray(std::vector<QString>& items) {
    if (items.size() < 2) return;
    std::stable_sort(items.begin() + 1, items.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
}

// -- assembly ------------------------------------------------------------------------------

QString SortSbxCases(const QString& description) {
    // Expects a header line starting with ">", cases that each start with "_", and a closing R
    // line. A text of another shape gives an empty result and so adds nothing to the program.
    const QString header = QString(kLineStart) + '>';
    const QString ret = MakePrgLine(QStringLiteral("R"));
    if (description.size() <= 3 || !description.startsWith(header) || !description.endsWith(ret)) return {};
    const QString body = description.chopped(ret.size());
    const QString caseStart = QString(kLineStart) + '_';
    std::vector<QString> parts;
    for (const QString& part : body.split(caseStart))
        parts.push_back(part);
    // Splitting removed the case starts and left the header as element 0, which SortArray does not
    // move. The R line was chopped off beforehand so that it cannot be sorted along with the last
    // case.
    SortArray(parts);
    QString out = parts.front();
    const QString rule = MakePrgLine(QStringLiteral("§"), QString(50, '-'));
    // Puts back the case start that the split took away, with a dashed remark line ahead of each
    // case.
    for (std::size_t i = 1; i < parts.size(); ++i)
        out += rule + caseStart + parts[i];
    return out + ret;
}

QString RemoveRedundantMessageClears(const QString& text) {
    const QString clearThenMessage = MakePrgLine(QStringLiteral("*00")) + kLineStart + '*';
    const QString message = QString(kLineStart) + '*';
    QString out = text;
    // One pass is not enough, since matches do not overlap: *00 *00 *00 *05 first becomes *00 *05,
    // and the second pass leaves *05. Each replacement shortens the text, so the loop ends. A *00
    // followed by something other than a message line stays.
    while (out.contains(clearThenMessage))
        out.replace(clearThenMessage, message);
    return out;
}

QString RemoveRepeatedInstructions(const QString& text) {
    if (IsSourceRun()) return text;
    const QStringList lines = SplitProgramLines(text);
    const QString remark = QString(kLineStart) + QStringLiteral("§");
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        // Of a run of equal instructions the last one is kept, and two commented lines match even
        // if their comments differ. Remark lines are exempt because they all strip down to the
        // same "§"; without that test the three lines of a TitleBlock would shrink to one.
        if (!last && !lines[i + 1].startsWith(remark) && StripComment(lines[i]) == StripComment(lines[i + 1]))
            continue; // the later line repeats this instruction
        out += lines[i];
    }
    return out;
}

// Changes the caller's text in place. Both character tables must be loaded first: with them empty,
// each character checked would turn into "*".
QString NormalizeMessageText(QString& text) {
    const int limit = text.startsWith('[') ? 44 : 40;
    // Starts at 4 for a tagged message, so its first four characters are left as they are, and at
    // 0 otherwise.
    for (qsizetype i = limit - 40; i < text.size(); ++i) {
        const QChar c = text[i];
        if (gAllowedCharacters.contains(c)) continue;
        QString replacement = gReplacementCharacters.value(c, QStringLiteral("*"));
        if (c == c.toUpper()) replacement = replacement.toUpper();
        text.replace(i, 1, replacement);
        // Steps over the inserted text, which may be longer than the one character it replaced.
        // That growth is why the length is checked after the loop.
        i += replacement.size() - 1;
    }
    if (text.size() <= limit) return {};
    // The note pairs the cut text with the full one, the latter already with its replacements.
    const QString whole = text;
    text.truncate(limit);
    return text + QStringLiteral("  -  ") + whole;
}

void ReadReplacementCharacters() {
    gAllowedCharacters.clear();
    // Filled before the file is opened, so a missing file still leaves a usable set; characters
    // outside it then become "*".
    for (int code = 32; code <= 126; ++code)
        gAllowedCharacters += QChar(code);
    gReplacementCharacters.clear();
    QString text;
    if (!TryReadTextFile(ProductFolder() + QStringLiteral("/Translation Files/Replacement Characters.qvx"), &text))
        return;
    const qsizetype start = text.indexOf(QStringLiteral("[Start]"));
    if (start < 0) return;
    qsizetype from = text.indexOf(kEol, start);
    if (from < 0) return;
    from += kEol.size();
    // Each entry is a character, a tab and its replacement, and is read only if its line ends in
    // CR LF. Lines without a tab are skipped.
    for (qsizetype end = text.indexOf(kEol, from); end >= 0; from = end + kEol.size(), end = text.indexOf(kEol, from)) {
        const QString line = text.mid(from, end - from);
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0) continue;
        const QString key = line.left(tab).trimmed().left(1);
        const QString replacement = line.mid(tab + 1).trimmed();
        if (key.isEmpty() || replacement.isEmpty() || gAllowedCharacters.contains(key[0])) continue;
        // A replacement the unit cannot show itself would only move the problem.
        if (std::any_of(replacement.begin(), replacement.end(),
                        [](QChar c) { return !gAllowedCharacters.contains(c); }))
            continue;
        // One entry serves both cases: "ä" with "ae" also gives "Ä" as "AE". The first entry for a
        // character wins over later ones.
        const QChar upper = key[0].toUpper(), lower = key[0].toLower();
        if (!gReplacementCharacters.contains(upper)) gReplacementCharacters.insert(upper, replacement.toUpper());
        if (!gReplacementCharacters.contains(lower)) gReplacementCharacters.insert(lower, replacement.toLower());
    }
}

void AssembleRobotProgram() {
    // A movement's procedure may still be due under a reserved number. Generating it can add
    // subroutines it calls (a chain's step, a FIFO's choice), so every one is made before
    // any section is written: the file then holds every routine it calls.
    for (int n = 1; n <= 64; ++n) {
        // An empty number is shorter than 3 characters too, so the hook is also called for numbers
        // where nothing was reserved.
        const QString d = Section(gPRC, n);
        if ((d == kReserved || d.size() < 3) && gGeneratorHooks().generateReservedProcedure)
            gGeneratorHooks().generateReservedProcedure(n);
    }
    QString text;
    for (int n = 1; n <= 66; ++n)
        text += Section(gPRG, n);
    // A number still carrying the reserved mark has no routine behind it, and the mark must not
    // end up in the program.
    for (int n = 1; n <= 64; ++n)
        if (const QString d = Section(gSUB, n); d != kReserved) text += d;
    for (int n = 1; n <= 64; ++n)
        text += SortSbxCases(Section(gSBX, n));
    for (int n = 1; n <= 64; ++n)
        if (const QString d = Section(gPRC, n); d != kReserved) text += d;
    for (int n = 1; n <= 64; ++n)
        if (const QString d = Section(gSBR, n); d != kReserved) text += d;
    // Clears go first because removing one can bring equal lines together: *05 *00 *05 becomes *05
    // *05, which the second step reduces to a single *05.
    ReportTruncatedMessages(RemoveRepeatedInstructions(RemoveRedundantMessageClears(text)));
}

void ReportTruncatedMessages(const QString& text) {
    QStringList notes;
    QString table;
    // The description is taken by value, so replacing and cutting affect the table entry while the
    // section keeps its full text.
    auto add = [&](const QString& letter, int n, QString description) {
        const QString note = NormalizeMessageText(description);
        if (!note.isEmpty()) notes << note;
        table += kLineStart + letter + TwoDigits(n) + description + kLineEnd;
    };
    for (int n = 1; n <= 99; ++n)
        if (const QString d = Section(gMMM, n); !d.isEmpty()) add(QStringLiteral("*"), n, d);
    for (int n = 1; n <= 64; ++n)
        if (const QString d = Section(gPRN, n); !d.isEmpty()) add(QStringLiteral("P"), n, d);
    // The first backslash of the stored text must be the separator: one inside the program
    // (a description's) would hide the rest of the program in the table. The program file
    // shows it as "/" in any case.
    QString program = text;
    program.replace(kMessageTableSeparator, QChar('/'));
    // The separator is written only when a table follows it. The program is stored before the
    // report is begun, so a failed report does not cost the robot its text.
    RobotProgram() = table.isEmpty() ? program : program + kMessageTableSeparator + table;
    if (notes.isEmpty()) return;

    // The report sits beside the project, named after the robot (made a safe file name).
    clsRobot* robot = gMakeRobot.get();
    const QString robotName = robot ? robot->Text() : QString();
    const QString name = CapturePictureName(false, robotName, QStringLiteral("Robot %1").arg(gMakeRobotNumber)) +
                         ' ' + TranslateMake(QStringLiteral("Truncated Messages"));
    const QString folder =
        gProjectFile.isEmpty() ? InstallationPath() + QStringLiteral("/Reports") : QFileInfo(gProjectFile).absolutePath();
    const QString path = folder + '/' + name + QStringLiteral(".txt");
    // The count and the path must stay the first two lines, as the message box below shows just
    // those.
    QString report = Translate(QStringLiteral("Truncated message to 40 characters")) + QStringLiteral(": ") +
                     QString::number(notes.size()) + kEol + Translate(QStringLiteral("Saved for reference")) +
                     QStringLiteral(": ") + path + kEol + kEol;
    for (const QString& note : notes)
        report += kEol + note;
    QString error;
    // A report that cannot be written becomes a message to the user instead of ending the make.
    try {
        QDir().mkpath(folder);
        WriteTextFile(path, report);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // During a validation the report file is still written, but no box interrupts the run. Outside
    // it, a failure is shown even in a source run, a success is not.
    if (gValidationRunning) return;
    if (!error.isEmpty()) {
        MsgBox(path + kEol + error, MsgButtons::OK, MsgIcon::Exclamation, name);
    } else if (!IsSourceRun()) {
        const QStringList lines = report.split(kEol);
        MsgBox(lines.mid(0, 2).join(kEol), MsgButtons::OK, MsgIcon::Information, name);
    }
}

void CheckInstructionCharacters() {
    QString& stored = RobotProgram();
    const qsizetype cut = stored.indexOf(kMessageTableSeparator);
    QString program = cut < 0 ? stored : stored.left(cut);
    // The rest begins with the separator and is put back untouched, which keeps it clear of the
    // character replacements at the end.
    const QString rest = cut < 0 ? QString() : stored.mid(cut);

    struct Row {
        const char* letters;
        const std::shared_ptr<clsPrgItem>* section;
    };
    // Maps the letter after the line start to the section that describes its number. Letters are
    // case-sensitive, and a line whose letter is not listed passes through unchanged.
    const Row rows[] = {{"OoTt", &gOOO}, {"lIi", &gIII}, {"cWw", &gTMR},  {"X", &gXXX},      {"Y", &gYYY},
                        {"DEHK", &gHCR}, {"*", &gMMM},   {"=", &gPRN},    {"BbQqUuV", &gFFF}};
    auto rowOf = [&](QChar letter) -> const std::shared_ptr<clsPrgItem>* {
        for (const Row& r : rows)
            if (QString::fromLatin1(r.letters).contains(letter)) return r.section;
        return nullptr;
    };
    // The comment of a jump: the header comment of the routine a H or K line calls.
    auto jumpComment = [](const QString& instruction) -> std::optional<QString> {
        // An instruction such as H05S12 has its kind at index 3 and the routine number in its last
        // two digits, so its comment comes from the header of gSBR 12. An empty string means the
        // line gets no comment, as for c00, while nullopt makes the caller fall back on the cell's
        // own description.
        if (instruction.mid(3) == QStringLiteral("c00")) return QString();
        const QChar kind = instruction.size() > 3 ? instruction[3] : QChar();
        const std::shared_ptr<clsPrgItem>* target = kind == 'c' ? &gSUB : kind == 'S' ? &gSBR : kind == 'P' ? &gPRC
                                                                                                               : nullptr;
        if (!target) return std::nullopt;
        const QString routine = Section(*target, instruction.right(2).toInt());
        const qsizetype end = routine.indexOf(kLineEnd);
        const QString head = end < 0 ? routine : routine.left(end);
        const qsizetype semicolon = head.indexOf(';');
        return semicolon < 0 ? QString() : head.mid(semicolon + 1);
    };

    QString out;
    out.reserve(program.size() + program.size() / 4);
    for (const QString& line : SplitProgramLines(program)) {
        // A rest without line end, or a line too short for a letter and a number, is copied as it
        // stands.
        const bool whole = line.size() >= 4 && line.front() == kLineStart && line.back() == kLineEnd;
        const std::shared_ptr<clsPrgItem>* section = whole ? rowOf(line[1]) : nullptr;
        bool digits = false;
        // For a B05 line this reads 5, and the comment is then taken from number 5 of gFFF.
        const int number = whole ? line.mid(2, 2).toInt(&digits) : 0;
        const QString description = section && digits ? Section(*section, number) : QString();
        if (description.isEmpty()) {
            out += line;
            continue;
        }
        QString body = line.mid(1, line.size() - 2);
        const qsizetype semicolon = body.indexOf(';');
        if (semicolon >= 0) {
            if (!TrimBlanks(body.mid(semicolon + 1)).isEmpty()) {
                out += line; // the line's own comment stays
                continue;
            }
            // A ";" with only blanks behind it counts as no comment and is cut off before the new
            // one is added.
            body.truncate(semicolon);
        }
        QString comment = description;
        if (line[1] == 'H' || line[1] == 'K')
            if (const std::optional<QString> jump = jumpComment(body)) comment = *jump;
        out += MakePrgLine(body, comment);
    }
    // Done after commenting because the added descriptions may contain these characters too. A
    // separator left in a comment would be taken for the start of the message table.
    out.replace(kMessageTableSeparator, QChar('/'));
    out.replace(QChar('{'), QChar('('));
    out.replace(QChar('}'), QChar(')'));
    stored = out + rest;
}

} // namespace orbel
