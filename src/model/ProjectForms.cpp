/*
 * Chooses between the text and the XML form of a project by the path's extension and leaves the
 * building to the matching writer. Extensions are compared in lower case, so the path's own
 * spelling does not matter.
 */
#include "model/ProjectForms.h"

#include "model/ProjectTextFile.h"
#include "model/ProjectXmlFile.h"
#include "shell/ShellGlobals.h"

#include <QFileInfo>

namespace orbel {

QString LowerExtension(const QString& path) {
    // Only the part after the last point counts: "a.b.QVGX" gives "qvgx".
    return QFileInfo(path).suffix().toLower();
}

bool IsXmlProjectPath(const QString& path) {
    return LowerExtension(path).endsWith(QLatin1Char('x'));
}

bool IsWritableProjectExtension(const QString& path) {
    const QString ext = LowerExtension(path);
    return ext == QLatin1String("qvg") || (ext == QLatin1String("qvgx") && gXmlEnabled);
}

QString BuildProjectForm(bool xml) {
    if (!xml) return GetInstallationString(false);
    return gXmlEnabled ? GetInstallationXML(false) : QString();
}

QString BuildProjectText(const QString& path) {
    const QString ext = LowerExtension(path);
    // The backup extensions are accepted here, although IsWritableProjectExtension refuses them.
    if (ext == QLatin1String("qvg") || ext == QLatin1String("qvgk")) return BuildProjectForm(false);
    if (ext == QLatin1String("qvgx") || ext == QLatin1String("qvgkx")) return BuildProjectForm(true);
    return {};
}

QString XmlNotEnabledText(const QString& path) {
    return QStringLiteral(
               "XML is not enabled!\r\nYou need the file Process.xsd to open files of type qvgx.\r\n") +
           path;
}

} // namespace orbel
