#pragma once
// The lines that take a basket from one position: a plain conditional call of the movement's
// procedure, or a subroutine that decides at run time which treatment the basket belongs to
// (by its sequence flag), which free place of a FIFO receives it, whether a position visited
// twice is left for the first or the last time, which free unloading position of a multiple
// unloading to use, and which loading of a multiple loading holds the next basket.

#include <QString>
#include <vector>

namespace orbel {

class clsModule;
class clsMovement;

// Set while the main routine asks for the takes of a position (read by the procedures).
inline bool gMainRoutineMode = false;

// Cell text, in every routine below: empty = the source position's cell, "00" = cell 00, a
// number text ("64") = that cell.

// The lines that take the basket with one of the movements (all from the same source).
QString MakeTakeChoice(const std::vector<clsMovement*>& movements, const QString& cellText,
                       bool choiceBySequenceFlag = false);
// Call line of the SUB "Choose routine for take from" the movements' source.
QString MakeTakeChoiceSub(const std::vector<clsMovement*>& movements, const QString& cellText);
// Call line of the SUB "Sub for multiple takes from" the source.
QString MakeMultipleTakesSub(const std::vector<clsMovement*>& movements, const QString& cellText);
// Call line of the SUB "Find First free position in FIFO": callKind "H" gives a conditional
// call on the cell, any other kind a plain call.
QString MakeFifoPutSub(const std::vector<clsMovement*>& movements, const QString& cellText,
                       const QString& callKind);
// Call line of the SUB "Multiple Unloadings".
QString MakeMultipleUnloadingSub(const std::vector<clsMovement*>& movements, const QString& cellText);
// Call line of the SBR "Unloading Chariot is not present"; readingLine reads the chariot's
// detector.
QString MakeChariotAlarm(clsModule* chariot, const QString& readingLine);
// The lines that check every loading position of a multiple loading (the IDs in order).
QString MakeMultipleLoadingCheck(const QString& multipleLoadingIds);

} // namespace orbel
