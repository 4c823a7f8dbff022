#pragma once
// The programs a robot's programming unit runs per basket (PRG 1 to 64, one per code), the
// indirect subroutines that tell whether a code read at loading is known and which
// treatment it belongs to, the reading of the code at a loading position, the optional
// basket authorization (the unit asks the Logger before a basket may be taken) and the check
// of a basket handed over at a transfer position.

#include <QMap>
#include <QString>

namespace orbel {

class clsPosition;

// The two cells that park a basket code while the Logger is asked; 0 when not reserved.
inline int gAuthorizationCell1 = 0;
inline int gAuthorizationCell2 = 0;
// Per representative's sequence index: its codes text, ": " and its robot part (shown IDs).
inline QMap<int, QString> gSequenceTexts;
// Per sequence index: the flag of the representative that holds it.
inline QMap<int, int> gSequenceFlags;

// A new make: no authorization code and no authorization cells.
void ResetBasketAuthorization();

void MakeBasketCodePrograms();
// Code -> the sequence index of the first representative holding it; writes the SBR
// "Clear Flags used by Sbx" (given back when fewer than two sequences need flags).
QMap<int, int> MakeClearSequenceFlagsSbr(const QMap<int, QString>& sequenceTexts);
bool ContainsAnyPosition(const QString& text, const QString& ids);
QString MakeLoadingCodeRead(clsPosition* loading);
QString MakeBasketCodeReading(clsPosition* position);
QString MakeBasketAuthorization(clsPosition* position);
QString MakeRestoreFromCurrent();
QString MakeRestoreFromCell();
QString MakeTransferPositionCheck(clsPosition* position, const QString& callInstruction);

} // namespace orbel
