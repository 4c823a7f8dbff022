/*
 * Supplies the type names of the installation's objects and the number-to-name tables for
 * coordinates, interventions, maintenance and alarms. FillEnums assigns the numbered tables, which
 * NameAt can read without a range check by the caller. InitObjectTypes fills gObjectTypes from
 * fixed lists, from the section headers of a units text file and from a robot database. A missing
 * file ends it with an exception, while a database error only leaves the robot list empty.
 */
#include "shell/NameTables.h"

#include "platform/Database.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"

#include <QFileInfo>
#include <cstdio>

namespace orbel {

namespace {
// Splits at every comma, so a name cannot contain one. Spaces around names are trimmed, and an
// empty item would be kept as an empty name.
QStringList SplitList(const char* commaSeparated) {
    QStringList out;
    for (const QString& item : QString::fromUtf8(commaSeparated).split(','))
        out << item.trimmed();
    return out;
}

// Starts with size empty strings and then sets the listed ones, so numbers without a name stay
// empty and later names keep their index. Each index must be below size, because the list does not
// grow here.
QStringList Table(int size, std::initializer_list<std::pair<int, const char*>> names) {
    QStringList t;
    for (int i = 0; i < size; ++i)
        t << QString();
    for (const auto& [index, name] : names)
        t[index] = QString::fromUtf8(name);
    return t;
}
} // namespace

QStringList PositionTypes() {
    return SplitList("Loading, Unloading, Tank, IR Dryer, Hot Air, Blowing, Oven, Chain, Other");
}

QStringList AccessoryTypes() {
    return SplitList(
        "User Accessory, Ultrasound, Infrared, Agitation, Skim Ramp, Spray Ramp, Pump, Electrovalve, Lid, "
        "Internal Lid, Door, Vertical Door before, Vertical Door after, Conveyor Motor, Chain Motor, "
        "External Liftout, Lamp, Activator");
}

QStringList LiquidTypes() {
    return SplitList(
        "City Water, Demineralized Water, Ultrapure Water, Alcaline Detergent, Neutral Detergent, "
        "Acid Detergent, Acid, Dewatering, Organic Solvent, Emulsion of o-w, Dip Coating Varnish, "
        "Corrosion Inhibitor, User Defined Liquid");
}

QStringList ControlPanelTypes() {
    return SplitList("Wall Mounted, Cabinet, Pulpit");
}

// Each table is replaced as a whole, so calling this again does not add duplicates.
void FillEnums() {
    // The size is the highest index plus one: 40 is used, so 41. Indexes 6 to 14, among others,
    // stay empty.
    gCoordinateTypeNames = Table(41, {{0, "Undefined"},
                                      {1, "Center"},
                                      {2, "Unhook Right"},
                                      {3, "Oven Loading X"},
                                      {4, "Oven Unloading X"},
                                      {5, "Unhook Left"},
                                      {15, "Over Position With Basket"},
                                      {16, "Over Position Without Basket"},
                                      {17, "Oven Loading Y"},
                                      {18, "Oven Unloading Y"},
                                      {19, "Rotating Tongs"},
                                      {21, "Spraying"},
                                      {22, "Start Liftout"},
                                      {23, "End Liftout"},
                                      {27, "Slow Down"},
                                      {28, "Low"},
                                      {29, "Ext Liftout End of Cycle"},
                                      {40, "User"}});
    gInterventionTypeNames = Table(10, {{0, "User Defined Intervention"},
                                        {1, "Maintenance"},
                                        {2, "Repair"},
                                        {3, "Change Part"},
                                        {4, "Change Liquid"},
                                        {5, "Top Up Liquid"},
                                        {6, "Backflush Active Carbon"},
                                        {7, "Change Active Carbon"},
                                        {8, "Change Resins"},
                                        {9, "Change Filters"}});
    gMaintenanceKindNames = Table(6, {{0, "No Maintenance"},
                                      {1, "Number of Baskets Handled"},
                                      {2, "Hours in Operation"},
                                      {3, "Calendar Interval"},
                                      {4, "Calendar Date"},
                                      {5, "Weekly Periodicity"}});
    // Indexes 12 to 20 have no name, so NameAt returns an empty string for 12 just as it does for
    // 23, which is past the end.
    gAlarmTypeNames = Table(23, {{0, "Generic"},
                                 {1, "Maintenance Prewarn"},
                                 {2, "Maintenance Due"},
                                 {3, "Exceeding Value"},
                                 {4, "Insufficient Value"},
                                 {5, "No Value"},
                                 {6, "Output"},
                                 {7, "Position"},
                                 {8, "Robot"},
                                 {9, "Max Residence"},
                                 {10, "Min Residence"},
                                 {11, "Unfinished basket"},
                                 {21, "Alarm if active"},
                                 {22, "Alarm if not active"}});
}

QString NameAt(const QStringList& table, int index) {
    return index >= 0 && index < table.size() ? table[index] : QString();
}

// Temperature is always the first kind; the others are the section names after the [Temperature]
// header, in file order. Sections before that header are ignored. Headers must end in "\r\n": with
// bare "\n" line ends only Temperature is returned.
QStringList InstrumentKindsFromBasicUnits(const QString& text) {
    QStringList kinds{QStringLiteral("Temperature")};
    const QString start = QStringLiteral("[Temperature]\r\n");
    qsizetype pos = text.indexOf(start, 0, Qt::CaseInsensitive);
    if (pos < 0) return kinds;
    // Continues after the header so that Temperature is not added twice. For
    // "[Temperature]\r\n[pH]\r\n" the header takes 15 characters, so open is 15, close is 18 and
    // the name is the 2 characters from 16.
    pos += start.size();
    for (;;) {
        const qsizetype open = text.indexOf('[', pos);
        if (open < 0) break;
        const qsizetype close = text.indexOf(QStringLiteral("]\r\n"), open + 1);
        if (close < 0) {
            pos = open + 1; // no header closes after it: look for the next "["
            continue;
        }
        kinds << text.mid(open + 1, close - open - 1);
        // Steps over the three characters of "]\r\n"; in the example above the search resumes at
        // 21, finds no further bracket and ends.
        pos = close + 3;
    }
    return kinds;
}

// The installation's own file takes precedence over the one in the product folder. An empty result
// means neither exists as a file, and callers must test for it.
QString RobotDataPath() {
    const QString inInstall = InstallationPath() + QStringLiteral("/Robot Data.qvb");
    if (QFileInfo(inInstall).isFile()) return inInstall;
    const QString inCodes = ProductFolder() + QStringLiteral("/Codes/Robot Data.qvb");
    return QFileInfo(inCodes).isFile() ? inCodes : QString();
}

// Returns the types in query order and puts their weights in maxWeights, dropping its former
// content. A type that occurs twice appears twice in the list, but the map keeps only the last
// weight.
QStringList ReadRobotTypes(const QString& databasePath, QMap<QString, QString>& maxWeights) {
    QStringList types;
    maxWeights.clear();
    OpenOptions ro;
    ro.readOnly = true;
    try {
        auto db = Database::Open(databasePath, {}, ro);
        auto read = [&](const QString& sql) {
            // Both results are emptied for each attempt, since a query that fails partway may
            // already have delivered rows, which the retry would then duplicate.
            types.clear();
            maxWeights.clear();
            db->Query(sql, {}, [&](const Statement& st) {
                const QString type = st.Value(QStringLiteral("Type")).toString();
                types << type;
                // The column may be absent, as the query selects whatever the table has; the type
                // then gets an empty weight, so every type read has an entry.
                maxWeights.insert(type, st.HasField(QStringLiteral("MaxWeight"))
                                            ? st.Value(QStringLiteral("MaxWeight")).toString()
                                            : QString());
            });
        };
        try {
            read(QStringLiteral("SELECT * FROM [Robot Data] ORDER BY [MaxWeight]"));
        } catch (const DatabaseError&) {
            // Sorting fails if the table has no MaxWeight column, so the rows are read again
            // unsorted. An error here goes to the outer handler.
            read(QStringLiteral("SELECT * FROM [Robot Data]"));
        }
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "robot data: %s\n", e.what());
        // Drops rows read before the error, so the caller gets a complete list or an empty one.
        types.clear();
        maxWeights.clear();
    }
    return types;
}

// The map is cleared first, so after an exception it holds only what was inserted before it:
// nothing if the units file is missing, four entries if the robot data is.
void InitObjectTypes() {
    gObjectTypes.clear();
    const QString units = InstallationPath() + QStringLiteral("/Basic Units.qvi");
    if (!QFileInfo(units).isFile()) throw MissingFileError(units);
    gObjectTypes.insert(QStringLiteral("Instrument"), InstrumentKindsFromBasicUnits(ReadTextFile(units)));
    gObjectTypes.insert(QStringLiteral("Position"), PositionTypes());
    gObjectTypes.insert(QStringLiteral("Accessory"), AccessoryTypes());
    gObjectTypes.insert(QStringLiteral("Liquid"), LiquidTypes());
    const QString robotData = RobotDataPath();
    if (robotData.isEmpty())
        throw MissingFileError(ProductFolder() + QStringLiteral("/Codes/Robot Data.qvb"));
    // This also fills gRobotMaxWeights, keyed by the same type names.
    gObjectTypes.insert(QStringLiteral("Robot"), ReadRobotTypes(robotData, gRobotMaxWeights));
    gObjectTypes.insert(QStringLiteral("Control Panel"), ControlPanelTypes());
}

} // namespace orbel
