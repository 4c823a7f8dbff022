#pragma once
// Database passwords: the rules for a new password, the change of one database's password
// (the master's is the supervisor password), and what the "Change Supervisor Password"
// window lists. The per-user store keeps each file's verifier token, never a password; the
// window shows no password, neither the current one nor a file's.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace orbel {

// Asks "New Password" and "Repeat password" (boxes that echo nothing) until they agree and
// have at least 4 characters (after trimming); quotes and apostrophes become "£" and the user
// is told. Empty when the user gave up. first receives the first typed password.
QString GetNewPassword(const QString& title, QString* first = nullptr);

// Gives the database at path a new password: opened exclusively with its remembered token
// (the default password when none); the new token kept. False with message set when another
// program holds it ("Could not open in exclusive mode"); other failures are shown.
bool SetDatabasePassword(const QString& path, const QString& newPassword, QString& message);

// The files with extension ext (lower case compared; empty: every file) in folder and, with
// subfolders, below it, depth first.
QStringList FindDatabaseFiles(const QString& folder, const QString& ext, bool withSubfolders);

// One listed database of the password window.
struct DatabaseFileItem {
    QString path;
    QDateTime modified;
    QString passwordState; // "Remembered", "Default", "No password defined!" or "??? !!!"
    QString baseName;
    bool red = false;
    bool checked = true;
};

// The window's logic, without the window.
class PasswordWindowLogic {
public:
    // Filling: only in Supervisor Mode. The master opened exclusively tells whether anything
    // may be changed (masterOk); the Installations folder and the recent files' folders are
    // searched for project databases.
    void Fill(const QStringList& recentFiles);
    // Adds the databases of the folder of a chosen file (the master included).
    void AddFolderOf(const QString& file);
    // "Apply" is offered when the master may be changed and both fields agree.
    bool CanApply(const QString& typed, const QString& repeated) const;
    // The master, then every checked file; false when the master could not be changed.
    // confirmUnchecked is asked when some files are unchecked (false: nothing happens).
    bool Apply(const QString& newPassword);
    // Changes one file alone (the master untouched).
    bool ApplyTo(std::size_t index, const QString& newPassword);
    void CheckAll(bool on);

    bool masterOk = false;
    QString masterText;
    std::vector<DatabaseFileItem> items;

private:
    void AddFile(const QString& path);
};

} // namespace orbel
