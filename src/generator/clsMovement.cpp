/*
 * Builds the text by which two movements count as the same, and fills number lists without
 * duplicates.
 */
#include "generator/clsMovement.h"

#include <QStringList>

namespace orbel {

namespace {
QString Bit(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}
// The list {3, 12} gives "3 12"; an empty list gives an empty text.
QString Numbers(const QList<int>& list) {
    QStringList parts;
    for (int n : list)
        parts << QString::number(n);
    return parts.join(QLatin1Char(' '));
}
} // namespace

QString clsMovement::Key() const {
    const QString sp = QStringLiteral(" ");
    // Fields left out of the key, such as NoDeposit, Sequence and MaxRes, do not tell movements
    // apart: two that differ only there share a key.
    return Movement + sp + Bit(TransferTake) + sp + Bit(TransferPut) + sp + FIFOp + sp + FIFOt + sp +
           MultipleL + sp + MultipleU + ChainPut + sp + ChainTake + Intermediate + sp + RobotLiftout + sp +
           QStringLiteral("All Codes") + QStringLiteral("   ") + Bit(Unique) + sp + Bit(Loading) + sp +
           Bit(Unloading) + sp + DepInRobLift + sp + Bit(FromMaxRes) + Numbers(SetFlags) +
           Numbers(UnsetFlags) + Numbers(CheckFlags);
}

void AddOnce(QList<int>& list, int value) {
    if (!list.contains(value)) list << value;
}

void AddAllOnce(QList<int>& list, const QList<int>& values) {
    for (int v : values)
        AddOnce(list, v);
}

} // namespace orbel
