#pragma once
// What the line order and the master baskets' sequences tell about the positions: where a
// basket passes from one robot to the next (transfer positions), the stretch two robots share
// (interference), the runs of chain positions and the ovens. Plain functions over the line's
// IDs in line order; the installation applies the results to its positions.

#include <QList>
#include <QString>
#include <QStringList>

namespace orbel {

// Flags of one line position derived from the sequences.
struct TransferFlags {
    int transfer = 0; // robot that deposits here for the next robot; 0 for none
    int icp = 0;      // robot r when the position lies in r's stretch between transfers
    bool interference = false;
    int unhookLeft = 0; // unloading: the last robot; transfer: its transfer robot
    bool operator==(const TransferFlags&) const = default;
};

struct LineForTransfers {
    QString ids;             // the positions' IDs in line order (gASSP)
    QList<bool> unloading;   // per position, in the same order
    int robots = 0;          // robots numbered 1..robots
    QStringList sequences;   // the master baskets' sequences (templates left out)
    bool wideRobots = false; // robots wider than one position: neighbours interfere too
};

// One entry per position of line.ids.
QList<TransferFlags> ComputeTransferFlags(const LineForTransfers& line);

struct ChainsAndOvens {
    QStringList chains; // each the IDs of one run of "Chain" positions, in line order
    QStringList ovens;  // the IDs of the "Oven" positions, in line order
};
// types[k] is the type of the position ids[k]. An oven inside a run of chains does not end it.
ChainsAndOvens IdentifyChains(const QString& ids, const QStringList& types);

// The first chain that contains the ID and its number from 1; an empty text and *number
// unchanged when none does.
QString ChainOfPosition(const QString& id, const QStringList& chains, int* number);

// The line's denominations in line order, then " + " per robot type in order of first
// appearance, with "n x " when several robots share it: "CTTTJES + 2 x TQ52".
QString DenominationString(const QString& denominations, const QStringList& robotTypes);

} // namespace orbel
