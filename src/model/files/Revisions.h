#pragma once
// The life of a project file: it is saved, then locked when released (a locked file is
// never written again), and further work goes into a numbered revision beside it
// ("Plant.Rev 004.qvg"). Every five minutes a backup of a changed project is written
// ("Plant Backup 001.qvgk"); after a save the user may delete the backups.
//
// Names and extensions compare without letter case unless said otherwise. A folder that
// cannot be read gives no revisions and no project files; a file that cannot be read is not
// locked.

#include "platform/Scheduler.h"

#include <QString>
#include <functional>

namespace orbel {

// The file name without its last extension: "Plant.Rev 003".
QString BaseName(const QString& path);
// The project name: the base name without its last point and what follows, trimmed
// ("Plant" for "Plant.Rev 003.qvg" and for "Plant.old.qvg"); empty for an empty path.
QString BaseNameWithoutRevision(const QString& path);
// The number after "rev " in the base name's last dotted part ("Plant.Rev 010.qvg" gives
// 10); 0 for every other name ("Plant.qvg", "Plant.rev10.qvg").
int RevisionOf(const QString& path);
// The revision path of number n beside path: project name + ".Rev " + n as "000" + "." +
// the extension in lower case.
QString RevisionPath(const QString& path, int revision);

// The file of the folder with the same extension and project name and the highest
// revision number above the path's own (the first found on equal numbers); the path itself
// when there is none; empty when no file exists at the path.
QString LatestRevision(const QString& path);
// LatestRevision of the path is the path (compared in lower case).
bool IsLatestRevision(const QString& path);
// Some project file (extension beginning "qvg") of the path's folder has the path's project
// name, compared exactly (letter case counts). False for an empty path or a missing folder.
bool ProjectNameExists(const QString& path);
// The path under which a project of the same name is protected from "Save As": its latest
// revision when it has revisions or its file is locked; empty otherwise.
QString ProtectedProjectRevision(const QString& path);

// The file exists, is not empty and carries the lock marker of its kind: "qvgx" the
// attribute Locked="1" of element FileStatus; any other extension the text file's marker
// "[Locked = 111]" at the start of its trailer line, where only the writer puts it, so no
// typed name can lock a file (IsTextFileLocked).
bool IsFileLocked(const QString& path);
// Makes the file read-only (the lock) or writable again.
void SetFileReadOnly(const QString& path, bool readOnly);
// Tells the user that the open file is locked (Supervisor Mode, outside validation runs,
// with a locked project open).
void MsgFileLocked();

// Removes the first stretch that starts and ends with character 3, both marks included,
// and returns the result (also written back). A single mark without a second one is left
// as it is: there is no stretch to remove.
QString RemoveMarked(QString& text);

// The next free backup name: the path up to its last point + " Backup " + n as "000" +
// ".qvgk" (".qvgkx" for a path ending in "x"); empty when the path has no point.
QString BackupFileName(const QString& projectPath);
// The project's backups (numbers 1 to 999) that exist, oldest first by modification time,
// equal times in number order.
QStringList ProjectBackups(const QString& projectPath, bool xml);
// After a save: lists the backups and offers to delete them all.
void ManageBackupFiles(bool xml);

// The five-minute backup of the main window: a timer of one minute whose every fifth
// counted tick writes the project text to the next backup file when it differs from the
// text last saved or backed up. The tick count survives project changes.
class BackupTimer {
public:
    BackupTimer();
    ~BackupTimer();
    BackupTimer(const BackupTimer&) = delete;
    BackupTimer& operator=(const BackupTimer&) = delete;

    static constexpr int kIntervalMs = 60000;
    static constexpr int kTicksPerBackup = 5;

    void Tick();
    Timer& timer() { return timer_; }
    int CountedTicks() const { return ticks_; }
    // The path of the last backup written; empty before the first.
    QString LastBackup() const { return lastBackup_; }

private:
    Timer timer_;
    int ticks_ = 0;
    QString lastBackup_;
};

} // namespace orbel
