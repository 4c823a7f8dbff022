/*
 * Keeps a numbered list of project files in the settings and turns menu captions back into paths.
 * UpdateRecentFiles reads, filters and renumbers the list; a chosen item comes back to
 * OpenRecentFile as its caption, from which the path is cut. The open project and its lock state
 * also feed the window caption.
 */
#include "shell/RecentFiles.h"

#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/MessageHelpers.h"
#include "shell/ProjectOpener.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>

namespace orbel {

namespace {
const QString kRecent = QStringLiteral("Recent");
}

QStringList UpdateRecentFiles() {
    QStringList list;
    if (!gProjectFile.isEmpty()) list << gProjectFile;
    for (int key = 1; key <= 99; ++key) {
        const QString path = GetSetting(kRecent, QString::number(key));
        // Vanished files, emptied keys and repeats drop out here, including repeats left in higher
        // keys when an earlier list became shorter.
        if (!path.isEmpty() && QFileInfo(path).isFile() && !list.contains(path)) list << path;
    }
    for (int i = 0; i < list.size(); ++i)
        SaveSetting(kRecent, QString::number(i + 1), list[i]);
    return list;
}

QString RecentCaption(int zeroBasedIndex, const QString& path) {
    return QString::number(zeroBasedIndex + 1) + QStringLiteral(".  ") + path;
}

QString RecentPathFromCaption(const QString& caption) {
    // Only the first blank separates number and path, so "2.  /a/my line.qvg" gives "/a/my
    // line.qvg" with its inner blank intact.
    const qsizetype blank = caption.indexOf(' ');
    return blank < 0 ? QString() : caption.mid(blank + 1).trimmed();
}

bool OpenRecentFile(int index, const QString& caption) {
    if (index <= 0) return false;
    const QString path = RecentPathFromCaption(caption);
    if (!QFileInfo(path).suffix().toLower().startsWith(QStringLiteral("qvg"))) {
        MsgBox(Translate(QStringLiteral("Can only open files of type qvg!")) + QStringLiteral("\r\n") + path,
               MsgButtons::OK, MsgIcon::Exclamation);
        // Emptying the key makes the next UpdateRecentFiles skip this entry.
        SaveSetting(kRecent, QString::number(index), QString());
        return true;
    }
    if (QFileInfo(path).isFile()) {
        OpenProjectFile(path);
        return false;
    }
    MsgPathNotFound(path);
    return true;
}

QString MainWindowCaption(const QString& versionText) {
    QString caption = versionText;
    if (!gProjectFile.isEmpty()) {
        bool ok = false;
        const int complete =
            GetSetting(QStringLiteral("Options"), QStringLiteral("Complete Path"), QStringLiteral("1"))
                .trimmed()
                .toInt(&ok);
        // A value that is not a number leaves ok false and so shows the full path.
        caption +=
            QStringLiteral(" - ") + (ok && complete == 0 ? QFileInfo(gProjectFile).fileName() : gProjectFile);
    }
    if (gProjectLocked) caption += QStringLiteral(" [") + Translate(QStringLiteral("Locked")) + ']';
    return caption;
}

} // namespace orbel
