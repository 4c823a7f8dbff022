#include "model/files/ProjectForms.h"

#include "model/files/ProjectTextFile.h"
#include "model/files/ProjectXmlFile.h"
#include "model/objects/ObjectRecords.h"
#include "platform/LineBreak.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace orbel {

QString LowerExtension(const QString& path) {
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
    if (ext == QLatin1String("qvg") || ext == QLatin1String("qvgk")) return BuildProjectForm(false);
    if (ext == QLatin1String("qvgx") || ext == QLatin1String("qvgkx")) return BuildProjectForm(true);
    return {};
}

namespace {

// The lines of a project text with the values that change from save to save set aside.
QStringList ComparableText(const QString& text) {
    static const QString kVersion = QStringLiteral("[Orbel Project Version] = ");
    QStringList lines = text.split(kCrLf);
    for (QString& line : lines)
        for (const QString& label : {SettingLabel::kSavedUsingLanguage, kVersion})
            if (line.startsWith(label)) line.truncate(label.size());
    return lines;
}

// The lines of a project XML text with the values that change from save to save set aside.
QStringList ComparableXml(const QString& text) {
    static const QRegularExpression screen(QStringLiteral(" Screen\\.[A-Za-z]+=\"[^\"]*\""));
    QStringList out;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("<Root ")) || line.startsWith(QLatin1String("<FileStatus ")))
            continue;
        out << (line.contains(QLatin1String(" Screen.")) ? QString(line).remove(screen) : line);
    }
    return out;
}

// What this program knows of a project file is kept in the per-user store, a digest of the
// bytes under the file's path, written as the file is: a start after a crash or a kill still
// knows what the run before it wrote, which memory alone would lose with the process.
const QString kKnownFiles = QStringLiteral("Project Files");

QString KnownKey(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

QString Digest(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool ReadBytes(const QString& path, QByteArray* bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    *bytes = f.readAll();
    return true;
}
} // namespace

QString TwinProjectPath(const QString& path) {
    const QString ext = LowerExtension(path);
    if (ext == QLatin1String("qvg")) return path + QLatin1Char('x');
    if (ext == QLatin1String("qvgx")) return path.chopped(1);
    return {};
}

bool FileHoldsOpenProject(const QString& path) {
    QByteArray bytes;
    if (!ReadBytes(path, &bytes)) return false;
    if (IsXmlProjectPath(path))
        return gXmlEnabled &&
               ComparableXml(QString::fromUtf8(bytes)) == ComparableXml(GetInstallationXML(false));
    // The text without its trailer, which the builder leaves out.
    const QString text = DecodeCp1252(bytes);
    const qsizetype trailer = text.lastIndexOf(kCrLf);
    return trailer >= 0 && ComparableText(text.left(trailer)) == ComparableText(GetInstallationString(false));
}

void RememberProjectFileContent(const QString& path, const QByteArray& bytes) {
    SaveSetting(kKnownFiles, KnownKey(path), Digest(bytes));
}

void RememberProjectFile(const QString& path) {
    QByteArray bytes;
    if (ReadBytes(path, &bytes)) RememberProjectFileContent(path, bytes);
}

bool HoldsRememberedContent(const QString& path) {
    const QString known = GetSetting(kKnownFiles, KnownKey(path));
    QByteArray bytes;
    return !known.isEmpty() && ReadBytes(path, &bytes) && Digest(bytes) == known;
}

QString XmlNotEnabledText(const QString& path) {
    return QStringLiteral(
               "XML is not enabled!\r\nYou need the file Process.xsd to open files of type qvgx.\r\n") +
           path;
}

void LoadRecordsFromDatabase(bool keepMissing) {
    // Compared in the form the closing compares (the project file's own form).
    const bool asSaved = !gProjectFile.isEmpty() && gSavedProjectText == BuildProjectText(gProjectFile);
    const bool asBackedUp = gBackupProjectText == gSavedProjectText;
    LoadObjectCounters(keepMissing);
    LoadMaintenancesFromDatabase();
    if (!asSaved) return;
    gSavedProjectText = BuildProjectText(gProjectFile);
    if (asBackedUp) gBackupProjectText = gSavedProjectText;
}

} // namespace orbel
