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

} // namespace orbel
