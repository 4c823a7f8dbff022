#pragma once
// Allocation of the numbered resources of the robot being generated: the make-time state,
// the one road to a number (GetPrgNumber), the search for a free number with its rotation
// of routine numbers and its fallbacks when a section runs out, and the per-robot set-up.

#include "model/objects/ModelObject.h"
#include "model/objects/OrderedDictionary.h"
#include "model/objects/clsProgrammer.h"

#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace orbel {

class clsPrgItem;
class clsRobot;

// -- make-time state (one make at a time, on the user-interface thread) --------------------
inline ObjectRef<clsRobot> gMakeRobot; // the robot being generated
inline int gMakeRobotNumber = 0;       // its 1-based place in gRobots
// Shortcuts to gMakeRobot's sections, set by InitializePrgItems.
inline std::shared_ptr<clsPrgItem> gPRG, gSUB, gSBX, gPRC, gSBR, gNNN, gCCC, gMMM, gPRN, gXXX, gYYY, gHCR, gTMR,
    gOOO, gIII, gFFF;
// The last number dealt by the rotation of each routine section; they run on from one
// robot to the next within a make.
inline int gLastPRC = 0, gLastSUB = 0, gLastSBR = 0, gLastMMM = 0;
// Shortages met in this make.
inline int gRunOutPRC = 0, gRunOutSUB = 0, gRunOutSBR = 0;
// The two makes of a Special Program: the first takes snapshots of the sections, the second
// keeps their numbering.
inline bool gKeepNumbering = false;
inline bool gTakeSnapshot = false;
inline std::map<int, PrgItemCollection> gSectionSnapshots; // by robot id
// The messages the logger follows the baskets by (their description starts with '['), as
// (description, key) in the order the make asked for them, by robot id; and whether one was
// left at 00. Numbered 00 such a message never reaches the logger, which loses the basket: the
// make then makes the robots again, each such robot numbering these messages first
// (gLoggerMessagesFirst), its display messages taking what is left.
struct LoggerMessages {
    std::vector<std::pair<QString, QString>> asked;
    bool leftAt00 = false;
};
inline std::map<int, LoggerMessages> gLoggerMessages;
inline std::map<int, std::vector<std::pair<QString, QString>>> gLoggerMessagesFirst;
// The position IDs served by gMakeRobot, and its assumed location while its program is
// generated (place in gASSP, 0: none).
inline QString gRobotPositions;
inline int gRobotPositionsStart = 0;

// The counters of a new make: rotation and shortage counters back to 0, no logger message
// asked for yet.
void ResetMakeCounters();

// The number for a resource key in a section (code in any case, "Sbr" too). The same key
// gives the same number; a new key gets a free number and the description (the key,
// translated, when empty). local chooses the local flags of "FFF" (else the common ones).
// 0 when the section has run out.
int GetPrgNumber(const QString& description, const QString& key, const QString& section, bool local = false);

// A free number of a group (a section code, "OFC", "OFL", or "X"/"Y" for a free coordinate
// of gMakeRobot), searched downwards when fromTop; marked "Reserved" (coordinates are not
// marked). 0 when none is free.
int FindFreePrgNumber(const QString& group, bool fromTop = false, int start = 1);

// Whether number already holds a complete routine of the section ("SUB", "SBR", "PRC").
bool IsPrgDefined(const QString& section, int number);

// Empties the generators' per-robot working state (the first step of InitializePrgItems).
void ResetRobotWorkingState();

// Per-robot set-up of gMakeRobot, the first phase of each robot's generation.
void InitializePrgItems();

// Stores, per robot id, the robots' section collections (first make of a Special Program).
void SnapshotSections();

} // namespace orbel
