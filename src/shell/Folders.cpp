/*
 * Derives the installation, product and program file paths from the folder of the running
 * executable, unless a non-empty override takes its place. ProductFolder and InstallationsFolder
 * build on InstallationPath, so the override moves them too.
 */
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
    return dir;
}

bool NamesSource(const QString& path) {
    return path.contains(QStringLiteral("source"), Qt::CaseInsensitive);
}
} // namespace

bool ProgramFolderIsSource() {
    return NamesSource(QDir::cleanPath(QFileInfo(ProgramFolder()).absoluteFilePath()));
}

QString InstallationPathFor(const QString& programFolder) {
    QString dir = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    // One level is dropped wherever the match stands: /work/source/a/bin gives /work/source/a.
    if (NamesSource(dir)) dir = QFileInfo(dir).absolutePath();
    return dir;
}

QString InstallationPath() {
    if (!overridePath.isEmpty()) return overridePath;
    return InstallationPathFor(ProgramFolder());
}

QString ProductFolder() {
    return QFileInfo(InstallationPath()).absolutePath();
}

QString InstallationsFolder() {
    return ProductFolder() + QStringLiteral("/Installations");
}

QString ProgramFilePath() {
    if (!overridePath.isEmpty()) return overridePath + '/' + kProgramFileName;
    return QCoreApplication::applicationFilePath();
}

void SetInstallationPathForTests(const QString& installationFolder) {
    // An empty argument ends the override. cleanPath drops a closing separator, with which
    // ProductFolder would get this folder instead of its parent.
    overridePath = installationFolder.isEmpty() ? QString() : QDir::cleanPath(installationFolder);
}

} // namespace orbel
