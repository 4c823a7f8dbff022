#pragma once
// One movement of a robot: the take of a basket at a source position and its put at a
// destination position, with everything that makes it special (FIFO, multiple loading or
// unloading, hand-over between robots, chain, robot liftout, positions passed without
// deposit, the flags of a position the basket comes back to) and the procedure number it
// received. Equal keys mean the same movement: the merge keeps one procedure for them.

#include <QList>
#include <QString>

namespace orbel {

class clsMovement {
public:
    QString Heading;
    QString Movement; // source ID followed by destination ID
    bool TransferTake = false;
    bool TransferPut = false;
    bool FIFOput = false;
    bool FIFOtake = false;
    bool Loading = false;
    bool Unloading = false;
    bool NoDeposit = false;
    bool FromNoDep = false;
    QString RobotLiftout;
    QString DepInRobLift;
    QString FIFOp;
    QString FIFOt;
    QString MultipleU;
    QString MultipleL;
    QString Sequence;
    int MultipleTakes = 0;
    int Index = 0;
    int SeqIndex = 0;
    QList<int> SeqIndexes;
    int Operation = 0;
    QString ChainPut;
    QString ChainTake;
    QList<int> AccCodes;
    bool MaxResidence = false;
    int MaxRes = 0;
    QString Intermediate;
    bool FromMaxRes = false;
    bool Unique = false;
    bool MarkForRemoval = false;
    QList<int> SetFlags;
    QList<int> UnsetFlags;
    QList<int> CheckFlags;

    // The identity of the movement. Its exact spacing (two places without a blank between
    // fields) is kept as it is so that procedure keys, and with them the numbering of
    // programs already delivered, stay the same.
    QString Key() const;

    QChar Source() const { return Movement.isEmpty() ? QChar() : Movement.front(); }
    QChar Destination() const { return Movement.size() < 2 ? QChar() : Movement.at(1); }
};

// Appends value unless the list holds it already (collections keyed "K" + number).
void AddOnce(QList<int>& list, int value);
void AddAllOnce(QList<int>& list, const QList<int>& values);

} // namespace orbel
