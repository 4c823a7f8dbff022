#pragma once
// The grip kinds a robot model allows, from the table "Robot Data" of the robot data
// database ("Robot Data.qvb", field "Grip": names separated by ","), with a built-in
// choice by model when the database has no row for the model. The database is reached
// through a small source interface so that the model does not depend on how it is
// opened; the program installs the database source, tests a fake.

#include <QString>
#include <QStringList>
#include <optional>

namespace orbel {

class RobotGripSource {
public:
    virtual ~RobotGripSource() = default;
    // The "Grip" field of the model's row; nullopt when there is no row or the query fails.
    virtual std::optional<QString> GripField(const QString& model) = 0;
};

// nullptr restores the default source (the robot data database of the installation).
void SetRobotGripSource(RobotGripSource* source);

// The grip kinds of the model: the database's names, each trimmed, else the built-in choice.
QStringList GripsOfRobotType(const QString& model);
// The built-in choice by model.
QStringList BuiltInGrips(const QString& model);

} // namespace orbel
