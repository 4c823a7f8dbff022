#pragma once
// The project XML file (.qvgx): the XML twin of the project text file, one element tree
// validated against "Process.xsd" of the installation folder.
//
// Document: <Root> (with xmlns:xsi and, when the schema exists, xsi:noNamespaceSchemaLocation)
// holding, in this order, "FileStatus", "Settings" ("AutomaticProgram", "Graphics",
// "LoggerSimulation"), the installation tree from "Installation" (one element per node,
// named after its class with "_" for blanks, children in tree order), "Connections",
// "ResponseObjects" and "Coordinates". The output form is that of XmlDocumentServices.h
// (UTF-8, two blanks of indentation per level, attributes in the order written).
//
// Decisions of this format:
// - The text of a build is made in memory; no temporary file is written.
// - Every attribute is optional on reading; a missing one leaves what clearing the
//   installation set, unless the writer leaves it out for a known value (a position's
//   default left out is 0, a per-code value left out is the position's default, a control
//   style left out is 0).
// - Numbers are written with a point; readers take a comma too.
//
// What the XML form does not hold (kept by the text form only): the DPU inputs, the
// instrument registrations, the default cell associations, the coordinate bases, the wires
// from outputs to inputs, the Index and Needed of coordinates, a coordinate's spacer, the control panel's type and a hidden panel, the spacer's type and
// image, the liquid's image and visibility, the user object's and accessory's basket counts,
// the robot's Wide, saved inputs and cells, the master basket's "Special" mark, the activator's
// reader key, the configured I/O counts and flags (the IO modules read and the programmer
// version chosen give them again); the port provider is always stored as 1.

#include "shell/ShellGlobals.h"

#include <QString>

struct _xmlNode;

namespace orbel {

class ModelObject;

// Builds the document in gXmlDocument and returns its text; empty when the tree has no node.
// With writeObjectRecords every object's row in the logging database is written on the way;
// locked is the value of "Locked" in "FileStatus".
QString GetInstallationXML(bool writeObjectRecords, bool locked = false);
// Appends the node's element under parent (the class's MakeDataXML) and, below it, its
// subtree. A class without an element of its own writes the common attributes ("ID",
// "Type", "Text", "Description") and its "Control".
void MakeTreeDataXML(ModelObject* node, _xmlNode* parent, bool writeObjectRecords);

// Writes the XML file of the open project (gProjectFile with "x" appended unless its
// extension ends with "x"); true when written. Save: none set; Lock: lock; New Revision:
// newRevision; Save As: saveAsNew (also makes the project's logging database).
bool SaveEquipmentXML(bool saveAsNew, bool lock, bool newRevision);

// Reads a project XML file and makes it the installation; true when it was loaded. The
// document is checked against "Process.xsd"; a violation is reported and loading goes on.
bool LoadEquipmentXML(const QString& path);
// Creates the object of one element and, recursively, of its child elements below parent
// (nullptr: a new top-level node). Elements that are no class are passed over with their
// subtree.
void ReadTreeDataXML(ModelObject* parent, _xmlNode* element);

// The lock marker of an XML project file.
inline const QString kXmlLockedMarker = QStringLiteral("Locked=\"1\"");

} // namespace orbel
