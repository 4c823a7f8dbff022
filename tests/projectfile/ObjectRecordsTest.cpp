/*
 * Checks that the rows of the "Objects" table follow the tree of nodes through saving, removing,
 * clearing and loading. The fixture attaches the database code, builds the sample line and saves
 * it twice, so its tests start with a filled table. They then change the model or the rows and
 * compare one side with the other by node key. The tree, the project path and the open database
 * are globals, so each test ends by clearing the installation. The last test takes the same path
 * through the program's project opener.
 */
#include "SampleLine.h"
#include "app/FileCommands.h"
#include "support/TestProduct.h"

#include "app/TextProjectOpener.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPosition.h"
#include "platform/Database.h"
#include "records/ProjectDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

class ObjectRecords : public ::testing::Test {
protected:
    void SetUp() override {
        AttachProjectDatabase(); // as the program's wiring does
        test::BuildSampleLine();
        gProjectFile = product.Path(QStringLiteral("Records.qvg"));
        // Save As makes the project's database; the next save writes the rows.
        ASSERT_TRUE(SaveEquipment(true, false));
        // A fatal failure in SetUp() makes googletest skip the test body, so the tests use the
        // database pointer without checking it again.
        ASSERT_NE(gBasketsDatabase(), nullptr);
        ASSERT_TRUE(SaveEquipment(false, false));
    }
    void TearDown() override { ClearInstallation(); }
    // The column name goes into the SQL text because a placeholder can stand for a value but not
    // for an identifier; the key is bound. Tests recognise a column without a value by isNull().
    QVariant Field(const QString& field, long ix) {
        return gBasketsDatabase()->Scalar(
            QStringLiteral("SELECT \"%1\" FROM \"Objects\" WHERE \"ix\" = ?").arg(field), {qint64(ix)});
    }
    qint64 Rows() {
        return gBasketsDatabase()->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Objects\"")).toLongLong();
    }
    test::TestProduct product;
};

} // namespace

TEST_F(ObjectRecords, SavingWritesOneRowPerNodeWithItsParentAndCounters) {
    EXPECT_EQ(Rows(), gNodes().Count());
    clsPosition* pos = gLinePositions.Objects()[1];
    EXPECT_EQ(Field(QStringLiteral("Name"), pos->KeyNumber()).toString(), pos->Text());
    EXPECT_EQ(Field(QStringLiteral("pix"), pos->KeyNumber()).toLongLong(), pos->Parent()->KeyNumber());
    // The root has no parent, and its row says so with a null, not with 0.
    EXPECT_TRUE(Field(QStringLiteral("pix"), gInstallation->KeyNumber()).isNull());
    EXPECT_TRUE(Field(QStringLiteral("Removed"), pos->KeyNumber()).isNull());
    // Saving again updates the rows instead of adding more.
    pos->SetBasketsCount(17);
    // An empty text does not stay empty: the node then reports a placeholder, and the row gets the
    // same string.
    pos->SetText(QString());
    ASSERT_TRUE(SaveEquipment(false, false));
    EXPECT_EQ(Rows(), gNodes().Count());
    EXPECT_EQ(Field(QStringLiteral("BasketCount"), pos->KeyNumber()).toLongLong(), 17);
    EXPECT_EQ(pos->Text(), QStringLiteral("Node without text"));
    EXPECT_EQ(Field(QStringLiteral("Name"), pos->KeyNumber()).toString(),
              QStringLiteral("Node without text"));
}

