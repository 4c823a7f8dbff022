/*
 * Builds the text report on the movements and runs the two-pass make of the Special Program.
 * MakeTreatmentInfo writes the master baskets first, then points the make globals at one robot
 * after another and refills the movement lists, which RobotSection, MarksText and MovementListing
 * read, so the collecting calls must come before the printing. The mark keys met on the way gather
 * in one list shared by the robots; the legend stands near the top of the report but can only be
 * built after the last robot. mnuMakeSpecial_Click gathers paths and consents, then
 * MakeSpecialProgram makes the primary project before the current one, the numbering passing
 * between them through global flags.
 */
#include "generator/TreatmentInfo.h"

#include "generator/BasketCodePrograms.h"
#include "generator/Destinations.h"
#include "generator/MakeDriver.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/SequenceAnalysis.h"
#include "generator/clsMovement.h"
#include "model/files/ProjectForms.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "shell/DateTimeText.h"
#include "shell/ProjectOpener.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace orbel {

namespace {

QString Readable(const QString& ids) {
    return TranslateSeq(ids, true);
}

// An id without a line position gives an empty name, so the mark that uses it ends after its time.
QString PositionName(QChar id) {
    clsPosition* p = LinePositionOfId(id);
    return p ? p->Text() : QString();
}

// The movement's start and end as the step columns show them: "?" stands for the start of a
// multiple loading or FIFO take and the end of a multiple unloading or FIFO put.
QString StepText(const clsMovement* m) {
    // A take from one source with a FIFO put reads as the source's readable id followed by "?";
    // the real ids behind a "?" appear in the marks when the movement carries them.
    const QString start = (!m->MultipleL.isEmpty() || m->FIFOtake) ? QStringLiteral("?") : Readable(QString(m->Source()));
    const QString end = (!m->MultipleU.isEmpty() || m->FIFOput) ? QStringLiteral("?") : Readable(QString(m->Destination()));
    return start + end;
}

// The key is written as it stands before a mark's value; the legend is the untranslated text that
// LegendText passes through TranslateMake.
struct Mark {
    const char* key;
    const char* legend;
};
// The order here is the order of the legend, whatever order the marks were met in. A key that
// MarksText records must be spelled the same here, "=" included, or LegendText silently leaves it
// out.
const Mark kMarks[] = {{"ML=", "Multiple Loadings"},  {"MU=", "Multiple Unloadings"},
                       {"FT=", "FIFO Take"},          {"FP=", "FIFO Put"},
                       {"RL=", "Robot Liftout"},      {"IP=", "Intermediate (no deposit)"},
                       {"CT=", "Chain Take"},         {"CP=", "Chain Put"},
                       {"FN=", "From No Deposition"}, {"MR=", "Max Residence Time"}};

// The marks of a movement as "key value " entries; used receives the keys met.
QString MarksText(const clsMovement* m, QStringList& used) {
    QString out;
    // Writes the key and value with a closing blank and records the key once, however many
    // movements and robots carry it.
    auto add = [&](const char* key, const QString& value) {
        out += QString::fromLatin1(key) + value + QLatin1Char(' ');
        if (!used.contains(QString::fromLatin1(key))) used << QString::fromLatin1(key);
    };
    if (!m->MultipleL.isEmpty()) add("ML=", Readable(m->MultipleL));
    if (!m->MultipleU.isEmpty()) add("MU=", Readable(m->MultipleU));
    if (!m->FIFOt.isEmpty()) add("FT=", Readable(m->FIFOt));
    if (!m->FIFOp.isEmpty()) add("FP=", Readable(m->FIFOp));
    if (!m->RobotLiftout.isEmpty()) add("RL=", Readable(m->RobotLiftout));
    if (!m->Intermediate.isEmpty()) add("IP=", Readable(m->Intermediate));
    if (!m->ChainTake.isEmpty()) add("CT=", Readable(m->ChainTake));
    if (!m->ChainPut.isEmpty()) add("CP=", Readable(m->ChainPut));
    // This mark has no value, so it is printed without "=", yet it is recorded as "FN=" because
    // the legend table is searched by that spelling.
    if (m->FromNoDep) {
        out += QStringLiteral("FN ");
        if (!used.contains(QStringLiteral("FN="))) used << QStringLiteral("FN=");
    }
    // A stored maximum time counts only when one of the two flags ties it to an end of the
    // movement. MaxResidence names the destination and wins when both are set; FromMaxRes alone
    // names the source.
    if (m->MaxRes != 0 && (m->MaxResidence || m->FromMaxRes)) {
        QString time = SecondsToTimeOfDay(m->MaxRes);
        // Drops the hours when they are zero: "00:01:30" becomes "01:30", while "01:05:00" stays
        // whole.
        if (time.startsWith(QStringLiteral("00:"))) time = time.mid(3);
        add("MR=", time + QLatin1Char(' ') + PositionName(m->MaxResidence ? m->Destination() : m->Source()));
    }
    return out;
}

// The legend of the marks used, broken into lines of about 60 characters before a key.
QString LegendText(const QStringList& used) {
    QString out;
    QString line;
    for (const Mark& mark : kMarks) {
        if (!used.contains(QString::fromLatin1(mark.key))) continue;
        const QString entry =
            QStringLiteral("  ") + QString::fromLatin1(mark.key) + TranslateMake(QString::fromLatin1(mark.legend));
        // The length is tested before the entry is added, and an empty line is never flushed, so
        // an entry longer than 60 still gets a line of its own. Untranslated, ML, MU and FT take
        // 22 + 24 + 14 = 60 characters and share a line; FP would bring it to 73 and starts the
        // next.
        if (!line.isEmpty() && line.size() + entry.size() > 60) {
            out += line + kCrLf;
            line.clear();
        }
        line += entry;
    }
    if (!line.isEmpty()) out += line + kCrLf;
    return out;
}

// The section of gMakeRobot: the unique robot sequences with the movements at each step and
// their marks, then the movement listing.
QString RobotSection(int movementsBefore, int movementsAfter, QStringList& used) {
    // Everything but the two counts and the key list comes from the make globals, so the caller
    // must have analysed this robot just before; a missing robot only leaves its name blank.
    clsRobot* robot = gMakeRobot.get();
    const int robotNumber = gMakeRobotNumber;
    const QString seqTitle = TranslateMake(QStringLiteral("Robot Sequence"));
    // Width of the first column: the title plus a blank, or the longest readable sequence plus 5,
    // which covers a two-digit index, ": " and one blank.
    int w = static_cast<int>(seqTitle.size()) + 1;
    const std::vector<clsMasterBasket*> reps = gUniqueRobotSequences.Objects();
    for (clsMasterBasket* rep : reps)
        w = std::max(w, static_cast<int>(Readable(rep->RobotSequence(robotNumber)).size()) + 5);
    // The last priority that holds a movement, counted from 1. Empty priorities before it still
    // count: with only entries 0 and 3 filled, steps is 4.
    int steps = 0;
    for (std::size_t s = 0; s < gMovementsByPriority.size(); ++s)
        if (!gMovementsByPriority[s].empty()) steps = static_cast<int>(s) + 1;

    QString out;
    if (movementsAfter < movementsBefore)
        out += kCrLf + TranslateMake(QStringLiteral("Reduced number of movements:")) + QLatin1Char(' ') +
               QString::number(movementsBefore) + QStringLiteral(" => ") + QString::number(movementsAfter) + kCrLf;
    out += kCrLf + PadRight(robot ? robot->Text() : QString(), w) +
           TranslateMake(QStringLiteral("Treatment Index for Unique Robot Sequence")) + kCrLf;
    // A step's heading takes three characters, the same as a step text of two characters with its
    // blank.
    QString head = PadRight(seqTitle, w);
    for (int s = 1; s <= steps; ++s)
        head += TwoDigits(s) + QLatin1Char(' ');
    out += head + TranslateMake(QStringLiteral("Movement details")) + kCrLf;
    for (clsMasterBasket* rep : reps) {
        QString line =
            PadRight(TwoDigits(rep->SeqIndex) + QStringLiteral(": ") + Readable(rep->RobotSequence(robotNumber)), w);
        // Movements with marks are shown a second time behind the steps, each with its marks;
        // those without marks appear only in the step columns.
        QStringList details;
        for (int s = 1; s <= steps; ++s) {
            const std::vector<clsMovement*> at = MovementsOfSequence(s, rep->SeqIndex);
            if (at.empty()) continue;
            for (const clsMovement* m : at) {
                line += StepText(m) + QLatin1Char(' ');
                const QString marks = MarksText(m, used);
                if (marks.isEmpty()) continue;
                QString entry = StepText(m);
                // Tells that several sequences share the movement: one from A to B used by three
                // sequences starts its entry with "AB3*".
                if (m->SeqIndexes.size() > 1) entry += QString::number(m->SeqIndexes.size()) + QLatin1Char('*');
                details << entry + QLatin1Char(' ') + marks.trimmed();
            }
        }
        if (!details.isEmpty()) line += details.join(QStringLiteral("   "));
        out += line + kCrLf;
    }
    out += kCrLf + MovementListing();
    return out;
}

} // namespace

