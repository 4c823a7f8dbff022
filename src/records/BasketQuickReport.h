#pragma once
// The basket quick report of a simulation: one fixed-width line per basket that leaves the
// line, appended at the simulation's end with a header describing the installation to
// "Basket Quick Report.txt" in the installation folder. Outside a simulation nothing is
// collected.

#include <QString>

namespace orbel {

class clsBasket;

// The report file in the installation folder.
QString BasketQuickReportPath();

// While simulating, in this order of the arguments: a stack or aborted text adds a note; an
// existing program file gives the file information; write appends the report (with the
// baskets still in the line) and empties it; a basket with visits adds its line.
void MakeBasketQuickReport(clsBasket* basket, bool write, const QString& stackText = {},
                           const QString& abortedText = {}, const QString& programFile = {});

// One basket's line, beginning with lineStart.
QString BasketReportLine(clsBasket& basket, const QString& lineStart);

// Forgets the report state of the run (header, file information, notes, lines).
void ResetBasketQuickReport();

} // namespace orbel
