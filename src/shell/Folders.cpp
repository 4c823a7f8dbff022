#include "shell/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orbel {

namespace {
QString overridePath;

QString ProgramFolder() {
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) dir = QDir::currentPath();
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}
} // namespace

bool ProgramFolderIsSource() { return ProgramFolder().contains(QStringLiteral("source"), Qt::CaseInsensitive); }

QString InstallationPath() {
    if (!overridePath.isEmpty()) return overridePath;
    QString dir = ProgramFolder();
    if (ProgramFolderIsSource()) dir = QFileInfo(dir).absolutePath();
    return dir;
}

QString ProductFolder() { return QFileInfo(InstallationPath()).absolutePath(); }

QString InstallationsFolder() { return ProductFolder() + QStringLiteral("/Installations"); }

QString ProgramFilePath() { return QCoreApplication::applicationFilePath(); }

void SetInstallationPathForTests(const QString& installationFolder) {
    overridePath = QDir::cleanPath(installationFolder);
}

} // namespace orbel