// A text already as long as the width comes back whole, never cut, so a long entry pushes the next
// column to the right instead of losing characters.
QString PadRight(const QString& text, int width) {
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

// Works in two passes, since a column's width is known only after its longest field has been seen.
// The lines "A", tab, "BBB" and "CC", tab, "D" give widths 2 and 3, so with the two blanks added
// the columns take 4 and 5 characters.
QString AlignColumns(const QString& text) {
    QStringList lines = text.split(kCrLf);
    // A text that ends with a line break splits into one empty piece too many; dropping it avoids
    // a blank line at the end.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) return {};
    // The first line fixes the number of columns that are measured.
    const int columns = static_cast<int>(lines.first().split(QChar(9)).size());
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QChar(9));
        for (int c = 0; c < columns && c < fields.size(); ++c)
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], static_cast<int>(fields.at(c).size()));
    }
    QString out;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QChar(9));
        for (int c = 0; c < fields.size(); ++c) {
            // A field beyond the first line's columns has no common width and gets just its own
            // length plus two blanks.
            const int width = c < columns ? widths[static_cast<std::size_t>(c)] : static_cast<int>(fields.at(c).size());
            out += PadRight(fields.at(c), width + 2);
        }
        out += kCrLf;
    }
    return out;
}

QString MovementListing() {
    QString out = TranslateMake(QStringLiteral("Movement: Prc {Sequence Indexes} and Heading [Codes]")) + kCrLf;
    QStringList lefts, headings;
    // Lists the movements in the order of the source ids in gASSP and, within one source, in the
    // order of gRobotMovements. A movement whose source is not in gASSP does not appear, nor does
    // one marked for removal.
    for (QChar id : gASSP)
        for (const clsMovement* m : gRobotMovements) {
            if (m->MarkForRemoval || m->Source() != id) continue;
            lefts << Readable(m->Movement) + QStringLiteral(": ") + TwoDigits(m->Operation) + QStringLiteral(" {") +
                         SequenceIndexesText(m->SeqIndexes) + QLatin1Char('}');
            headings << m->Heading;
        }
    // The left parts are collected first because the headings can only be lined up once the
    // longest of them is known.
    int column = 0;
    for (const QString& l : lefts)
        column = std::max(column, static_cast<int>(l.size()) + 1);
    for (qsizetype i = 0; i < lefts.size(); ++i)
        out += PadRight(lefts.at(i), column) + headings.at(i) + kCrLf;
    return out;
}

