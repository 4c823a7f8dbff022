#pragma once
// The rows of the visits window for one stored basket: every visit with its residence against
// the allowed times, the instrument values against the process limits, the accessories'
// activation times, the visit messages and the basket's alarms. Plain rows, so the window only
// shows them.

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace orbel {

class Database;

// Columns of the visits list, in their default order.
enum VisitsColumn {
    vcPosition,
    vcResidence,
    vcMinRes,
    vcMaxRes,
    vcInstrument,
    vcUnit,
    vcAverage,
    vcMin,
    vcMax,
    vcMinProcess,
    vcMaxProcess,
    vcAccessory,
    vcActivation,
    vcExtLiftPrg,
    vcColumnCount
};
// The untranslated captions (the columns' keys).
const QStringList& VisitsColumnKeys();

struct VisitsRow {
    QStringList cells = QStringList(vcColumnCount, QString());
    QSet<int> red; // columns shown in red
    bool bold = false;
    int tag = -1; // the visit's line index (Post) for visit rows
    QString icon; // the tree node's image key, when it has one
};

// Fills the rows for the basket whose Baskets.Counter is counter; nothing for counter 0 (the
// caller says so). Failing queries leave their cells empty.
std::vector<VisitsRow> LoadVisitRows(Database& db, qint64 counter);

} // namespace orbel
