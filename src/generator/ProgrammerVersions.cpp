#include "generator/ProgrammerVersions.h"

#include "generator/GeneratorOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace orbel {

namespace {
// "Ver 11.04.qvs" -> "11.04"
QString VersionOf(const QString& fileName) {
    return QFileInfo(fileName.mid(4)).completeBaseName();
}
} // namespace

CodesFiles ReadCodesFiles(const QString& codesFolder) {
    CodesFiles r;
    QDir dir(codesFolder);
    const QFileInfoList all = dir.entryInfoList(QDir::Files, QDir::Name);
    r.folderEmpty = all.isEmpty();
    for (const QFileInfo& f : all) {
        if (f.suffix().compare(QStringLiteral("qvs"), Qt::CaseInsensitive) != 0) continue;
        QString name = f.fileName();
        if (name.size() == 12) {
            const QString widened = name.left(4) + '0' + name.mid(4);
            const QString target = dir.filePath(widened);
            if (!QFileInfo::exists(target)) QFile::copy(f.absoluteFilePath(), target);
            name = widened;
        }
        if (VersionOf(name) < QStringLiteral("11.04")) continue;
        const QString path = dir.filePath(name);
        if (!r.files.contains(path)) r.files << path;
    }
    std::sort(r.files.begin(), r.files.end(), [](const QString& a, const QString& b) {
        return VersionOf(QFileInfo(a).fileName()) < VersionOf(QFileInfo(b).fileName());
    });
    return r;
}

void ChooseProgrammerVersion(const QString& fileName) {
    // The version the project file records.
    gSelectedProgrammerVersion = fileName;
    gVer1104 = fileName >= QStringLiteral("Ver 11.04.qvs");
    gVer1106 = fileName >= QStringLiteral("Ver 11.06.qvs");
    gVer1200 = fileName >= QStringLiteral("Ver 12.00.qvs");
    gVer1201 = fileName >= QStringLiteral("Ver 12.01.qvs");
}

} // namespace orbel