// Returns an empty text when the make cannot be initialized or there are no master baskets. On
// return gMakeRobot and gMakeRobotNumber stay at the last robot; only the authorization values are
// put back.
QString MakeTreatmentInfo() {
    // The report re-analyses every robot from a fresh make state; the authorization code the
    // make chose stays what it is (the report must not lose it while a program is written).
    const int authorization = gIncludeBasketAuthorization;
    const int cell1 = gAuthorizationCell1, cell2 = gAuthorizationCell2;
    // The destructor puts the three values back on each way out, the early returns included. It
    // must be in place before InitializeMake is called.
    struct Restore {
        int a, c1, c2;
        ~Restore() {
            gIncludeBasketAuthorization = a;
            gAuthorizationCell1 = c1;
            gAuthorizationCell2 = c2;
        }
    } restore{authorization, cell1, cell2};
    if (!InitializeMake()) return {};
    CollectCodeMasterBaskets();

    const std::vector<clsMasterBasket*> baskets = GetAllMasterBaskets();
    if (baskets.empty()) return {};
    const QString denominations = GetDenominationString();
    QString head = kCrLf + TranslateMake(QStringLiteral("Denominations"));
    if (clsPosition* first = gLinePositions.At(0)) head += first->DenominationHelp(denominations);
    head += kCrLf + TranslateMake(QStringLiteral("Model (00) and all Master Baskets defined:")) + QStringLiteral(" <") +
            TranslateMake(QStringLiteral("Denomination String")) + QLatin1Char('>') + kCrLf;
    if (clsMasterBasket* model = GetDefaultMasterBasket())
        head += TwoDigits(model->SeqIndex) + QStringLiteral(": 00-00: ") + Readable(model->Sequence()) + kCrLf;
    for (clsMasterBasket* mb : baskets) {
        QString line = TwoDigits(mb->SeqIndex) + QStringLiteral(": ") + mb->Codes() + QStringLiteral(": ") +
                       Readable(mb->Sequence());
        if (mb->Unique) line += QStringLiteral(" (") + TranslateMake(QStringLiteral("Unique")) + QLatin1Char(')');
        line += mb->Description().isEmpty() ? QStringLiteral(" <") + denominations + QLatin1Char('>')
                                            : QLatin1Char(' ') + mb->Description() + QLatin1Char(' ');
        head += line + kCrLf;
    }

    // Shared by the robots, so the report needs only one legend.
    QStringList used;
    QString robots;
    int number = 0;
    for (clsRobot* robot : gRobots.Objects()) {
        gMakeRobot = robot;
        // Robots are numbered from 1 in the order of gRobots; the number selects the robot's part
        // of a basket's sequence in RobotSection.
        gMakeRobotNumber = ++number;
        InitializePrgItems();
        CollectCodeMasterBaskets();
        CollectRevisitedPositions();
        CollectUniqueRobotSequences();
        for (clsMasterBasket* rep : gUniqueRobotSequences.Objects())
            MakeMovements(rep);
        // Taken before ReserveMovementProcedures, while the count after it leaves out the
        // movements marked for removal. With 40 movements of which 6 end up marked, RobotSection
        // prints "40 => 34"; with none marked it prints no such line.
        const int before = static_cast<int>(gRobotMovements.size());
        ReserveMovementProcedures();
        int after = 0;
        for (const clsMovement* m : gRobotMovements)
            if (!m->MarkForRemoval) ++after;
        CollectMovementCodes(gRobotMovements);
        MakeMovementDescriptions();
        robots += RobotSection(before, after, used);
    }

    QString report = head + robots;
    // RobotSection writes this heading before it is known whether any robot has marks. Without
    // marks the column would be empty, so the heading is taken out of all the sections at once.
    if (used.isEmpty())
        report.remove(TranslateMake(QStringLiteral("Movement details")));
    const QString legend = used.isEmpty() ? QString() : LegendText(used);
    return TranslateMake(QStringLiteral("LOGIC SCHEME")) + kCrLf + legend + report + kCrLf + kCrLf +
           QStringLiteral("DESTINATIONS TABLE") + kCrLf + AlignColumns(MakeDestinationsTable(gAllMovements)) + kCrLf;
}

