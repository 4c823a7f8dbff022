/*
 * Works out from names and folder listings which files belong to one project, and reads file
 * contents only to see whether a file is locked. Revision searches list the folder again at each
 * call, compare extension and project name, and take the number from the last dotted part of the
 * name. Backups are found by trying numbered names instead of listing. The timer builds the
 * project text, compares it with the shared gBackupProjectText and writes it under the next free
 * backup name; ManageBackupFiles later finds such files and offers to delete them.
 */
#include "model/files/Revisions.h"

#include "model/files/ProjectForms.h"
#include "model/files/ProjectTextFile.h"
#include "model/objects/ModelTree.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/DateTimeText.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace orbel {

namespace {

// Ends the wait in the destructor, so early returns end it too. Copies are forbidden because each
// copy would call EndWait once more. ProtectedProjectRevision calls LatestRevision inside its own
// scope, so these pairs nest.
struct WaitScope {
    WaitScope() { gPrompter().BeginWait(QString()); }
    ~WaitScope() { gPrompter().EndWait(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

// The files of the path's folder in name order; none when the folder cannot be read.
QFileInfoList FolderFiles(const QString& path) {
    const QDir dir = QFileInfo(path).absoluteDir();
    if (!dir.exists()) return {};
    // Hidden files count too, so a hidden revision is still found. Name order decides which file
    // LatestRevision keeps on equal numbers.
    return dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Three is the least width, not a limit: 7 gives "007", 1000 gives "1000".
QString Number000(int n) {
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The path up to its last point; empty when the file name has no point.
QString PathBeforeExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A point in a folder name does not count: in "/a.b/Plant" the point is at 2 and the last
    // slash at 4, so the result is empty.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return dot > slash ? path.left(dot) : QString();
}

QString BackupExtension(bool xml) {
    return xml ? QStringLiteral(".qvgkx") : QStringLiteral(".qvgk");
}
} // namespace

QString BaseName(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

QString BaseNameWithoutRevision(const QString& path) {
    if (path.isEmpty()) return {};
    const QString base = BaseName(path);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // Only the last dotted part goes: "Plant.v2.Rev 003.qvg" gives "Plant.v2".
    return (dot < 0 ? base : base.left(dot)).trimmed();
}

int RevisionOf(const QString& path) {
    const QString base = BaseName(path);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return 0;
    // For "Plant.Rev 010.qvg" this is "rev 010"; "rev " is found at 0, and the digits "010" after
    // it give 10. A number too large for int gives 0, because toInt returns 0 on failure.
    const QString last = base.mid(dot + 1).trimmed().toLower();
    const qsizetype rev = last.indexOf(QLatin1String("rev "));
    if (rev < 0) return 0;
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d+)"));
    const auto m = digits.match(last.mid(rev + 4));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A revision part already in the path is replaced, not added to: "Plant.Rev 003.QVG" with revision
// 4 gives "Plant.Rev 004.qvg" in the same folder, as an absolute path.
QString RevisionPath(const QString& path, int revision) {
    const QFileInfo fi(path);
    return fi.absolutePath() + QLatin1Char('/') + BaseNameWithoutRevision(path) + QStringLiteral(".Rev ") +
           Number000(revision) + QLatin1Char('.') + fi.suffix().toLower();
}

QString LatestRevision(const QString& path) {
    if (!QFileInfo(path).isFile()) return {};
    WaitScope wait;
    const QString ext = LowerExtension(path);
    const QString name = BaseNameWithoutRevision(path).toLower();
    // The search starts from the path's own number, and only a higher one replaces it. From
    // "Plant.Rev 002.qvg", a revision 001 is ignored and a 003 is taken.
    int best = RevisionOf(path);
    QString latest = path;
    for (const QFileInfo& f : FolderFiles(path)) {
        const QString candidate = f.absoluteFilePath();
        if (LowerExtension(candidate) != ext || BaseNameWithoutRevision(candidate).toLower() != name)
            continue;
        const int n = RevisionOf(candidate);
        if (n > best) {
            best = n;
            latest = candidate;
        }
    }
    return latest;
}

bool IsLatestRevision(const QString& path) {
    // LatestRevision returns either the path as it was given or an absolute path from the listing,
    // so both sides are made absolute before comparing.
    const QString latest = LatestRevision(path);
    return !latest.isEmpty() &&
           QFileInfo(latest).absoluteFilePath().toLower() == QFileInfo(path).absoluteFilePath().toLower();
}

bool ProjectNameExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QString name = BaseNameWithoutRevision(path);
    // Backup extensions begin with "qvg" as well, but "Plant Backup 001" is a different project
    // name from "Plant", so a backup does not make its project exist.
    for (const QFileInfo& f : FolderFiles(path))
        if (f.suffix().toLower().startsWith(QLatin1String("qvg")) &&
            BaseNameWithoutRevision(f.absoluteFilePath()) == name)
            return true;
    return false;
}

QString ProtectedProjectRevision(const QString& path) {
    if (!QFileInfo(path).absoluteDir().exists()) return {};
    WaitScope wait;
    const QString name = BaseNameWithoutRevision(path).toLower();
    for (const QFileInfo& f : FolderFiles(path)) {
        const QString found = f.absoluteFilePath();
        if (!f.suffix().toLower().startsWith(QLatin1String("qvg")) ||
            BaseNameWithoutRevision(found).toLower() != name)
            continue;
        // LatestRevision gives back the found file itself when no higher number exists. A number
        // other than 0 therefore means that a numbered revision exists; otherwise the lock of the
        // found file decides.
        const QString latest = LatestRevision(found);
        if (RevisionOf(latest) != 0) return latest;
        return IsFileLocked(found) ? latest : QString();
    }
    return {};
}

bool IsFileLocked(const QString& path) {
    QString text;
    if (!QFileInfo(path).isFile() || !TryReadTextFile(path, &text) || text.isEmpty()) return false;
    if (LowerExtension(path) == QLatin1String("qvgx")) {
        // The text is searched without parsing it. "[^>]*" keeps the match inside the FileStatus
        // start tag, so a Locked attribute of a later element does not count; blanks around "="
        // are accepted.
        static const QRegularExpression locked(QStringLiteral("<FileStatus\\b[^>]*\\bLocked\\s*=\\s*\"1\""));
        return locked.match(text).hasMatch();
    }
    return IsTextFileLocked(path);
}

void SetFileReadOnly(const QString& path, bool readOnly) {
    if (!QFileInfo::exists(path)) return;
    constexpr auto kWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const auto now = QFile::permissions(path);
    // Locking clears all four write bits, while unlocking sets only those of owner and user. Write
    // permission for group and others does not come back after a lock.
    QFile::setPermissions(path,
                          readOnly ? now & ~kWrite : now | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

void MsgFileLocked() {
    if (!gSupervisorMode || gValidationRunning || gProjectFile.isEmpty() || !gProjectLocked) return;
    QString text = Translate(QStringLiteral("The file is locked and modifications cannot be saved.")) +
                   kCrLf + gProjectFile + kCrLf + kCrLf;
    text += gLatestRevisionOpen
                ? Translate(QStringLiteral("Open a new revision if you need to modify it!"))
                : Translate(QStringLiteral("The file has already been converted to a new revision!"));
    MsgBox(text, MsgButtons::OK, MsgIcon::Information);
}

// In "ab", mark, "cd", mark, "ef" the marks are at 2 and 5, so four characters go and "abef" is
// left. With one mark or none, second is -1 and the comparison fails.
QString RemoveMarked(QString& text) {
    const qsizetype first = text.indexOf(QChar(3));
    const qsizetype second = first >= 0 ? text.indexOf(QChar(3), first + 1) : -1;
    if (second > first) text.remove(first, second - first + 1);
    return text;
}

QString BackupFileName(const QString& projectPath) {
    const QString prefix = PathBeforeExtension(projectPath);
    if (prefix.isEmpty()) return {};
    const QString ext = BackupExtension(projectPath.toLower().endsWith(QLatin1Char('x')));
    for (int n = 1;; ++n) {
        // The lowest free number is taken, so a gap left by a deleted backup is filled first.
        // Numbers therefore do not tell the age of a backup, which is why ProjectBackups sorts by
        // modification time.
        const QString candidate = prefix + QStringLiteral(" Backup ") + Number000(n) + ext;
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

QStringList ProjectBackups(const QString& projectPath, bool xml) {
    const QString prefix = PathBeforeExtension(projectPath);
    if (prefix.isEmpty()) return {};
    struct Found {
        QString path;
        QDateTime modified;
    };
    std::vector<Found> found;
    for (int n = 1; n <= 999; ++n) {
        const QFileInfo f(prefix + QStringLiteral(" Backup ") + Number000(n) + BackupExtension(xml));
        if (f.isFile()) found.push_back({f.absoluteFilePath(), f.lastModified()});
    }
    // The files were collected in number order, and a stable sort keeps that order for equal
    // times.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.modified < b.modified; });
    QStringList paths;
    for (const Found& f : found)
        paths << f.path;
    return paths;
}

void ManageBackupFiles(bool xml) {
    if (gValidationRunning || gProjectFile.isEmpty()) return;
    QStringList backups;
    {
        // The inner block ends the wait before the question below is shown.
        WaitScope wait;
        backups = ProjectBackups(gProjectFile, xml);
    }
    if (backups.isEmpty()) return;
    const auto line = [](const QString& path) {
        const QFileInfo f(path);
        return kCrLf + DateAndTimeText(f.lastModified()) + QLatin1Char(' ') + f.fileName();
    };
    const qsizetype n = backups.size();
    const QString title = Translate(QStringLiteral("Delete all backup files?"));
    QString text = title + kCrLf + Translate(QStringLiteral("Number of found backup files")) +
                   QStringLiteral(": ") + QString::number(n);
    if (xml) text += QStringLiteral(" (XML)");
    // Up to ten backups are all listed, newest first. From eleven on, the five newest and the five
    // oldest are shown; with eleven these are indexes 10 to 6 and 0 to 4, so no file appears
    // twice.
    if (n < 11) {
        text += kCrLf;
        for (qsizetype i = n - 1; i >= 0; --i)
            text += line(backups[i]);
    } else {
        text += kCrLf + kCrLf + Translate(QStringLiteral("Most recent files")) + QLatin1Char(':');
        for (qsizetype i = n - 1; i >= n - 5; --i)
            text += line(backups[i]);
        text += kCrLf + kCrLf + Translate(QStringLiteral("Oldest files")) + QLatin1Char(':');
        for (qsizetype i = 0; i < 5; ++i)
            text += line(backups[i]);
    }
    if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, title) != MsgResult::Yes) return;
    for (const QString& path : backups) {
        // Windows does not delete a read-only file, so the write permission is given back first.
        SetFileReadOnly(path, false);
        QFile::remove(path);
    }
}

// --- backup timer ------------------------------------------------------------------------

BackupTimer::BackupTimer() {
    timer_.SetHandler([this] { Tick(); });
    timer_.SetInterval(kIntervalMs);
    timer_.SetEnabled(gBackupEnabled != 0);
    gBackupTimerEnabled = [this](bool on) { timer_.SetEnabled(on); };
}

BackupTimer::~BackupTimer() {
    // Cleared so that no later call reaches the destroyed timer.
    gBackupTimerEnabled = nullptr;
}

// Only ticks that pass all the checks before the counter are counted. Time spent logging or
// simulating, or without any node, delays the next backup but does not reset the count.
void BackupTimer::Tick() {
    if (gLoggerRunning || gSimulation) return;
    // The timer stops itself once the setting is off; it runs again only when it is enabled from
    // outside, as through gBackupTimerEnabled.
    if (!gBackupEnabled) {
        timer_.SetEnabled(false);
        return;
    }
    if (BaseName(gProjectFile).toLower() == QLatin1String("backup temp") || gNodes().Count() == 0) return;
    // With kTicksPerBackup at 5, four counted ticks return here and the fifth goes on. The count
    // restarts even when the text turns out unchanged, so the next comparison comes five counted
    // ticks later.
    if (++ticks_ < kTicksPerBackup) return;
    ticks_ = 0;
    const QString backup = BackupFileName(gProjectFile);
    const QString text = BuildProjectForm(IsXmlProjectPath(gProjectFile));
    if (backup.isEmpty() || text == gBackupProjectText) return;
    gBackupProjectText = text;
    try {
        WriteTextFile(backup, text);
        lastBackup_ = backup;
    } catch (const std::exception&) {
        // Passed over; the next backup is tried when the project changes again.
    }
}

} // namespace orbel
