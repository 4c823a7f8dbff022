/*
 * Spreads the lines for one position over the basket-code programs kept in gSBX and returns the
 * line that calls them. The codes come from the movement being made, and the case value from the
 * position's place in the robot's list. For a code, the stored text is either started new or split
 * into lines, changed around its case block and its closing "R", and stored again. The
 * descriptions in gSBX and gCCC outlast the call, so a later call for the same position and code
 * extends the block already there. gMakeMovement, gNoDepositParent and gChainStepBusy must be set
 * beforehand, since they decide which codes are reached.
 */
#include "generator/ParticularSettings.h"

#include "generator/AccessoryLines.h"
#include "generator/ChainSubroutines.h"
#include "generator/MovementChecks.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/SequenceAnalysis.h"
#include "generator/TakeSteps.h"
#include "generator/clsMovement.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "shell/Translate.h"

#include <QStringList>

namespace orbel {

namespace {

// A program text as its lines, each with its start and end characters.
QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(kLineEnd, from);
        // A last line without an end character still counts: end becomes the last index, so mid
        // takes the whole rest and the loop stops.
        if (end < 0) end = text.size() - 1;
        lines.append(text.mid(from, end - from + 1));
        from = end + 1;
    }
    return lines;
}

// The instruction of a line (between the start character and the comment or the end).
QString InstructionOf(const QString& line) {
    QString body = line;
    if (body.startsWith(kLineStart)) body.remove(0, 1);
    if (body.endsWith(kLineEnd)) body.chop(1);
    const qsizetype semi = body.indexOf(QLatin1Char(';'));
    return semi < 0 ? body : body.left(semi);
}

// Index of the first line at or after from whose instruction is exactly "R", or -1 when there is
// none.
int FirstReturn(const QStringList& lines, int from = 0) {
    for (int k = from; k < lines.size(); ++k)
        if (InstructionOf(lines.at(k)) == QStringLiteral("R")) return k;
    return -1;
}

// The codes whose programs receive the lines of this call.
QList<int> CodesOfCall() {
    // The chain step is tested first, so while it is busy the movement's own codes are not
    // considered.
    if (gChainStepBusy) return gDefinedCodes;
    if (gMakeMovement) {
        if (gMakeMovement->Index == 0 && gNoDepositParent) return gNoDepositParent->AccCodes;
        return gMakeMovement->AccCodes;
    }
    // Outside a procedure (a position's activation subroutine made for the main routine) the
    // basket may carry any code.
    return gDefinedCodes;
}

// Appends the lines of text to block, each unless an equal instruction start is there.
void MergeLines(QString& block, const QString& text) {
    for (const QString& line : SplitLines(text)) {
        if (line.trimmed().isEmpty() || InstructionOf(line).trimmed().isEmpty()) continue;
        // Compares the start character and the first three characters of the instruction with the
        // growing block, so repeats within text are dropped too and the first one met stays.
        if (block.contains(line.left(4))) continue;
        block += line;
    }
}

// Adds the timer lines as a whole or not at all. Only the part before the first quote is compared,
// so timers that differ after it count as already present.
void MergeTimers(QString& block, const QString& timers) {
    if (timers.isEmpty()) return;
    const qsizetype quote = timers.indexOf(QLatin1Char('"'));
    const QString head = quote < 0 ? timers : timers.left(quote);
    if (!block.contains(head)) block += timers;
}

} // namespace

int ParticularCaseValue(const clsPosition* position) {
    // Place 3 gives case 2; a place of 0 or below gives 0 instead of a negative case.
    const int place = PositionIndex(position);
    return place > 0 ? place - 1 : 0;
}