// -- the Special Program --------------------------------------------------------------------

int MakeSpecialProgram(const QString& primary, const QString& current, const QString& output) {
    // Lowers the flags on every return, failed loads and makes included, so that a later ordinary
    // make does not run as part of a Special Program.
    struct Flags {
        ~Flags() {
            gTakeSnapshot = false;
            gKeepNumbering = false;
            gSpecialFirstMake = false;
        }
    } flags;
    // The user was asked to save before; the loads that follow never ask again, so the
    // primary project, changed by its make, is never written over by a "Save Changes?".
    const auto loadWithoutQuestion = [](const QString& path) {
        // Recording the open project's present text as the saved one leaves no difference to ask
        // about. With no project file open there is nothing to record.
        if (!gProjectFile.isEmpty()) gSavedProjectText = BuildProjectText(gProjectFile);
        return OpenProjectFile(path);
    };
    if (!loadWithoutQuestion(primary)) return 0;
    // Both flags belong to the first make only and are lowered before the current project is
    // loaded; the second make runs with gKeepNumbering instead.
    gTakeSnapshot = true;
    gSpecialFirstMake = true;
    // The first make is run for its numbering, not its file: for "line.qve" it writes
    // "line.qvetemp", which is then deleted, so the chosen output is not written until the second
    // make.
    const QString temporary = output + QStringLiteral("temp");
    const int first = MakeAutomaticProgram(temporary);
    gTakeSnapshot = false;
    gSpecialFirstMake = false;
    if (first == 0) return 0;
    QFile::remove(temporary);
    if (!loadWithoutQuestion(current)) return 0;
    gKeepNumbering = true;
    return MakeAutomaticProgram(output);
}