TEST_F(ObjectRecords, RemovalKeepsTheFirstDateAndClearingStampsNothing) {
    clsPosition* first = gLinePositions.Objects()[1];
    clsPosition* second = gLinePositions.Objects()[2];
    const long a = first->KeyNumber(), b = second->KeyNumber();
    // The first position gets an old date before it is removed, the second has none. Removal has
    // to leave 40000 alone in one row and write today's day number in the other.
    gBasketsDatabase()->Exec(QStringLiteral("UPDATE \"Objects\" SET \"Removed\" = 40000 WHERE \"ix\" = ?"),
                             {qint64(a)});
    first->Remove();
    second->Remove();
    EXPECT_EQ(Field(QStringLiteral("Removed"), a).toLongLong(), 40000);
    // Midnight has no fraction of a day, so the date converts to a whole day number that can be
    // compared exactly.
    const qint64 today = static_cast<qint64>(ToOleDate(QDateTime(CurrentDate(), QTime(0, 0))));
    EXPECT_EQ(Field(QStringLiteral("Removed"), b).toLongLong(), today);
    const long line = gCleaningLine->KeyNumber();
    Database* db = gBasketsDatabase();
    // Clearing closes the database first and stamps nothing; reopen to look.
    ClearInstallation();
    EXPECT_EQ(gBasketsDatabase(), nullptr);
    (void)db;
    // The path is built again from the file name because ClearInstallation() has emptied
    // gProjectFile.
    ASSERT_TRUE(OpenBasketsDatabase(ProjectDatabasePath(product.Path(QStringLiteral("Records.qvg")))));
    EXPECT_TRUE(Field(QStringLiteral("Removed"), line).isNull());
}

TEST_F(ObjectRecords, OpeningDeletesRowsOfMissingNodesAndCapsHours) {
    Database* db = gBasketsDatabase();
    // Neither key belongs to a node. Row 9999 has no removal date and is deleted on loading; row
    // 9998 has one and is kept as the record of a removed object.
    db->Exec(QStringLiteral("INSERT INTO \"Objects\" (\"ix\", \"Name\") VALUES (9999, 'gone')"));
    db->Exec(QStringLiteral(
        "INSERT INTO \"Objects\" (\"ix\", \"Name\", \"Removed\") VALUES (9998, 'removed', 40000)"));
    clsPosition* pos = gLinePositions.Objects()[3];
    db->Exec(
        QStringLiteral("UPDATE \"Objects\" SET \"Operation\" = 1e9, \"BasketCount\" = 5 WHERE \"ix\" = ?"),
        {qint64(pos->KeyNumber())});
    LoadObjectCounters();
    EXPECT_EQ(db->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Objects\" WHERE \"ix\" = 9999")).toLongLong(),
              0);
    EXPECT_EQ(db->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Objects\" WHERE \"ix\" = 9998")).toLongLong(),
              1);
    EXPECT_EQ(pos->BasketsCount(), 5);
    EXPECT_LT(pos->Operation(), 1.0); // the installation's hours, not the row's
    // The capped hours are also written back, so the row no longer holds 1e9.
    EXPECT_LT(Field(QStringLiteral("Operation"), pos->KeyNumber()).toDouble(), 1e9);
}

TEST_F(ObjectRecords, NothingHappensWithoutTheDatabase) {
    CloseBasketsDatabase();
    clsPosition* pos = gLinePositions.Objects()[1];
    WriteObjectRecord(pos);
    MarkObjectRemoved(pos);
    LoadObjectCounters();
    // The project text is saved even when no database is open.
    EXPECT_TRUE(SaveEquipment(false, false));
}

// The program's loader: the sample opens with its database, the counters come back, and
// the saved text equals a fresh build (no unsaved changes right after opening).
TEST(TextProjectOpener, OpensTheProjectWithItsDatabase) {
    test::TestProduct product;
    AttachProjectDatabase();
    test::BuildSampleLine();
    const QString path = product.Path(QStringLiteral("Opened.qvg"));
    gProjectFile = path;
    ASSERT_TRUE(SaveEquipment(true, false));
    gLinePositions.Objects()[1]->SetBasketsCount(23);
    const long key = gLinePositions.Objects()[1]->KeyNumber();
    // The first save made the database; this one writes the row with the count of 23.
    ASSERT_TRUE(SaveEquipment(false, false));
    ClearInstallation();

    ASSERT_NE(gProjectOpener(), nullptr);
    gProjectOpener()->OpenFile(path);
    EXPECT_EQ(gProjectFile, path);
    ASSERT_NE(gBasketsDatabase(), nullptr);
    // A node's text key is its number followed by K, so number 12 is looked up as "12K".
    EXPECT_EQ(gNodes().FindByKey(QString::number(key) + QLatin1Char('K'))->BasketsCount(), 23);
    EXPECT_EQ(gSavedProjectText, GetInstallationString(false));
    ClearInstallation();
}
