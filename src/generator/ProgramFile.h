#pragma once
// The program file: one text file holding, for every robot, the configuration of its
// programming unit and its program, then the external liftouts' blocks and programs, then
// the destinations table. Written whole in Windows-1252.

#include <QString>

namespace orbel {

class clsAccessory;
class clsRobot;
class ModelObject;

// -1 when written without error, 0 otherwise.
int WriteAutomaticProgram(const QString& path);
// The keyed header fields, from "General Info = " to "ConfigFlags = " and a blank line.
QString MakeProgramHeader(int robots, int liftouts);
// The "General Info" text (lines separated by CR alone).
QString MakeGeneralInfo(int robots, int liftouts);
// A unit block "[...]" of a robot, or of an external liftout (number: its place from 1).
QString MakeProgrammerBlock(const clsRobot* robot, const clsAccessory* liftout = nullptr, int liftoutNumber = 0);
// The blocks and programs of every external liftout of gMakeLiftouts that has a position.
QString MakeLiftoutPrograms();
// The installation's tree as indented text, appended to text.
void MakeInstallationStructure(const ModelObject* node, int depth, QString& text);
// A section list: per number with a description, two digits, description, STX.
QString SectionList(const QString& section, const clsRobot* robot, int from = 1);
// The coordinate types of the robot: X entries, Chr(3), Y entries.
QString CoordinateTypesList(const clsRobot* robot);

} // namespace orbel