QString MakeParticularSettings(QString& text, clsPosition* source, clsPosition* position, const QString& timeText,
                               clsAccessory* externalLiftout, bool lidExists) {
    if (!position) return {};
    const int caseValue = ParticularCaseValue(position);
    const QString caseDescription = Translate(QStringLiteral("Particular settings in")) + QLatin1Char(' ') + position->Text();
    if (gCCC) gCCC->SetDescription(caseValue, caseDescription);
    const QString caseLine = MakePrgLine(QStringLiteral("_") + TwoDigits(caseValue), caseDescription);
    // Kept without the comment part, so an existing case is found whatever its description says.
    const QString caseInstruction = QStringLiteral("_") + TwoDigits(caseValue);
    const QString marker = MakePrgLine(QStringLiteral("§"), QStringLiteral("*")) +
                           MakePrgLine(QStringLiteral("§"), Translate(QStringLiteral("Start Select Case")));
    const QString returnLine = MakePrgLine(QStringLiteral("R"));

    for (int code : CodesOfCall()) {
        QString timers;
        if (!timeText.isEmpty()) {
            // A minimum time set for this code goes before the default. text is made anew for each
            // code, so the lines passed in are replaced whenever a time is given.
            const QString t = position->CodeMinTime(code) != 0 ? MinimumTimeText(position, gMakeMovement, false, code)
                                                               : timeText;
            timers = MakePositionTimerLines(externalLiftout, t, position, gMakeMovement);
            text = MakeAccessoryActivation(position, t, {}, lidExists);
        }
        // Tested only after the time part, so the caller gets its activation text even without
        // gSBX.
        if (!gSBX) continue;
        QString prog = gSBX->Description(code);
        if (prog == kReserved) prog.clear();

        if (prog.isEmpty()) {
            QString block = caseLine;
            MergeLines(block, text);
            MergeTimers(block, timers);
            // For code 5 the new program reads ">05", the two marker lines, the case block, then
            // "R".
            prog = MakePrgLine(QStringLiteral(">") + TwoDigits(code)) + marker + block + returnLine;
            gSBX->SetDescription(code, prog);
            continue;
        }

        QStringList lines = SplitLines(prog);
        int r = FirstReturn(lines);
        if (r < 0) {
            lines.append(returnLine);
            r = static_cast<int>(lines.size()) - 1;
        }
        // A closing "N" before the end gives way to the cases.
        while (r > 0 && InstructionOf(lines.at(r - 1)).startsWith(QLatin1Char('N'))) {
            // Removing the line above "R" moves "R" up by one, so r must follow; several "N" lines
            // in a row all go.
            lines.removeAt(r - 1);
            --r;
        }
        // The marker goes in once per program, right before "R", and r moves on by its two lines.
        if (!lines.join(QString()).contains(marker)) {
            const QStringList markerLines = SplitLines(marker);
            for (int k = 0; k < markerLines.size(); ++k) lines.insert(r + k, markerLines.at(k));
            r += static_cast<int>(markerLines.size());
        }

        int caseAt = -1;
        for (int k = 0; k < lines.size(); ++k)
            if (InstructionOf(lines.at(k)) == caseInstruction) {
                caseAt = k;
                break;
            }
        int blockEnd = r;
        QString block;
        if (caseAt >= 0) {
            // The block runs up to the next "_" line or "R". With "_02" at index 3, two lines
            // after it and "_03" at index 6, blockEnd is 6 and new lines land before "_03".
            blockEnd = caseAt + 1;
            while (blockEnd < lines.size() && !InstructionOf(lines.at(blockEnd)).startsWith(QLatin1Char('_')) &&
                   InstructionOf(lines.at(blockEnd)) != QStringLiteral("R"))
                ++blockEnd;
            for (int k = caseAt; k < blockEnd; ++k) block += lines.at(k);
        } else {
            // A new case replaces an empty range at r, so it is inserted before "R" and no
            // existing line is lost.
            block = caseLine;
            caseAt = r;
            blockEnd = r;
        }
        MergeLines(block, text);
        MergeTimers(block, timers);
        QString merged;
        for (int k = 0; k < caseAt; ++k) merged += lines.at(k);
        merged += block;
        for (int k = blockEnd; k < lines.size(); ++k) merged += lines.at(k);
        gSBX->SetDescription(code, merged);
    }

    // A basket taken from a chain's end has its code where the take kept it: the take stepped
    // the chain, and the end's cell holds the next basket's code, or none.
    const bool fromChain = source && source != position && source->Typ() == QLatin1String("Chain");
    // Without a chain take, the source's own cell is used, and 64 when there is no source or its
    // Cell is 0.
    const int cell = fromChain ? ChainTakeCell(source) : source && source->Cell != 0 ? source->Cell : 64;
    return MakeSbxCallLine(cell, caseValue,
                           Translate(QStringLiteral("Call Sbx for particular settings in")) + QLatin1Char(' ') +
                               position->Text(),
                           false);
}

} // namespace orbel
