#include "model/queries/MakeQueries.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"

#include <QDir>
#include <QFileInfo>

namespace orbel {

namespace {
// The first treatment position of the model's sequence: the position after the loading one
// (after a loading group, the first position past its closing bracket). The lids the
// ordinary-lid query leaves out for the same reason are the ones found here.
QString FirstModelPositionId() {
    clsMasterBasket* m = gInstallation ? gInstallation->GetDefaultMasterBasket() : nullptr;
    if (!m) return {};
    const QString s = m->Sequence();
    if (s.startsWith(QLatin1Char('('))) {
        const qsizetype close = s.indexOf(QLatin1Char(')'));
        return close >= 0 ? s.mid(close + 1, 1) : QString();
    }
    return s.mid(1, 1);
}
} // namespace

std::vector<clsAccessory*> GetHotAirLids() {
    std::vector<clsAccessory*> out;
    const QString first = FirstModelPositionId();
    for (clsPosition* p : gLinePositions.Objects()) {
        if (p->Typ() != QLatin1String("Hot Air")) continue;
        if (p->Transfer <= 0 && (first.isEmpty() || p->ID != first)) continue;
        for (const char* t : {"Lid", "Internal Lid"})
            for (clsAccessory* a :
                 ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), p, true, QString::fromLatin1(t)))
                out.push_back(a);
    }
    return out;
}

QString LatestToolFile(const QString& folder, const QString& projectName) {
    if (folder.isEmpty() || projectName.isEmpty()) return {};
    QString best;
    QDateTime bestTime;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.qve"), QStringLiteral("*.QVE")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        if (!f.completeBaseName().contains(projectName, Qt::CaseInsensitive)) continue;
        // A file left empty (a make that failed half-way) is never the one to simulate.
        if (f.size() == 0) continue;
        if (best.isEmpty() || f.lastModified() > bestTime) {
            best = f.absoluteFilePath();
            bestTime = f.lastModified();
        }
    }
    return best;
}

} // namespace orbel
