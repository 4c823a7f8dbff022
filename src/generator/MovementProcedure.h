#pragma once
// One procedure per movement of the robot being generated: the call line, the frame of the
// routine (preparation of the generation state, the checks at its beginning, the legs of a
// movement that passes positions without deposit, the flags at its end), the storing of the
// routine into the procedure section, and the coordinate numbers a movement works with.
//
// The generation state below belongs to the procedure being generated for gMakeRobot; it is
// reset at the start of every procedure (and of every leg), so lids, ultrasounds and
// accessories pending from one procedure never leak into the next.

#include "model/objects/ModelObject.h"
#include "model/objects/OrderedDictionary.h"

#include <QList>
#include <QString>

namespace orbel {

class clsAccessory;
class InputBase;
class clsMovement;
class clsPosition;
class clsRobot;

// Coordinate types the generators ask for (types up to 14 are X, above 14 Y coordinates).
inline constexpr int kCoordCenter = 1;
inline constexpr int kCoordUnhookRight = 2;
inline constexpr int kCoordOvenLoadingX = 3;
inline constexpr int kCoordOvenUnloadingX = 4;
inline constexpr int kCoordUnhookLeft = 5;
inline constexpr int kCoordOverWithBasket = 15;
inline constexpr int kCoordOverWithoutBasket = 16;
inline constexpr int kCoordOvenLoadingY = 17;
inline constexpr int kCoordOvenUnloadingY = 18;
inline constexpr int kCoordRotatingTongs = 19;
inline constexpr int kCoordSpraying = 21;
inline constexpr int kCoordStartLiftout = 22;
inline constexpr int kCoordEndLiftout = 23;
inline constexpr int kCoordSlowDown = 27;
inline constexpr int kCoordLow = 28;
inline constexpr int kCoordExtLiftoutEndOfCycle = 29;

// -- generation state of one procedure ------------------------------------------------------
// The movement (or leg) whose routine is being generated; nullptr outside a procedure.
inline clsMovement* gMakeMovement = nullptr;
// The movement whose legs are being generated, and its source position.
inline clsMovement* gNoDepositParent = nullptr;
inline ObjectRef<clsPosition> gNoDepositSource;
// Positions whose lid was commanded to open (close) and whose end state is still to be
// awaited, keyed by position ID, in the order they were added.
inline OrderedDictionary<ObjectRef<clsPosition>> gPendingLidOpen;
inline OrderedDictionary<ObjectRef<clsPosition>> gPendingLidClose;
// Ultrasound outputs switched off here that drive ultrasounds at other positions too,
// keyed by the number followed by "K".
inline OrderedDictionary<int> gPendingUltrasounds;
// Accessories switched on by the activation lines whose feedback is checked at the end of
// the procedure: keyed "K" + the accessory's tree-node index, with the accessory and its
// feedback (or alarm) input, in the order they were switched on.
struct ActivatedAccessory {
    ObjectRef<clsAccessory> accessory;
    ObjectRef<InputBase> input;
};
inline OrderedDictionary<ActivatedAccessory> gActivatedAccessories;
// False for a grip that keeps the basket on the hook.
inline bool gReleasingGrip = true;
// A source lid must be closed only when the next movements do not need it open.
inline bool gLidLeftOpenCheck = false;
// The maximum-time check subroutines are being generated (no nesting).
inline bool gMaxTimeCheckBusy = false;
// Minimum residence time of the destination for this movement, as instruction time text.
inline QString gDestinationMinTime;
// Coordinate numbers of the movement (see SetMovementCoordinates).
inline int gSourceLowY = 0, gSourceSlowY = 0, gSourceCenterX = 0, gDestLowY = 0, gDestSlowY = 0,
           gDestUnhookX = 0;
// Two-digit number of the last X coordinate a travel line went to.
inline QString gLastX;

// -- what the take and the put of a procedure work on ---------------------------------------
// Made by MakeMovementProcedure for the body of a procedure (or of a leg). The take and the
// put steps append their lines to body, in order; body holds everything written so far in
// this procedure (or leg), so a step can see whether a line is already there.
struct MovementContext {
    clsMovement* movement = nullptr; // the movement (the leg, while a leg is generated)
    clsRobot* robot = nullptr;       // gMakeRobot
    int robotNumber = 0;             // gMakeRobotNumber
    clsRobot* nextRobot = nullptr;   // the robot numbered one above, or nullptr
    clsRobot* previousRobot = nullptr; // the robot numbered one below, or nullptr
    clsPosition* src = nullptr;      // source and destination positions
    clsPosition* dst = nullptr;
    int srcIndex = 0; // their places in gASSP (0: not found)
    int dstIndex = 0;
    clsAccessory* lidS = nullptr; // the lid of the source and of the destination (FindLid)
    clsAccessory* lidD = nullptr;
    clsAccessory* xlS = nullptr; // the external liftout of the source and of the destination
    clsAccessory* xlD = nullptr;
    QString sequence; // the robot's sequence of the representative master basket, cleaned
    QString body;     // the text of the procedure (leg) so far
    // The procedure checked the positions with a critical time before it claimed its
    // destination: the take leaves those checks out.
    bool criticalTimesChecked = false;
};

// The take of the basket and its put are appended by TakeSteps / PutSteps:
//   void MakeTakeSteps(MovementContext& ctx);
//   void MakePutSteps(MovementContext& ctx);

// -- the procedure --------------------------------------------------------------------------
// Generates the procedure of movement once (stored as the description of its number in the
// "PRC" section) and returns its call line. cellText (two digits or empty) and prefix (empty,
// "H" or "K") condition the call: with a prefix an empty cellText becomes the source's cell
// and the line is prefix + cell + "P" + NN; without one cellText is emptied and the line is
// "P" + NN.
QString MakeMovementProcedure(clsMovement* movement, QString& cellText, QString& prefix);
// Convenience for callers without in-out values.
QString MakeMovementProcedureCall(clsMovement* movement, const QString& cellText = {}, const QString& prefix = {});

// The start of one procedure's (or leg's) generation: the generation state reset for the
// movement (gMakeMovement, pending lids and ultrasounds, activated accessories, the grip,
// gDestinationMinTime) and its context filled (robots, positions, places, lids, liftouts,
// the cleaned sequence; body empty); with coordinates, SetMovementCoordinates too. The
// robot's assumed location is left as it is.
MovementContext PrepareMovementContext(clsMovement* movement, bool withCoordinates = true);

// Fixes the six coordinate numbers of a movement from source to destination.
void SetMovementCoordinates(clsPosition* source, clsPosition* destination);
// The robot's coordinate number (1 to 63) of a type for a position (nullptr: the common
// coordinate of the type), created when the robot has none; 0 or less when the robot's
// coordinate section has no free number. The single way generators get a coordinate number.
int CoordinateNumber(int type, const clsPosition* position);
// The number of an existing coordinate of the type and position ("Unhook Right" falls back
// to "Unhook Left"), or 0.
int FindCoordinateIndex(int type, const clsPosition* position);

// The first accessory of type "Lid" under the position, or else the first "Internal Lid";
// nullptr when it has neither.
clsAccessory* FindLid(const clsPosition* position);
// The first accessory of type "External Liftout" of the position, or nullptr.
clsAccessory* FindExternalLiftout(const clsPosition* position);
// The place of the position in gASSP, from 1; 0 for nullptr or when absent.
int PositionIndex(const clsPosition* position);
// The position at a place in gASSP (1..), nullptr outside.
clsPosition* PositionAtIndex(int index);

// A new make (or robot): the generation state above back to its empty start.
void ResetMovementProcedureState();

// Installs the generation of still-reserved procedures into the generator's hooks.
void AttachMovementProcedures();

} // namespace orbel
