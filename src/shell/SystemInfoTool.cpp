/*
 * Looks for a known system-information program along PATH and starts it; a failed search and a
 * failed start end in the same message.
 */
#include "shell/SystemInfoTool.h"

#include "platform/DesktopOpen.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace orbel {

const QStringList& SystemInfoCandidates() {
    static const QStringList names{QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                   QStringLiteral("kinfocenter"), QStringLiteral("gnome-system-monitor"),
                                   QStringLiteral("xfce4-taskmanager")};
    return names;
}

QString FindSystemInfoTool(const QString& searchPath) {
    const QStringList folders = searchPath.split(':', Qt::SkipEmptyParts);
    // The order of the programs counts before that of the folders: "hardinfo2" in the last folder
    // wins over "hardinfo" in the first.
    for (const QString& name : SystemInfoCandidates()) {
        for (const QString& folder : folders) {
            const QFileInfo fi(folder + '/' + name);
            // Folders usually have the execute permission too, so isFile is needed to rule them
            // out.
            if (fi.isFile() && fi.isExecutable()) return fi.absoluteFilePath();
        }
    }
    return {};
}

bool StartSysInfo() {
    const QString tool = FindSystemInfoTool(qEnvironmentVariable("PATH"));
    if (!tool.isEmpty() && gDesktopLauncher().StartProgram(tool, {}, QFileInfo(tool).absolutePath()))
        return true;
    MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), MsgButtons::OK);
    return false;
}

} // namespace orbel
