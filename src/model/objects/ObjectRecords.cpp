/*
 * Mirrors the tree's nodes into the "Objects" table and brings their counters back, with the
 * number in the node key tying a row to its node. Rows are written singly or for the whole tree in
 * one walk, removals arrive through a model hook, and counters return after a database is opened.
 * Both writing and loading hold a counted node's hours down to those of the installation, so the
 * installation's own hours have to be current before the other nodes are handled.
 */
#include "model/objects/ObjectRecords.h"

#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsInstallation.h"
#include "platform/Database.h"
#include "platform/Scheduler.h"

#include <QDate>
#include <QDateTime>
#include <vector>

namespace orbel {

namespace {
const QString kNoText = QStringLiteral("Node without text");

// The removal stamp of the tree's objects goes to the logging database.
const bool kHookInstalled = [] {
    // Runs while the constant above is initialized, so no start-up code has to install the hook.
    gModelHooks().markObjectRemoved = [](ModelObject* o) { MarkObjectRemoved(o); };
    return true;
}();

// Without an installation the limit is 0, and the callers then cut any positive hours of a counted
// node to 0.
double InstallationHours() {
    return gInstallation ? gInstallation->Operation() : 0.0;
}
} // namespace

bool IsCountedClass(const QString& c) {
    static const QStringList counted = {QStringLiteral("Module"),       QStringLiteral("Position"),
                                        QStringLiteral("Robot"),        QStringLiteral("Accessory"),
                                        QStringLiteral("Installation"), QStringLiteral("Liquid"),
                                        QStringLiteral("User Object"),  QStringLiteral("Control Panel")};
    return counted.contains(c);
}

// Collects column names and values in two parallel lists, then looks for a row with the node's
// number to choose between insert and update. The k-th value belongs to the k-th field, so a new
// column must be added to both lists.
void WriteObjectRecord(ModelObject* node) {
    Database* db = gBasketsDatabase();
    if (!node || !db) return;
    try {
        const long ix = node->KeyNumber();
        // This renames the node itself, not just its row.
        if (node->Text().isEmpty()) node->SetText(kNoText);
        QStringList fields = {QStringLiteral("\"Name\"")};
        QVariantList values = {node->OwnName()};
        // A top-level node leaves "pix" out, so an update does not touch a parent number already
        // stored.
        if (ModelObject* parent = node->Parent()) {
            fields << QStringLiteral("\"pix\"");
            values << static_cast<qint64>(parent->KeyNumber());
        }
        if (IsCountedClass(node->ClassName())) {
            // The limit is written back to the object first, so the row and the object get the
            // same hours.
            if (node != gInstallation && node->Operation() > InstallationHours())
                node->SetOperation(InstallationHours());
            fields << QStringLiteral("\"BasketCount\"") << QStringLiteral("\"Operation\"");
            values << static_cast<qint64>(node->BasketsCount()) << node->Operation();
        }
        const QVariant rowid = db->Scalar(
            QStringLiteral("SELECT rowid FROM \"Objects\" WHERE \"ix\" = ? LIMIT 1"), {qint64(ix)});
        if (rowid.isNull()) {
            QStringList marks;
            // Runs one step past the fields because "ix" comes first in the insert: with "Name"
            // and "pix" it makes three marks.
            for (int i = 0; i <= fields.size(); ++i)
                marks << QStringLiteral("?");
            db->Exec(QStringLiteral("INSERT INTO \"Objects\" (\"ix\", %1) VALUES (%2)")
                         .arg(fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     QVariantList{qint64(ix)} + values);
        } else {
            QStringList sets;
            for (const QString& f : fields)
                sets << f + QStringLiteral(" = ?");
            db->Exec(QStringLiteral("UPDATE \"Objects\" SET %1 WHERE rowid = ?")
                         .arg(sets.join(QStringLiteral(", "))),
                     values + QVariantList{rowid});
        }
    } catch (const OrbelError&) {
        // The row stays as it was.
    }
}

void WriteObjectRecords() {
    Database* db = gBasketsDatabase();
    if (!db) return;
    try {
        Transaction rows(*db);
        for (ModelObject* top : gNodes().TopLevel()) {
            std::vector<ModelObject*> pending{top};
            while (!pending.empty()) {
                ModelObject* node = pending.back();
                pending.pop_back();
                // Catches its own database errors, so one failed row stops neither the walk nor
                // the commit of the others.
                WriteObjectRecord(node);
                const std::vector<ModelObject*> children = node->Children();
                // Pushed in reverse because the last entry is popped first: for children A, B, C
                // the stack gets C, B, A, and A's whole subtree is written before B.
                pending.insert(pending.end(), children.rbegin(), children.rend());
            }
        }
        rows.Commit();
    } catch (const OrbelError&) {
        // The rows are written again by the next save.
    }
}

void MarkObjectRemoved(ModelObject* node) {
    Database* db = gBasketsDatabase();
    if (gClearingInstallation || !db || !node) return;
    try {
        // Midnight gives a day number without a fraction, so the cast below loses nothing.
        const double today = ToOleDate(QDateTime(CurrentDate(), QTime(0, 0)));
        db->Exec(
            QStringLiteral("UPDATE \"Objects\" SET \"Removed\" = ? WHERE \"ix\" = ? AND \"Removed\" IS NULL"),
            {static_cast<qint64>(today), static_cast<qint64>(node->KeyNumber())});
    } catch (const OrbelError&) {
    }
}

void LoadObjectCounters(bool keepMissing) {
    Database* db = gBasketsDatabase();
    if (!db) return;
    struct RowData {
        qint64 rowid;
        long ix;
        QVariant baskets, hours;
    };
    // Rows are gathered before they are handled, because the loop below deletes and updates rows
    // of the same table the query is reading.
    std::vector<RowData> rows;
    try {
        db->Query(QStringLiteral("SELECT rowid, \"ix\", \"BasketCount\", \"Operation\" FROM \"Objects\" "
                                 "WHERE \"Removed\" IS NULL ORDER BY rowid"),
                  {}, [&](const Statement& s) {
                      rows.push_back({s.Value(0).toLongLong(), static_cast<long>(s.Value(1).toLongLong()),
                                      s.Value(2), s.Value(3)});
                  });
    } catch (const OrbelError&) {
        return;
    }
    for (const RowData& r : rows) {
        // Caught per row, so an error in one row does not keep the later ones from loading.
        try {
            ModelObject* node = gNodes().FindByKey(QString::number(r.ix) + QLatin1Char('K'));
            if (!node) {
                if (keepMissing) continue;
                db->Exec(QStringLiteral("DELETE FROM \"Objects\" WHERE rowid = ?"), {r.rowid});
                continue;
            }
            if (!IsCountedClass(node->ClassName())) continue;
            node->SetBasketsCount(static_cast<std::int32_t>(r.baskets.toLongLong()));
            double hours = r.hours.toDouble();
            // Compares with the hours the installation holds at this moment, so the order by rowid
            // matters: rows that come before the installation's own are measured against its
            // earlier hours.
            if (node != gInstallation && hours > InstallationHours()) {
                hours = InstallationHours();
                db->Exec(QStringLiteral("UPDATE \"Objects\" SET \"Operation\" = ? WHERE rowid = ?"),
                         {hours, r.rowid});
            }
            node->SetOperation(hours);
        } catch (const OrbelError&) {
        }
    }
}

void SaveMaintenancesToDatabase() {
    if (gBasketsDatabase() && gSaveMaintenancesToDatabase) gSaveMaintenancesToDatabase();
}

void LoadMaintenancesFromDatabase() {
    if (gBasketsDatabase() && gLoadMaintenancesFromDatabase) gLoadMaintenancesFromDatabase();
}

} // namespace orbel
