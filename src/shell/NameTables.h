#pragma once
// Fixed vocabularies made once at start: the type lists of the object kinds, keyed by
// class name (a new object takes the list as its types and the first as its default), and
// the numbered name tables stored by number in project files and logging databases. Names
// are English; they are translated only when shown.

#include "platform/ErrorGuard.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace orbel {

// Class name -> its types in order ("Instrument", "Position", "Accessory", "Liquid",
// "Robot", "Control Panel").
inline QMap<QString, QStringList> gObjectTypes;
// Robot type -> its maximum weight, both as text.
inline QMap<QString, QString> gRobotMaxWeights;

// Numbered tables; an index without a name holds an empty text.
inline QStringList gCoordinateTypeNames;   // 0 to 40
inline QStringList gInterventionTypeNames; // 0 to 9
inline QStringList gMaintenanceKindNames;  // 0 to 5
inline QStringList gAlarmTypeNames;        // 0 to 22

// Fills the four numbered tables anew.
void FillEnums();
// The name at an index of a table, empty outside it.
QString NameAt(const QStringList& table, int index);

// A start-up file that must exist and does not.
class MissingFileError : public OrbelError {
public:
    explicit MissingFileError(const QString& path)
        : OrbelError(QStringLiteral("Could not find file ") + path), path_(path) {}
    const QString& Path() const { return path_; }

private:
    QString path_;
};

// The instrument kinds: "Temperature", then the section names of a basic units text that
// follow its "[Temperature]" section, in file order.
QStringList InstrumentKindsFromBasicUnits(const QString& text);

// "Robot Data.qvb" in the installation folder, else in the product folder's "Codes"
// folder; empty when in neither.
QString RobotDataPath();
// The robot types of a robot data database ordered by their maximum weight (table order
// when the table has no "MaxWeight"), filling `maxWeights`. Empty when the table cannot
// be read.
QStringList ReadRobotTypes(const QString& databasePath, QMap<QString, QString>& maxWeights);

// Makes gObjectTypes and gRobotMaxWeights from "Basic Units.qvi" and the robot data
// database. Throws MissingFileError (with the path to report) when either is missing.
void InitObjectTypes();

// The fixed type lists, in order.
QStringList PositionTypes();
QStringList AccessoryTypes();
QStringList LiquidTypes();
QStringList ControlPanelTypes();

} // namespace orbel
