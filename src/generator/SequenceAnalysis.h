#pragma once
// Turns the master baskets' sequences into the movements of the robot being generated
// (gMakeRobotNumber): groups the master baskets by identical robot sequence, finds the
// positions a robot deposits on more than once, analyses each representative's robot part
// into movements, merges equal movements and gives each kept one a procedure number, and
// writes the procedures' headings. All state is make-time state of one robot, except the
// movement store and gAllMovements, which live for the whole generation run.

#include "model/objects/ModelGlobals.h"

#include <QList>
#include <QMap>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace orbel {

class clsMasterBasket;
class clsMovement;
class clsPosition;

// Representatives of the groups of equal robot sequences, in first-met order, keyed by the
// robot part (followed by " Unique" for a master basket marked Unique).
inline KeyedRefs<clsMasterBasket> gUniqueRobotSequences;
// Stored IDs of the line positions that some robot part deposits on more than once.
inline QString gRevisitedPositions;
// The robot-liftout IDs of the robot part being analysed.
inline QString gRobotLiftoutPositions;
// The chain positions passed so far in the current run of chain positions.
inline QString gChainRun;
// The movements of the current robot (after merging: only the kept ones).
inline std::vector<clsMovement*> gRobotMovements;
// One list of movements per deposit step; index 0 is step 1.
inline std::vector<std::vector<clsMovement*>> gMovementsByPriority;
// The kept movements of every robot generated so far in this run.
inline std::vector<clsMovement*> gAllMovements;
// The basket codes the master baskets define.
inline QList<int> gDefinedCodes;
// Per chain ID text: "Chain" (translated), a blank and the chain's number from 1.
inline QMap<QString, QString> gChainNames;

// The most deposit steps one robot part may have.
constexpr int kMaxMovementSteps = 1000;

// A new generation run: every movement record of the previous run is released and
// gAllMovements emptied; gChainNames is made from gChains.
void ResetMovementRun();
// A new robot: its movement lists, representatives, revisited positions and defined codes
// are emptied (the records stay in the run's store).
void ResetRobotMovements();

void CollectRevisitedPositions();
void CollectUniqueRobotSequences();
void MakeMovements(clsMasterBasket* masterBasket);
clsMovement* NewMovement(const QString& movement, clsMasterBasket* masterBasket, int seqIndex, int step,
                         const QString& intermediate, const QString& fifoPut, const QString& fifoTake,
                         const QString& multipleL, const QString& multipleU);
void ReserveComingBackFlags(clsMovement* movement, const QString& part);
void ReserveMovementProcedures();
void CollectMovementCodes(const std::vector<clsMovement*>& movements);
// Code -> the first master basket (list order) that defines it; refills gDefinedCodes.
std::map<int, clsMasterBasket*> CollectCodeMasterBaskets();
QString SequenceIndexesText(const QList<int>& indexes);
std::vector<clsMovement*> MovementsOfSequence(int step, int seqIndex);
bool HasSeveralSequences(const std::vector<clsMovement*>& movements);
clsMasterBasket* RepresentativeOfSequence(int seqIndex);
bool IsBackwardSequence(const QString& robotPart);
// Robot number `robot` puts baskets on the position that it takes again itself, in some
// treatment: a tank of its own (not where it only hands over, unloads or dips).
bool RobotKeepsBasketsOn(int robot, QChar id);
// As RobotKeepsBasketsOn, leaving out a dip again into the tank the basket has just left: that
// basket was there already and holds the position until it is carried on.
bool RobotBringsBasketsTo(int robot, QChar id);
// Robot number `robot` hands baskets over to the next robot on the position, in some treatment.
bool RobotHandsOverOn(int robot, QChar id);
// Robot number `robot` dips baskets into the position without deposit on their way, in some
// treatment.
bool RobotDipsInto(int robot, QChar id);
// Robot number `robot` visits the position in some treatment the program runs (a treatment the
// make leaves out serves nothing).
bool RobotVisits(int robot, QChar id);
void MakeMovementDescriptions();

// The line position of a stored ID; nullptr when the ID is not a line position.
clsPosition* LinePositionOfId(QChar id);
// The place of the ID in gASSP, from 1; 0 when absent.
int LineIndexOfId(QChar id);
// A loading (unloading) station: marked so by the master baskets, or of that type.
bool IsLoadingPosition(const clsPosition* p);
bool IsUnloadingPosition(const clsPosition* p);

} // namespace orbel
