/*
 * Generates the parts of a robot's program text that deal with basket codes. One pass writes a
 * stop program for codes 1 to 64, decides whether basket authorization is included, and then
 * writes the SBX routines that set a flag for a code's sequence. The other functions return lines
 * for the caller to insert, mostly a call to an SBR that is stored the first time its key is
 * requested. They share globals: the authorization code and its two cells, the sequence texts and
 * the sequence flags. The pass has to run before the reading routines, because it chooses the
 * authorization values they test and print.
 */
#include "generator/BasketCodePrograms.h"

#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ResourceNaming.h"
#include "generator/SequenceAnalysis.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/SequenceSyntax.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsBasketCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

namespace orbel {

namespace {

QString T(const char* phrase) {
    return TranslateMake(QString::fromLatin1(phrase));
}
QString Line(const QString& instruction, const QString& comment = {}) {
    return MakePrgLine(instruction, comment);
}
QString Nn(int n) {
    return TwoDigits(n);
}
// The chosen free code doubles as the switch: 0 means authorization is left out of the program.
bool AuthorizationOn() {
    return gIncludeBasketAuthorization != 0;
}
// The highest cell number holds the basket code. The reading, authorization and restore routines
// refer to it through this function, so they stay in step if gMaxCells changes.
int CodeCell() {
    return gMaxCells;
}

// The key, not the translated description, identifies a routine, so callers that pass the same key
// share one number. Callers test IsPrgDefined on the result to see whether the text still has to
// be written.
int Sbr(const QString& description, const QString& key) {
    return GetPrgNumber(description, key, QStringLiteral("SBR"));
}
int Message(const QString& text, const QString& key) {
    return GetPrgNumber(text, key, QStringLiteral("MMM"));
}

// The SBR is stored unless its number is 0 (the section ran out).
void StoreSbr(int n, const QString& text) {
    if (n && gSBR) gSBR->SetDescription(n, text);
}

// Uses just the first character of the position's ID, and gives 0 for a null position or an empty
// ID.
int PositionLineIndex(const clsPosition* p) {
    return p && !p->ID.isEmpty() ? LineIndexOfId(p->ID.front()) : 0;
}

} // namespace

// With the code back at 0, AuthorizationOn() is false and the reading routine omits its
// authorization lines until MakeBasketCodePrograms chooses a code again.
void ResetBasketAuthorization() {
    gIncludeBasketAuthorization = 0;
    gAuthorizationCell1 = 0;
    gAuthorizationCell2 = 0;
}

// Treats ids as a list of one-character position IDs, not as a substring to find. With ids "AB",
// the text "XB" matches; empty ids never match.
bool ContainsAnyPosition(const QString& text, const QString& ids) {
    for (QChar id : ids)
        if (text.contains(id)) return true;
    return false;
}

// Works in a fixed order: the code programs first, since they reveal which codes are free, then
// the authorization choice, then the sequence texts and flags, and last the SBX routines that use
// all of these. Without a PRG section nothing is done, and the globals keep their earlier values.
void MakeBasketCodePrograms() {
    if (!gPRG) return;
    const std::map<int, clsMasterBasket*> owners = CollectCodeMasterBaskets();
    const QString undefined = QStringLiteral("Undefined Basket Code");
    const int mm = Message(TranslateMake(undefined), undefined);
    QList<int> freeCodes;
    for (int code = 1; code <= 64; ++code) {
        const auto owner = owners.find(code);
        QString comment;
        if (owner != owners.end()) {
            comment = owner->second->Text();
        } else {
            comment = TranslateMake(undefined);
            freeCodes << code;
        }
        // Each code gets a program, owned or not. The two cases differ only in the comment on the
        // # line: the master basket's text, or the undefined code phrase.
        gPRG->SetDescription(
            code, Line(QStringLiteral("#") + Nn(code), comment) + Line(QStringLiteral("*") + Nn(mm)) +
                      Line(QStringLiteral("!"), T("Programmed Stop")) + Line(QStringLiteral("J")));
    }

    // Each robot's run chooses again; its cells are its own.
    gIncludeBasketAuthorization = 0;
    gAuthorizationCell1 = 0;
    gAuthorizationCell2 = 0;
    if (gCreateBasketAuthorization) {
        const QString title = Translate(QStringLiteral("Include Basket Authorization"));
        if (freeCodes.isEmpty()) {
            MsgBox(QStringLiteral("At least one free code required!"), MsgButtons::OK, MsgIcon::Exclamation,
                   title);
        } else {
            const QString description = QStringLiteral("Temporary Cell for Basket Code");
            // The two cells share one description, so the suffixes 1 and 2 in the keys are what
            // keep them apart.
            gAuthorizationCell1 =
                GetPrgNumber(description, description + QStringLiteral(" 1"), QStringLiteral("HCR"));
            gAuthorizationCell2 =
                GetPrgNumber(description, description + QStringLiteral(" 2"), QStringLiteral("HCR"));
            // Both cells are needed, or authorization stays off. The code taken is the last but
            // one of the free codes, or the single one there is: with 60, 62 and 63 free, index 3
            // - 2 = 1 gives 62.
            if (gAuthorizationCell1 && gAuthorizationCell2)
                gIncludeBasketAuthorization =
                    freeCodes.size() == 1 ? freeCodes.front() : freeCodes[freeCodes.size() - 2];
            else
                MsgBox(QStringLiteral("At least two free cells required!"), MsgButtons::OK,
                       MsgIcon::Exclamation, title);
        }
    }

    // The texts are built from the collected sequences, so the collection has to come first.
    // MakeClearSequenceFlagsSbr then takes its decision from the number of texts and looks them up
    // by SeqIndex.
    CollectUniqueRobotSequences();
    gSequenceTexts.clear();
    for (clsMasterBasket* rep : gUniqueRobotSequences.Objects())
        gSequenceTexts.insert(rep->SeqIndex,
                              GetCodesString(static_cast<int>(gDefinedCodes.size()), rep->AccCodes) +
                                  QStringLiteral(": ") +
                                  TranslateSeq(rep->RobotSequence(gMakeRobotNumber), true));

    const QMap<int, int> sequenceOfCode = MakeClearSequenceFlagsSbr(gSequenceTexts);
    const bool robot1 = gMakeRobotNumber == 1;
    const bool several = gSequenceTexts.size() >= 2;
    for (int code = 1; code <= 64 && gSBX; ++code) {
        if (!sequenceOfCode.contains(code)) continue;
        // With a single sequence there is no flag to set, so a robot other than 1 gets SBX
        // routines only if its positions include a particular one. Robot 1 needs them anyway, for
        // the line that handles the code cell.
        if (!several && !ContainsAnyPosition(gRobotPositions, gParticularPositions) && !robot1) continue;
        const int s = sequenceOfCode.value(code);
        const QString item = gSequenceTexts.value(s);
        QString comment = item;
        if (!item.contains(T("Forced")))
            comment +=
                QStringLiteral(" - ") + Translate(QStringLiteral("Code")) + QStringLiteral(" = ") + Nn(code);
        // Example with code 5, flag 12, two sequences, robot 1 and gMaxCells 50: with gVer1104 the
        // lines are >05, two § lines, _49, B12, _50, M00-50, R. Without it they are >05, B12,
        // M00-50, R.
        QString text = Line(QStringLiteral(">") + Nn(code), comment);
        // With fewer than two sequences no flags exist and this would read B00, so the line is
        // added below only when several is true.
        const QString setFlag = Line(QStringLiteral("B") + Nn(gSequenceFlags.value(s)));
        if (gVer1104) {
            text += Line(QStringLiteral("§"), QStringLiteral("*")) +
                    Line(QStringLiteral("§"), Translate(QStringLiteral("Start Select Case")));
            if (several) {
                const QString sets = T("Sets flag for sequence");
                text += Line(QStringLiteral("_") + Nn(gMaxCells - 1), sets) + setFlag;
                if (gCCC) gCCC->SetDescription(gMaxCells - 1, sets);
            }
            if (robot1) {
                const QString accepts = T("Accepts a basket code");
                // This line must come last in the select block, because the M00 line appended
                // after the block belongs under it.
                text += Line(QStringLiteral("_") + Nn(gMaxCells), accepts);
                if (gCCC) gCCC->SetDescription(gMaxCells, accepts);
            }
        } else if (several) {
            text += setFlag;
        }
        if (robot1) text += Line(QStringLiteral("M00-") + Nn(CodeCell()));
        text += Line(QStringLiteral("R"));
        gSBX->SetDescription(code, text);
    }

    // The authorization code is a free one, with no master basket. Its routine works on the same
    // code cell and first authorization cell that the reading routine uses.
    if (robot1 && AuthorizationOn() && gSBX)
        gSBX->SetDescription(
            gIncludeBasketAuthorization,
            Line(QStringLiteral(">") + Nn(gIncludeBasketAuthorization), T("Code for basket authorization")) +
                Line(QStringLiteral("_") + Nn(CodeCell())) +
                Line(QStringLiteral("M") + Nn(gAuthorizationCell1) + QLatin1Char('-') + Nn(CodeCell()),
                     T("Basket is authorized")) +
                Line(QStringLiteral("R")));
}

// Returns the sequence index of each code and fills gSequenceFlags as a side effect. If the SBR is
// already defined the map comes back empty, and the caller then writes no sequence SBX; the flags
// have been cleared by that point.
QMap<int, int> MakeClearSequenceFlagsSbr(const QMap<int, QString>& sequenceTexts) {
    QMap<int, int> sequenceOfCode;
    gSequenceFlags.clear();
    const QString key = QStringLiteral("Clear Flags used by Sbx");
    const int n = Sbr(TranslateMake(key), key);
    if (IsPrgDefined(QStringLiteral("SBR"), n)) return sequenceOfCode;
    const bool several = sequenceTexts.size() >= 2;
    QString text = Line(QStringLiteral("?") + Nn(n), TranslateMake(key));
    for (clsMasterBasket* rep : gUniqueRobotSequences.Objects()) {
        // A code listed under two sequences keeps the first one met.
        for (int code : rep->AccCodes)
            if (!sequenceOfCode.contains(code)) sequenceOfCode.insert(code, rep->SeqIndex);
        if (!several) continue;
        const QString entry = sequenceTexts.value(rep->SeqIndex);
        const int flag = GetPrgNumber(T("Flag") + QLatin1Char(' ') + T("for") + QLatin1Char(' ') + entry,
                                      QStringLiteral("Flag for ") + entry, QStringLiteral("FFF"), true);
        // All the sequence indexes that this representative stands for share its flag, again with
        // the first entry winning.
        for (int s : rep->SeqIndexes)
            if (!gSequenceFlags.contains(s)) gSequenceFlags.insert(s, flag);
        text += Line(QStringLiteral("b") + Nn(flag));
    }
    if (several) {
        StoreSbr(n, text + Line(QStringLiteral("R")));
    } else if (n && gSBR) {
        // Not needed: the number goes back so that the next request receives it.
        gSBR->SetDescription(n, QString());
        // Stepping the counter back suits this branch because the loop above requests no numbers
        // when there are fewer than two sequences, so no other SBR number has been taken since n.
        if (gLastSBR > 0) --gLastSBR;
    }
    return sequenceOfCode;
}

// The code cell is cleared before the reading, so a code left from an earlier basket cannot be
// mistaken for the new one. Without a robot, or without a usable position ID, the l line is
// written with 00-00.
QString MakeLoadingCodeRead(clsPosition* loading) {
    const int ii = gMakeRobot ? MakeItemsOf(gMakeRobot.get()).I(PositionLineIndex(loading)) : 0;
    return ClearCellLine(CodeCell()) + Line(QStringLiteral("l") + Nn(ii) + QLatin1Char('-') + Nn(ii)) +
           MakeBasketCodeReading(loading);
}

// Returns the call line, and stores the SBR first if it is not there yet. A null position counts
// as having no optical reader.
QString MakeBasketCodeReading(clsPosition* position) {
    ModelObject* optical = position ? FindNodeOfClass(position, clsBasketCodeReader::kClassName) : nullptr;
    const QString name = QStringLiteral("Read Next Program");
    QString key = name;
    int n = Sbr(TranslateMake(name), key);
    // The routine is made once for the first loading that reads: a loading that differs from
    // it in having an optical reader gets its own, or its basket would be read by the sensors
    // of another loading (or its own sensors never read).
    if (IsPrgDefined(QStringLiteral("SBR"), n) && gSBR &&
        gSBR->Description(n).contains(kLineStart + QStringLiteral("@01-")) != (optical != nullptr)) {
        // If the plain routine was made without an optical reader, a loading that has one gets the
        // " with " key. A later loading with a reader meets the same mismatch, arrives at the same
        // key and reuses that routine.
        key += optical ? QStringLiteral(" with ") + clsBasketCodeReader::kClassName
                       : QStringLiteral(" without ") + clsBasketCodeReader::kClassName;
        n = Sbr(TranslateMake(name), key);
    }
    if (!IsPrgDefined(QStringLiteral("SBR"), n)) {
        QString text = Line(QStringLiteral("?") + Nn(n), TranslateMake(name));
        // The first reader that is not manual and has an activator decides the activation lines;
        // the loop ends there even if its output is not connected. In that case the user is told
        // and the routine is still written, without activation.
        for (auto* reader : ObjectsOfClass<clsBarCodeReader>(clsBarCodeReader::kClassName, nullptr, true)) {
            clsAccessory* activator = reader->Activator();
            if (reader->Manual() || !activator) continue;
            const int oo = OutputNumberOfAction(activator, QStringLiteral("Activation"), gMakeRobot.get());
            if (oo != 0) {
                if (gVer1201 && gCleaningLine && gCleaningLine->BasketCodePosition() > 0) {
                    const QString cellKey = QStringLiteral("Temporary cell for code 64");
                    const int tt = GetPrgNumber(Translate(cellKey), cellKey, QStringLiteral("HCR"));
                    text +=
                        Line(QStringLiteral("a64-") + Nn(tt)) +
                        Line(QStringLiteral(":") + Nn(tt), Translate(QStringLiteral("Predispose Prg 64")));
                }
                text += Line(QStringLiteral("T") + Nn(oo) + QStringLiteral("'00\"00,05")) +
                        Line(QStringLiteral("'00\"01"));
            } else {
                MsgBox(T("Not connected") + QStringLiteral(": ") + T("Activator") + QLatin1Char(' ') +
                           reader->Text(),
                       MsgButtons::OK, MsgIcon::Exclamation);
            }
            break;
        }
        // The test at the top of this function recognizes an optical routine by this @01- line, so
        // changing its form here means changing it there too.
        if (optical) text += Line(QStringLiteral("@01-") + Nn(static_cast<int>(Val(optical->Typ()))));
        text += Line(QStringLiteral("d00"), T("Clear Code cell to read Next Program")) +
                Line(QStringLiteral("l00-00"), TranslateMake(name)) +
                Line(QStringLiteral("E00-") + Nn(CodeCell()));
        if (AuthorizationOn()) text += MakeBasketAuthorization(position);
        text += Line(QStringLiteral("H") + Nn(CodeCell()) + QStringLiteral("c00"));
        // Written only with authorization on, since otherwise the cell number may be 0 and the
        // line would read H00c00.
        if (AuthorizationOn())
            text += Line(QStringLiteral("H") + Nn(gAuthorizationCell1) + QStringLiteral("c00"));
        const QString undefined = QStringLiteral("Undefined Basket Code");
        text += Line(QStringLiteral("*") + Nn(Message(QStringLiteral("[A0]") + TranslateMake(undefined),
                                                      QStringLiteral("A0 ") + undefined)));
        text += Line(QStringLiteral("R"));
        StoreSbr(n, text);
    }
    return Line(QStringLiteral("H00S") + Nn(n), TranslateMake(name));
}

// Keyed by position ID, so each position has its own routine and its own message tag: ID B gives
// [9B]. The message comes before the two-second wait, which gives the logger time to answer before
// the code is read again.
QString MakeBasketAuthorization(clsPosition* position) {
    const QString id = position ? position->ID : QString();
    const QString phrase = QStringLiteral("Authorize take basket from");
    const QString comment =
        TranslateMake(phrase) + QLatin1Char(' ') + (position ? position->Text() : QString());
    const int n = Sbr(comment, phrase + id);
    if (!IsPrgDefined(QStringLiteral("SBR"), n)) {
        const QString tag = QStringLiteral("[9") + id + QLatin1Char(']');
        QString text = Line(QStringLiteral("?") + Nn(n), comment);
        // The code just read is set against the first authorization cell before the second
        // reading. With gMaxCells 50 and cells 40 and 41 the lines run M50-40, then M00-41 and
        // E41-50 after the wait.
        text += Line(QStringLiteral("M") + Nn(CodeCell()) + QLatin1Char('-') + Nn(gAuthorizationCell1));
        text += Line(QStringLiteral("*") + Nn(Message(tag + comment, tag + phrase)));
        text += Line(QStringLiteral("'00\"02"), T("Wait for Logger to Authorize"));
        text += Line(QStringLiteral("d00")) + Line(QStringLiteral("l00-00")) +
                Line(QStringLiteral("M00-") + Nn(gAuthorizationCell2)) + Line(QStringLiteral("a00-00")) +
                Line(QStringLiteral("E") + Nn(gAuthorizationCell2) + QLatin1Char('-') + Nn(CodeCell()));
        // Each call takes its routine's numbers: first the restore from the current program.
        text += MakeRestoreFromCurrent();
        text += MakeRestoreFromCell();
        text += Line(QStringLiteral("R"));
        StoreSbr(n, text);
    }
    return Line(QStringLiteral("H") + Nn(CodeCell()) + QLatin1Char('S') + Nn(n));
}

// Stores its text on every call without checking for an existing one; the key is fixed, so a
// repeat rewrites the same routine. The returned call depends on the first authorization cell,
// while that of MakeRestoreFromCell depends on the code cell.
QString MakeRestoreFromCurrent() {
    const QString key = QStringLiteral("Restore Next Program from Current");
    const int n = Sbr(TranslateMake(key), key);
    const QString refused = QStringLiteral("The basket cannot be taken at his time");
    StoreSbr(n, Line(QStringLiteral("?") + Nn(n), key) + Line(QStringLiteral("@00-00"), key) +
                    Line(QStringLiteral("*") + Nn(Message(QStringLiteral("[A0]") + TranslateMake(refused),
                                                          QStringLiteral("[A0]") + refused))) +
                    Line(QStringLiteral("R")));
    return Line(QStringLiteral("H") + Nn(gAuthorizationCell1) + QLatin1Char('S') + Nn(n));
}

QString MakeRestoreFromCell() {
    const QString phrase = QStringLiteral("Restore Next Program from Cell");
    const QString comment = TranslateMake(phrase) + QLatin1Char(' ') + QString::number(CodeCell());
    // The cell number is part of the key, so a different gMaxCells leads to a separate routine.
    const int n = Sbr(comment, phrase + QString::number(CodeCell()));
    StoreSbr(n, Line(QStringLiteral("?") + Nn(n), comment) + Line(QStringLiteral(":") + Nn(CodeCell())) +
                    Line(QStringLiteral("R")));
    return Line(QStringLiteral("H") + Nn(CodeCell()) + QLatin1Char('S') + Nn(n));
}

// The caller supplies the call up to the routine number, which is appended here: "H12S" with
// routine 7 becomes H12S07. A null position gives an empty string, so nothing is inserted.
QString MakeTransferPositionCheck(clsPosition* position, const QString& callInstruction) {
    if (!position) return {};
    const QString phrase = QStringLiteral("Basket on transfer position");
    const QString comment = TranslateMake(phrase) + QLatin1Char(' ') + position->Text();
    // Keyed by the position's Key(), because the routine contains that position's own cell number
    // and cannot serve another position.
    const int n = Sbr(comment, phrase + QLatin1Char(' ') + position->Key());
    if (!IsPrgDefined(QStringLiteral("SBR"), n))
        StoreSbr(n, Line(QStringLiteral("?") + Nn(n), comment) +
                        Line(QStringLiteral("l00-00"), T("Read Code cell")) +
                        Line(QStringLiteral("M00-") + Nn(position->Cell)) + Line(QStringLiteral("R")));
    return Line(callInstruction + Nn(n), comment);
}

} // namespace orbel
