#pragma once
// The check of one master basket's sequence against the cleaning line: every robot serves
// at least two positions, consecutive robots meet at one transfer position, no robot's part
// reaches into its neighbour's area, there is one part per robot, and chains are entered at
// their first position. Installed as the master baskets' checkLineSequence hook, so it runs
// for every sequence the user changes and for every master basket before a make.

#include <QString>
#include <QStringList>

namespace orbel {

class clsMasterBasket;

// The chain warnings given so far, each text once, in order; the program file header
// lists them under its remarks and then empties the list.
inline QStringList gSequenceWarnings;

// sequence: the stored sequence; pseudoString: its pseudo string (FIFO groups replaced).
// True when accepted, or when the user chose to go on after a refusal.
bool eCheckLineSequence(const QString& sequence, const QString& pseudoString, clsMasterBasket* masterBasket);

} // namespace orbel
