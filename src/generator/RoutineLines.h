#pragma once
// Small builders shared by the main routine, the take choice and the chain subroutines:
// lines, two-digit numbers, resource numbers by key, and the storing of a routine's text.

#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/SequenceAnalysis.h"
#include "generator/TakeSteps.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "shell/Translate.h"

#include <QString>
#include <vector>

namespace orbel::routine {

inline QString T(const QString& phrase) {
    return TranslateMake(phrase);
}
// Translated on the page "Project UI".
inline QString TP(const QString& phrase) {
    return Translate(phrase);
}
inline QString Line(const QString& instruction, const QString& comment = {}) {
    return MakePrgLine(instruction, comment);
}
inline QString Nn(int n) {
    return TwoDigits(n);
}
inline QString Return() {
    return Line(QStringLiteral("R"));
}

inline int Sub(const QString& description, const QString& key) {
    return GetPrgNumber(description, key, QStringLiteral("SUB"));
}
inline int Sbr(const QString& description, const QString& key) {
    return GetPrgNumber(description, key, QStringLiteral("SBR"));
}
inline int Message(const QString& text, const QString& key) {
    return GetPrgNumber(text, key, QStringLiteral("MMM"));
}
inline int CommonFlag(const QString& description, const QString& key) {
    return GetPrgNumber(description, key, QStringLiteral("FFF"), false);
}
inline int LocalFlag(const QString& description, const QString& key) {
    return GetPrgNumber(description, key, QStringLiteral("FFF"), true);
}
inline int HcrCell(const QString& description, const QString& key) {
    return GetPrgNumber(description, key, QStringLiteral("HCR"));
}
inline bool SubDefined(int n) {
    return IsPrgDefined(QStringLiteral("SUB"), n);
}
inline bool SbrDefined(int n) {
    return IsPrgDefined(QStringLiteral("SBR"), n);
}
// A routine is stored unless its number is 0 (the section ran out).
inline void StoreSub(int n, const QString& text) {
    if (n && gSUB) gSUB->SetDescription(n, text);
}
inline void StoreSbr(int n, const QString& text) {
    if (n && gSBR) gSBR->SetDescription(n, text);
}

// A per-position table of the make read at a line index; 0 outside it.
inline int At(const std::vector<int>& table, int index) {
    return TableEntry(table, index);
}
inline int LineIndexOf(const clsPosition* p) {
    return p && !p->ID.isEmpty() ? LineIndexOfId(p->ID.front()) : 0;
}
// The line position at a place of gASSP (from 1); nullptr outside.
inline clsPosition* PositionAtLine(int index) {
    return index >= 1 && index <= gASSP.size() ? LinePositionOfId(gASSP.at(index - 1)) : nullptr;
}
inline QString CellOf(const clsPosition* p) {
    return Nn(p ? p->Cell : 0);
}
inline QString TextOf(const clsPosition* p) {
    return p ? p->Text() : QString();
}
inline QString IdOf(const clsPosition* p) {
    return p ? p->ID : QString();
}

// The position's ID as the user reads it (the stored one when the dictionary lacks it).
inline QString ShownId(const clsPosition* p) {
    if (!p || p->ID.isEmpty()) return {};
    const QChar shown = gPositionIdDictionaries.Shown(p->ID.front());
    return shown.isNull() ? p->ID : QString(shown);
}
// The robot numbered n (from 1), nullptr when there is none.
inline clsRobot* RobotNumbered(int n) {
    const std::vector<clsRobot*> robots = gRobots.Objects();
    return n >= 1 && n <= static_cast<int>(robots.size()) ? robots[static_cast<std::size_t>(n - 1)] : nullptr;
}

// "Flag for Transfer Position" of a position (common): asked by key whatever its Transfer.
inline int TransferFlagOf(const clsPosition* p) {
    return TransferPositionFlag(p);
}

} // namespace orbel::routine