QString mnuMakeSpecial_Click() {
    const QString title = QStringLiteral("Special Program");
    const QString crlf = kCrLf;
    const QString note = QStringLiteral("This message is not translated.");
    const QString text = note + crlf + QString(note.size(), QLatin1Char('-')) + crlf +
                         QStringLiteral("Prepares a program based on the currently opened qvg/qvgx.") + crlf +
                         gProjectFile + crlf +
                         QStringLiteral("You need to supply the name of the qvg/qvgx on which the current installation is based.") +
                         crlf + QStringLiteral("Proceed?");
    if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, title) != MsgResult::Yes) return {};
    // Copied now because opening the primary project replaces the open one, and this path is
    // needed to load the current project again.
    const QString current = gProjectFile;
    if (current.isEmpty()) return {};
    const QFileInfo info(current);

    FileDialogRequest open;
    open.mode = FileDialogMode::Open;
    open.title = QStringLiteral("Primary File");
    open.filter = QStringLiteral("Projects (*.qvg;*.qvgx)|*.qvg;*.qvgx");
    open.initialDir = info.absolutePath();
    open.fileName = info.fileName();
    const QString primary = gPrompter().FileDialog(open);
    if (primary.isEmpty()) return {};

    FileDialogRequest save;
    save.mode = FileDialogMode::Save;
    save.title = Translate(QStringLiteral("Save Automatic Program for")) + QLatin1Char(' ') + info.fileName();
    save.filter = QStringLiteral("*.qve|*.qve");
    save.initialDir = info.absolutePath();
    save.fileName = QFileInfo(ProgramFileOfProject(current)).fileName();
    save.defaultExt = QStringLiteral("qve");
    // The save dialog does not ask about an existing file; the confirmation that follows shows the
    // full output path.
    save.overwritePrompt = false;
    const QString output = gPrompter().FileDialog(save);
    if (output.isEmpty()) return {};

    if (MsgBox(QStringLiteral("Primary File: ") + primary + crlf + QStringLiteral("Current File: ") + current + crlf +
                   QStringLiteral("Output File: ") + output + crlf + QStringLiteral("Proceed?"),
               MsgButtons::YesNo, MsgIcon::Question, title) != MsgResult::Yes)
        return {};
    // Only Cancel stops here. Both projects are loaded by path afterwards, so the program reflects
    // the current project as it stands on disk. A host without this hook goes straight on.
    if (gMakeHost().askSaveChanges && gMakeHost().askSaveChanges() == MsgResult::Cancel) return {};

    if (gMakeHost().busy) gMakeHost().busy(true);
    const int result = MakeSpecialProgram(primary, current, output);
    if (gMakeHost().busy) gMakeHost().busy(false);
    // Zero is the only failure value; a written program gives -1, so the test must not be for a
    // positive number.
    if (result != 0) {
        StartProgrammingTool(output);
        if (gInstallation) gInstallation->Defined = true;
        return output;
    }
    MsgBox(FailedMakeText(), MsgButtons::OK, MsgIcon::Exclamation, Translate(QStringLiteral("Automatic Program")));
    return {};
}

} // namespace orbel
