/*
 * Checks the name tables the shell looks up by number or by object kind: fixed numbered lists,
 * instrument kinds parsed from text, and object types read from a product's files. The tables are
 * globals, so FillEnums has to run before the numbered ones are read, and InitObjectTypes before
 * gObjectTypes and gRobotMaxWeights. The file-based tests build a TestProduct and move or delete
 * its files to reach the fallback and the errors.
 */
#include "shell/NameTables.h"
#include "platform/Database.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace orbel;

TEST(NameTables, NumberedTables) {
    FillEnums();
    EXPECT_EQ(gCoordinateTypeNames.size(), 41);
    EXPECT_EQ(gInterventionTypeNames.size(), 10);
    EXPECT_EQ(gMaintenanceKindNames.size(), 6);
    EXPECT_EQ(gAlarmTypeNames.size(), 23);
    // An index outside the table gives an empty name instead of failing: gAlarmTypeNames has 23
    // entries, so 22 is the last, and both 23 and -1 lie outside. Indexes 6 and 15 are inside
    // their tables, where the entry itself is empty.
    struct Case {
        const QStringList& table;
        int index;
        const char* name;
    } cases[] = {{gCoordinateTypeNames, 0, "Undefined"},
                 {gCoordinateTypeNames, 6, ""},
                 {gCoordinateTypeNames, 29, "Ext Liftout End of Cycle"},
                 {gCoordinateTypeNames, 40, "User"},
                 {gInterventionTypeNames, 9, "Change Filters"},
                 {gMaintenanceKindNames, 5, "Weekly Periodicity"},
                 {gAlarmTypeNames, 11, "Unfinished basket"},
                 {gAlarmTypeNames, 15, ""},
                 {gAlarmTypeNames, 22, "Alarm if not active"},
                 {gAlarmTypeNames, 23, ""},
                 {gAlarmTypeNames, -1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(NameAt(c.table, c.index), c.name) << c.index;
}

// Temperature heads the result even without a section of its own, and further kinds come from
// headers after [Temperature]. In the last case [Pressure] stands before it and is dropped, while
// [Level] follows and is kept. A lower-case [temperature] is found too, but the kind keeps its
// capital.
TEST(NameTables, InstrumentKindsFromBasicUnits) {
    struct Case {
        // The literal with Bar is split after \x1b because the next letters, b and a, are hex
        // digits and would be read as part of the escape.
        const char* text;
        QStringList kinds;
    } cases[] = {
        {"", {"Temperature"}},
        {"[Pressure]\r\nBar\x1b"
         "bar\r\n",
         {"Temperature"}}, // no "[Temperature]" section
        {"[temperature]\r\nKelvin\x1bK\r\n[pH]\r\npH\x1bpH\r\n[Flow]\r\n", {"Temperature", "pH", "Flow"}},
        {"[Temperature]\r\n[Level]", {"Temperature"}}, // a header without its line end is no section
        {"[Pressure]\r\n[Temperature]\r\n[Level]\r\n", {"Temperature", "Level"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstrumentKindsFromBasicUnits(QString::fromLatin1(c.text)), c.kinds) << c.text;
}

TEST(NameTables, ObjectTypesFromTheProduct) {
    test::TestProduct product;
    InitObjectTypes();
    EXPECT_EQ(gObjectTypes.keys(),
              (QStringList{"Accessory", "Control Panel", "Instrument", "Liquid", "Position", "Robot"}));
    EXPECT_EQ(gObjectTypes["Position"].first(), "Loading");
    EXPECT_EQ(gObjectTypes["Position"].size(), 9);
    EXPECT_EQ(gObjectTypes["Accessory"].size(), 18);
    EXPECT_EQ(gObjectTypes["Accessory"].last(), "Activator");
    EXPECT_EQ(gObjectTypes["Liquid"].size(), 13);
    EXPECT_EQ(gObjectTypes["Liquid"][9], "Emulsion of o-w");
    EXPECT_EQ(gObjectTypes["Control Panel"], (QStringList{"Wall Mounted", "Cabinet", "Pulpit"}));
    const QStringList instruments = gObjectTypes["Instrument"];
    EXPECT_EQ(instruments.first(), "Temperature");
    EXPECT_TRUE(instruments.contains("Conductivity"));
    // The kind placed first must not be added again by its own section.
    EXPECT_EQ(instruments.count("Temperature"), 1);

    // Robot types ordered by their maximum weight, each with its weight as text.
    const QStringList robots = gObjectTypes["Robot"];
    for (const char* t : {"TQ52", "TQ52S", "LM30CJ", "LM30KQ", "LM50Q"})
        EXPECT_TRUE(robots.contains(t)) << t;
    // Weights are text, so they are compared as numbers; as text "1000" would sort before "250".
    // Equal weights may follow each other.
    double last = 0;
    for (const QString& t : robots) {
        EXPECT_GE(gRobotMaxWeights[t].toDouble(), last) << t.toStdString();
        last = gRobotMaxWeights[t].toDouble();
    }
    EXPECT_EQ(gRobotMaxWeights["LM50Q"], "250");
}

TEST(NameTables, RobotDataPlacesAndMissingFiles) {
    test::TestProduct product;
    const QString inInstall = product.Path("Orbel Project/Robot Data.qvb");
    const QString inCodes = product.Path("Codes/Robot Data.qvb");
    ASSERT_TRUE(QFile::rename(inInstall, inCodes));
    EXPECT_EQ(RobotDataPath(), inCodes);
    InitObjectTypes();
    EXPECT_FALSE(gObjectTypes["Robot"].isEmpty());

    // With the file in neither place, the error has to name the Codes path. The try block is used
    // because EXPECT_THROW alone would not show which path the exception carries.
    QFile::remove(inCodes);
    try {
        InitObjectTypes();
        FAIL() << "no robot data accepted";
    } catch (const MissingFileError& e) {
        EXPECT_EQ(e.Path(), inCodes);
    }
    QFile::remove(product.Path("Orbel Project/Basic Units.qvi"));
    EXPECT_THROW(InitObjectTypes(), MissingFileError);

    // A table without "MaxWeight" still gives the types, in table order; no rows, no types.
    const QString db = product.Path("other.qvb");
    {
        // The inner block ends this use of the database before ReadRobotTypes opens the same file.
        OpenOptions o;
        o.create = true;
        auto d = Database::Open(db, {}, o);
        d->Exec("CREATE TABLE [Robot Data] (Type TEXT)");
        d->Exec("INSERT INTO [Robot Data] VALUES ('Z1'), ('A1')");
    }
    QMap<QString, QString> weights;
    EXPECT_EQ(ReadRobotTypes(db, weights), (QStringList{"Z1", "A1"}));
    {
        auto d = Database::Open(db, {});
        d->Exec("DELETE FROM [Robot Data]");
    }
    EXPECT_TRUE(ReadRobotTypes(db, weights).isEmpty());
    // A missing file gives an empty list here, whereas InitObjectTypes throws.
    EXPECT_TRUE(ReadRobotTypes(product.Path("none.qvb"), weights).isEmpty());
}
