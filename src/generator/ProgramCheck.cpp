#include "generator/ProgramCheck.h"

#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ResourceNaming.h"
#include "generator/UnitOperands.h"
#include "generator/ValidationLog.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QSet>
#include <algorithm>
#include <utility>

namespace orbel {

namespace {

// A message names this many lines; the validation log names them all.
constexpr int kLinesShown = 20;

QString Title() {
    return Translate(QStringLiteral("Automatic Program"));
}

// The value of a "Name = " field in a unit's block header before from.
QString UnitNameBefore(const QString& text, qsizetype from) {
    const qsizetype block = text.lastIndexOf(QStringLiteral("\r\n[") + QChar(27), from);
    if (block < 0) return {};
    const QString key = QString(QChar(27)) + QStringLiteral("Name =");
    const qsizetype at = text.indexOf(key, block);
    if (at < 0 || at > from) return {};
    const qsizetype end = text.indexOf(QChar(13), at);
    return text.mid(at + key.size(), end - at - key.size()).trimmed();
}

bool IsRoutineHeader(const QString& instruction) {
    return instruction.size() == 3 && QStringLiteral("#<?=>").contains(instruction.front()) &&
           instruction.at(1).isDigit() && instruction.at(2).isDigit();
}

// Shown unless a validation run is going on, and always written to the validation log.
void Tell(const QString& text, MsgIcon icon) {
    WriteValidationLog(text);
    if (!gValidationRunning) MsgBox(text, MsgButtons::OK, icon, Title());
}

struct TimeCut {
    QString robot;
    QString position;
    int code;
    int seconds;
    QString written;
};

struct MakeNotes {
    QStringList refusals; // "robot: reason" each once
    QStringList firedRules; // the refusal rules that fired while the robots were made
    QStringList runOuts;  // "robot: Run out of ..." each once
    QStringList standStills; // "robot: reason" each once
    std::vector<TimeCut> timeCuts;
    QSet<QString> timeCutKeys;
};
MakeNotes& Notes() {
    static MakeNotes notes;
    return notes;
}
MakeNotes& MarkedNotes() {
    static MakeNotes notes;
    return notes;
}

// The rules switched off by the living RefusalRuleOff scopes (a rule once per scope).
QStringList& RulesOff() {
    static QStringList rules;
    return rules;
}
// The rules that fired in the checks before the robots are made (kept apart from the make's
// notes, which the make resets once those checks passed).
QStringList& FiredBeforeMake() {
    static QStringList rules;
    return rules;
}

void NoteFired(QStringList& fired, const QString& rule) {
    if (!fired.contains(rule)) fired << rule;
}

// The robot being made as its block names it.
QString RobotName() {
    return gMakeRobot ? gMakeRobot->Text().trimmed() : QString();
}

QString MinutesAndSeconds(int seconds) {
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

std::vector<ProgramBlock> ReadProgramBlocks(const QString& text) {
    // A unit's program follows its block header on a line of its own; its own lines end
    // with CR alone, so the closing brace is the first one after a CR (the header's texts
    // hold braces of their own).
    const QString opening = QStringLiteral("]\r\n{");
    std::vector<ProgramBlock> blocks;
    qsizetype from = 0;
    while (true) {
        const qsizetype marker = text.indexOf(opening, from);
        if (marker < 0) break;
        const qsizetype open = marker + opening.size() - 1;
        qsizetype close =
            text.at(open + 1) == QLatin1Char('}') ? open + 1 : text.indexOf(QStringLiteral("\r}"), open);
        if (close < 0) break;
        ProgramBlock block;
        block.unit = UnitNameBefore(text, open);
        qsizetype end = text.indexOf(kMessageTableSeparator, open);
        if (end < 0 || end > close) end = close;
        block.routines.emplace_back();
        for (const QString& raw : text.mid(open + 1, end - open - 1).split(kLineEnd, Qt::SkipEmptyParts)) {
            QString line = raw;
            if (line.startsWith(kLineStart)) line.remove(0, 1);
            const QString instruction = StripComment(line);
            if (instruction.isEmpty() || instruction == QStringLiteral("\u00A7")) continue;
            if (IsRoutineHeader(instruction)) {
                block.routines.push_back({line, {}});
                continue;
            }
            block.routines.back().lines.push_back({instruction, line});
        }
        blocks.push_back(std::move(block));
        from = close + 1;
    }
    return blocks;
}

bool CallsRoutineZero(const QString& instruction) {
    if (instruction == QStringLiteral("C00") || instruction == QStringLiteral("s00")) return true;
    if (instruction.size() != 6) return false;
    const QChar first = instruction.front(), kind = instruction.at(3);
    return (first == QLatin1Char('H') || first == QLatin1Char('K')) &&
           (kind == QLatin1Char('S') || kind == QLatin1Char('P')) &&
           instruction.mid(4) == QStringLiteral("00");
}

OrderedDictionary<QString> ChosenProgrammerCodes() {
    QString text;
    if (gSelectedProgrammerVersion.isEmpty() ||
        !TryReadTextFile(
            QDir(ProductFolder() + QStringLiteral("/Codes")).filePath(gSelectedProgrammerVersion), &text))
        return {};
    return CodesTableOfText(text);
}

std::vector<RefusedLine> RefusedProgramLines(const QString& text, const OrderedDictionary<QString>& codes) {
    std::vector<RefusedLine> refused;
    for (const ProgramBlock& block : ReadProgramBlocks(text))
        for (const ProgramRoutine& routine : block.routines) {
            if (!routine.header.isEmpty() && !MatchesProgrammerCodes(codes, StripComment(routine.header)))
                refused.push_back({block.unit, routine.header, routine.header, QString()});
            for (const ProgramLine& line : routine.lines)
                if (!MatchesProgrammerCodes(codes, line.instruction))
                    refused.push_back({block.unit, routine.header, line.text, QString()});
        }
    return refused;
}

std::vector<RefusedLine> OutOfRangeProgramLines(const QString& text, int maxCells, int units) {
    std::vector<RefusedLine> refused;
    for (const ProgramBlock& block : ReadProgramBlocks(text))
        for (const ProgramRoutine& routine : block.routines)
            for (const ProgramLine& line : routine.lines) {
                const QString reason = OperandOutOfRange(line.instruction, maxCells, units);
                if (!reason.isEmpty()) refused.push_back({block.unit, routine.header, line.text, reason});
            }
    return refused;
}

bool CheckProgramLines(const QString& text) {
    QString logged, shown;
    const QStringList& refusals = Notes().refusals;
    if (!refusals.isEmpty()) {
        const QString head = Translate(QStringLiteral("The program cannot be made:"));
        logged += head + kCrLf + refusals.join(kCrLf) + kCrLf;
        shown += head + kCrLf + refusals.mid(0, kLinesShown).join(kCrLf) + kCrLf;
    }
    // Each kind of refused line under its head: all in the log, the first ones in the box.
    auto tell = [&logged, &shown](const QString& head, const std::vector<RefusedLine>& refused) {
        if (refused.empty()) return;
        QStringList lines;
        for (const RefusedLine& r : refused)
            lines << r.unit + QStringLiteral(", ") + r.routine + QStringLiteral(": ") + r.line +
                         (r.reason.isEmpty() ? QString() : QStringLiteral(" (") + r.reason + QLatin1Char(')'));
        logged += head + kCrLf + lines.join(kCrLf) + kCrLf;
        QStringList some = lines.mid(0, kLinesShown);
        if (lines.size() > kLinesShown)
            some << Translate(QStringLiteral("and more:")) + QLatin1Char(' ') +
                        QString::number(lines.size() - kLinesShown);
        shown += head + kCrLf + some.join(kCrLf) + kCrLf;
    };
    // Without the version's table there is nothing to check the lines against.
    const OrderedDictionary<QString> codes = ChosenProgrammerCodes();
    if (!codes.IsEmpty())
        tell(Translate(QStringLiteral("The unit would refuse these lines:")), RefusedProgramLines(text, codes));
    tell(Translate(QStringLiteral("These lines name numbers the unit does not have:")),
         OutOfRangeProgramLines(text, gMaxCells, static_cast<int>(gRobots.Objects().size())));
    if (logged.isEmpty()) return true;
    const QString tail = Translate(QStringLiteral("The program was not written."));
    WriteValidationLog(logged + tail);
    if (!gValidationRunning) MsgBox(shown + kCrLf + tail, MsgButtons::OK, MsgIcon::Critical, Title());
    return false;
}

namespace {

// A make stopped before it generates anything: the causes, what to do, in a message and in
// the validation log.
bool RefuseBeforeMake(const QStringList& causes, const QString& hint, const QString& rule) {
    NoteFired(FiredBeforeMake(), rule);
    if (RefusalRuleIsOff(rule)) return true;
    // One look-up a statement: a source run adds a phrase it does not know to the database.
    const QString head = Translate(QStringLiteral("The program cannot be made:"));
    const QString tail = Translate(QStringLiteral("The program was not written."));
    const QString text = head + kCrLf + causes.join(kCrLf) + kCrLf + kCrLf + hint + kCrLf + tail;
    WriteValidationLog(text);
    if (!gValidationRunning) MsgBox(text, MsgButtons::OK, MsgIcon::Critical, Title());
    return false;
}

} // namespace

bool CheckPositionCells() {
    const QStringList lacking = PositionsWithoutCell();
    if (lacking.isEmpty()) return true;
    return RefuseBeforeMake(lacking, Translate(QStringLiteral(
                                         "Answer Yes to 'Recreate Position cell associations?' to give every position its cell.")),
                            QString::fromLatin1(refusal_rule::kPositionCells));
}

bool CheckLoadingsAndUnloadingsMatch() {
    if (MarkLoadingUnloading()) return true;
    // Without one loading and one unloading for all, no position is marked as either: the
    // robots would never look for a basket on the loading. Named with the treatments and
    // what to change.
    QStringList treatments;
    if (gInstallation)
        for (const clsMasterBasket* mb : gInstallation->GetAllMasterBaskets())
            treatments << mb->Codes() + QStringLiteral(": ") + TranslateSeq(mb->Sequence(), true);
    return RefuseBeforeMake(
        QStringList{Translate(QStringLiteral("Loadings/Unloadings do not match!"))} + treatments,
        Translate(QStringLiteral("Let every treatment start at the same loading positions and end "
                                 "at the same unloading positions, or at some of them.")),
        QString::fromLatin1(refusal_rule::kLoadingsUnloadings));
}

bool CheckTreatmentsLeaveTheLoading() {
    // A basket put back on a loading position is a new basket there: the robot reads its code
    // and takes it from the start of its treatment again. The loading has no cell for its
    // code nor a timer for its time either, and the program would wait on timer 00.
    QStringList treatments;
    if (gInstallation)
        for (const clsMasterBasket* mb : gInstallation->GetAllMasterBaskets()) {
            if (!mb->NotationFault.isEmpty()) continue;
            const QString s = mb->Sequence();
            const qsizetype from = s.startsWith(QLatin1Char('(')) ? s.indexOf(QLatin1Char(')')) + 1 : 1;
            const qsizetype to =
                s.endsWith(QLatin1Char(')')) ? s.lastIndexOf(QLatin1Char('(')) : s.size() - 1;
            QStringList loadings;
            for (qsizetype k = std::max<qsizetype>(from, 1); k < to; ++k)
                if (const clsPosition* p = gLinePositions.Item(QString(s.at(k))); p && p->Loading) {
                    const QString named =
                        p->Text() + QStringLiteral(" (") + TranslateSeq(p->ID, true) + QLatin1Char(')');
                    if (!loadings.contains(named)) loadings << named;
                }
            if (!loadings.isEmpty())
                treatments << mb->Codes() + QStringLiteral(": ") + TranslateSeq(s, true) +
                                  QStringLiteral(" - ") + loadings.join(QStringLiteral(", "));
        }
    if (treatments.isEmpty()) return true;
    return RefuseBeforeMake(
        QStringList{
            Translate(QStringLiteral("These treatments go back to a loading position after their start:"))} +
            treatments,
        Translate(QStringLiteral("Let each treatment visit its loading position only at its start.")),
        QString::fromLatin1(refusal_rule::kBackToLoading));
}

void ResetMakeNotes() {
    Notes() = MakeNotes{};
}

void MarkMakeNotes() {
    MarkedNotes() = Notes();
}

void BackToMarkedMakeNotes() {
    Notes() = std::exchange(MarkedNotes(), MakeNotes{});
}

QString refusal_rule::NotConnected(const QString& action) {
    return QStringLiteral("Not connected: ") + action;
}

RefusalRuleOff::RefusalRuleOff(QString rule) : rule_(std::move(rule)) {
    RulesOff() << rule_;
}

RefusalRuleOff::~RefusalRuleOff() {
    RulesOff().removeOne(rule_);
}

bool RefusalRuleIsOff(const QString& rule) {
    return RulesOff().contains(rule);
}

QStringList FiredRefusalRules() {
    QStringList fired = FiredBeforeMake();
    for (const QString& rule : Notes().firedRules)
        NoteFired(fired, rule);
    return fired;
}

void ResetFiredRefusalRules() {
    FiredBeforeMake().clear();
    Notes().firedRules.clear();
}

void RefuseNotConnected(const QString& action, const QString& object, const QString& position) {
    RefuseProgram(TranslateMake(QStringLiteral("Not connected")) + QStringLiteral(": ") + TranslateMake(action) +
                      QLatin1Char(' ') + object + QStringLiteral(" (") + position + QLatin1Char(')'),
                  refusal_rule::NotConnected(action));
}

void RefuseProgram(const QString& reason, const QString& rule) {
    NoteFired(Notes().firedRules, rule);
    if (RefusalRuleIsOff(rule)) return;
    const QString entry = RobotName() + QStringLiteral(": ") + reason;
    if (!Notes().refusals.contains(entry)) Notes().refusals << entry;
}

QStringList ProgramRefusals() {
    return Notes().refusals;
}

void WarnOfStandStill(const QString& reason) {
    const QString entry = RobotName() + QStringLiteral(": ") + reason;
    if (!Notes().standStills.contains(entry)) Notes().standStills << entry;
}

void NoteRunOut(const QString& runOutText) {
    const QString entry = RobotName() + QStringLiteral(": ") + runOutText;
    if (!Notes().runOuts.contains(entry)) Notes().runOuts << entry;
}

void NoteTimeCut(const QString& position, int code, int seconds, const QString& written) {
    const QString key = position + QLatin1Char('\x1b') + QString::number(code) + QLatin1Char('\x1b') +
                        written + QLatin1Char('\x1b') + QString::number(seconds);
    if (Notes().timeCutKeys.contains(key)) return;
    Notes().timeCutKeys.insert(key);
    Notes().timeCuts.push_back({RobotName(), position, code, seconds, written});
}

void ReportMakeNotes(const QString& text) {
    const MakeNotes notes = Notes();
    const std::vector<ProgramBlock> blocks = ReadProgramBlocks(text);
    // A time is told when its robot's program holds the time written for it (a time worked
    // out for a line the robot does not write is no concern of the unit).
    auto writes = [&blocks](const QString& unit, const QString& time) {
        for (const ProgramBlock& block : blocks)
            if (block.unit == unit)
                for (const ProgramRoutine& routine : block.routines)
                    for (const ProgramLine& line : routine.lines)
                        if (line.instruction.contains(time)) return true;
        return false;
    };
    QStringList cuts;
    for (const TimeCut& cut : notes.timeCuts)
        if (writes(cut.robot, cut.written))
            cuts << cut.robot + QStringLiteral(": ") + cut.position + QStringLiteral(", ") +
                        (cut.code > 0 ? Translate(QStringLiteral("Code")) + QLatin1Char(' ') + TwoDigits(cut.code)
                                      : Translate(QStringLiteral("All Codes"))) +
                        QStringLiteral(": ") + MinutesAndSeconds(cut.seconds) + QLatin1Char(' ') +
                        Translate(QStringLiteral("written as")) + QLatin1Char(' ') + cut.written;
    if (!cuts.isEmpty())
        Tell(Translate(QStringLiteral("Minimum times longer than the unit can hold were cut:")) + kCrLf +
                 cuts.join(kCrLf),
             MsgIcon::Exclamation);
    if (!notes.standStills.isEmpty())
        Tell(Translate(QStringLiteral("The program can stand still:")) + kCrLf + notes.standStills.join(kCrLf),
             MsgIcon::Exclamation);
    if (notes.runOuts.isEmpty()) return;
    QString message = Translate(QStringLiteral("The program cannot run as written:")) + kCrLf +
                      Translate(QStringLiteral("numbers ran out, and the lines that needed them carry 00.")) +
                      kCrLf + notes.runOuts.join(kCrLf);
    for (const ProgramBlock& block : blocks) {
        int calls = 0;
        for (const ProgramRoutine& routine : block.routines)
            for (const ProgramLine& line : routine.lines)
                calls += CallsRoutineZero(line.instruction) ? 1 : 0;
        if (calls > 0)
            message += kCrLf + block.unit + QStringLiteral(": ") + QString::number(calls) + QLatin1Char(' ') +
                       Translate(QStringLiteral("calls of a routine numbered 00"));
    }
    Tell(message, MsgIcon::Critical);
}

} // namespace orbel
