#include "platform/DesktopOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace orbel {

namespace {
class QtDesktopLauncher : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool StartProgram(const QString& program, const QStringList& arguments, const QString& folder) override {
        return QProcess::startDetached(program, arguments, folder);
    }
};

DesktopLauncher* current = nullptr;

bool IsAddress(const QString& file) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // "C:" style drive letters are a single letter and never reach here on Linux paths.
    return scheme.match(file).hasMatch() && !file.startsWith('/');
}
} // namespace

DesktopLauncher& gDesktopLauncher() {
    static QtDesktopLauncher desktop;
    return current ? *current : desktop;
}

void SetDesktopLauncher(DesktopLauncher* launcher) {
    current = launcher;
}

int DesktopOpen(const QString& operation, const QString& file, const QString& parameters,
                const QString& folder) {
    if (file.isEmpty()) return ShellCode::FileNotFound;
    if (IsAddress(file)) {
        QUrl url(file);
        if (!url.isValid()) return ShellCode::FileNotFound;
        return gDesktopLauncher().OpenUrl(url) ? ShellCode::Ok : ShellCode::NoAssociation;
    }
    QString path = QDir::isAbsolutePath(file) || folder.isEmpty() ? file : folder + '/' + file;
    QFileInfo info(path);
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? ShellCode::FileNotFound : ShellCode::PathNotFound;
    if (!info.isReadable()) return ShellCode::AccessDenied;
    // Only the operation "run" starts a program; every other one hands the file to the
    // desktop's opener, whatever its permission bits (a help page or a capture copied from
    // a removable disk may carry the execute bit).
    if (operation.compare(QLatin1String("run"), Qt::CaseInsensitive) == 0) {
        if (!info.isFile() || !info.isExecutable()) return ShellCode::AccessDenied;
        QString workDir = folder.isEmpty() ? info.absolutePath() : folder;
        return gDesktopLauncher().StartProgram(info.absoluteFilePath(), QProcess::splitCommand(parameters),
                                               workDir)
                   ? ShellCode::Ok
                   : ShellCode::AccessDenied;
    }
    return gDesktopLauncher().OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()))
               ? ShellCode::Ok
               : ShellCode::NoAssociation;
}

} // namespace orbel
