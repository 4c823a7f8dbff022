#pragma once
// The two forms of a project file seen from the file commands: the text form (".qvg", its
// backups ".qvgk") and the XML form (".qvgx", ".qvgkx"). The XML form's reader and writer
// install themselves in gXmlProjectForm; until they do, the XML form is not available and
// its callers behave as without XML support.

#include <QString>
#include <functional>

namespace orbel {

struct XmlProjectForm {
    std::function<bool(const QString& path)> load;                    // LoadEquipmentXML
    std::function<bool(bool saveAsNew, bool lock, bool newRev)> save; // SaveEquipmentXML
    std::function<QString()> build;                                   // GetInstallationXML
};
XmlProjectForm& gXmlProjectForm();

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
