#pragma once
// The two forms of a project file seen from the file commands: the text form (".qvg", its
// backups ".qvgk") and the XML form (".qvgx", ".qvgkx"), the latter only with XML support
// (gXmlEnabled: "Process.xsd" loaded at start).

#include <QString>

namespace orbel {

// The extension of a path in lower case, without the point.
QString LowerExtension(const QString& path);
// An XML project or XML backup: the extension ends in "x".
bool IsXmlProjectPath(const QString& path);
// A project file the commands may write: "qvg", or "qvgx" with XML support.
bool IsWritableProjectExtension(const QString& path);

// The project as text, without database rows, in the form the path's extension names:
// "qvg"/"qvgk" the text form, "qvgx"/"qvgkx" the XML form (empty without XML support),
// any other extension an empty text.
QString BuildProjectText(const QString& path);
// The text form, or the XML form (empty without XML support).
QString BuildProjectForm(bool xml);

// The untranslated message of an XML file without XML support.
QString XmlNotEnabledText(const QString& path);

// The other form of a project file beside it, which every save with XML support writes too:
// "Plant.qvg" and "Plant.qvgx" name each other. Empty for every other extension.
QString TwinProjectPath(const QString& path);
// The file holds the open project as this program writes it in that file's form (XML support
// needed for the XML form). Set aside is what changes from save to save without the project
// changing: a text file's trailer, the language and program version it was saved with; an XML
// file's status element, schema location and screen size.
bool FileHoldsOpenProject(const QString& path);

// The project files whose content this program knows: what it wrote there, or found there
// holding the project it opened, in this run or an earlier one (kept in the per-user store, so
// that a start after a crash still knows them). A save replaces a file beside the project only
// when it still holds what is known of it; anything else was put there by someone else and is
// kept first.
void RememberProjectFileContent(const QString& path, const QByteArray& bytes);
// Remembers what the file holds now.
void RememberProjectFile(const QString& path);
// The file holds what is remembered of it (false for a file never remembered).
bool HoldsRememberedContent(const QString& path);

// What an opening takes from the project's database: the object counters
// (LoadObjectCounters, model/objects/ObjectRecords.h) and the maintenances. They are the database's
// record of the line, not an edit: a project as saved before stays as saved (no "Save
// Changes?" at its closing), compared in the project file's own form.
void LoadRecordsFromDatabase(bool keepMissing = false);

} // namespace orbel
