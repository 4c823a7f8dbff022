#include "records/DatabasePasswords.h"

#include "platform/Database.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "records/LoggingDatabases.h"
#include "records/MasterDatabase.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFileInfo>

namespace orbel {

namespace {
const QString kPound = QString(QChar(0x00A3));

std::unique_ptr<Database> OpenRemembered(const QString& path, const OpenOptions& options) {
    const QString token = GetSetting(kDatabaseFilesSection, path);
    return token.isEmpty() ? Database::Open(path, DefaultDatabasePassword(), options)
                           : Database::OpenWithToken(path, token, options);
}

void ShowError(const DatabaseError& e) {
    MsgBox(QString::fromUtf8(e.what()), MsgButtons::OK, MsgIcon::Exclamation,
           Translate(QStringLiteral("Error Number ")) + QStringLiteral(" = ") +
               QString::number(e.SqliteCode()));
}
} // namespace

QString GetNewPassword(const QString& title, QString* first) {
    for (;;) {
        const QString typed = InputBoxEx(Translate(QStringLiteral("New Password")), title, {}, true)
                                  .value_or(QString())
                                  .trimmed();
        if (first) *first = typed;
        if (typed.isEmpty()) return {};
        if (typed.size() < 4) {
            MsgBox(Translate(QStringLiteral("At least 4 charcaters are needed for a password")),
                   MsgButtons::OK, MsgIcon::Information);
            continue;
        }
        const QString repeated = InputBoxEx(Translate(QStringLiteral("Repeat password")), title, {}, true)
                                     .value_or(QString())
                                     .trimmed();
        if (repeated.isEmpty()) return {};
        if (repeated != typed) {
            MsgBox(Translate(QStringLiteral("Passwords were not identical")), MsgButtons::OK,
                   MsgIcon::Information);
            continue;
        }
        QString changed = typed;
        changed.replace(QChar(34), kPound);
        changed.replace(QChar(39), kPound);
        // The notice names the characters, never the password that holds them.
        if (changed != typed)
            MsgBox(Translate(QStringLiteral("Not accepted characters:")) + QStringLiteral(" \" ") +
                       Translate(QStringLiteral("and")) + QStringLiteral(" '") + kCrLf +
                       QStringLiteral("replaced by ") + kPound,
                   MsgButtons::OK, MsgIcon::Information, Translate(QStringLiteral("Get Password")));
        return changed;
    }
}

bool SetDatabasePassword(const QString& path, const QString& newPassword, QString& message) {
    OpenOptions exclusive;
    exclusive.exclusive = true;
    exclusive.busyTimeoutMs = 200;
    std::unique_ptr<Database> db;
    try {
        db = OpenRemembered(path, exclusive);
    } catch (const DatabaseError& e) {
        if (e.Kind() == DbErrorKind::Busy) {
            message = Translate(QStringLiteral("Could not open in exclusive mode"));
            return false;
        }
        ShowError(e);
        return false;
    }
    try {
        db->ChangePassword(newPassword);
    } catch (const DatabaseError& e) {
        if (e.Kind() == DbErrorKind::Busy || e.Kind() == DbErrorKind::NotExclusive) {
            message = Translate(QStringLiteral("Could not open in exclusive mode"));
            return false;
        }
        ShowError(e);
        return false;
    }
    SaveSetting(kDatabaseFilesSection, path, db->PasswordToken());
    db->Close();
    return true;
}

QStringList FindDatabaseFiles(const QString& folder, const QString& ext, bool withSubfolders) {
    QStringList out;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name))
        if (ext.isEmpty() || f.suffix().toLower() == ext.toLower()) out << f.absoluteFilePath();
    if (withSubfolders)
        for (const QFileInfo& d : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            out << FindDatabaseFiles(d.absoluteFilePath(), ext, true);
    return out;
}

void PasswordWindowLogic::AddFile(const QString& path) {
    for (const DatabaseFileItem& i : items)
        if (i.path.compare(path, Qt::CaseInsensitive) == 0) return;
    DatabaseFileItem item;
    item.path = path;
    const QFileInfo fi(path);
    item.modified = fi.lastModified();
    item.baseName = fi.completeBaseName();
    OpenOptions readOnly;
    readOnly.readOnly = true;
    if (!GetSetting(kDatabaseFilesSection, path).isEmpty()) {
        item.passwordState = Translate(QStringLiteral("Remembered"));
    } else {
        try {
            auto db = Database::Open(path, QString(), readOnly);
            item.passwordState = Translate(QStringLiteral("No password defined!"));
            item.red = true;
        } catch (const DatabaseError&) {
            try {
                auto db = Database::Open(path, DefaultDatabasePassword(), readOnly);
                item.passwordState = Translate(QStringLiteral("Default"));
                SaveSetting(kDatabaseFilesSection, path, db->PasswordToken());
            } catch (const DatabaseError&) {
                item.passwordState = QStringLiteral("??? !!!");
                item.red = true;
            }
        }
    }
    items.push_back(item);
}

void PasswordWindowLogic::Fill(const QStringList& recentFiles) {
    items.clear();
    masterOk = false;
    const QString master = MasterDatabasePath();
    if (!gSupervisorMode || !QFileInfo::exists(master)) return;
    try {
        OpenOptions exclusive;
        exclusive.exclusive = true;
        exclusive.busyTimeoutMs = 200;
        OpenRemembered(master, exclusive);
        masterOk = true;
        masterText = master;
    } catch (const DatabaseError&) {
        masterText =
            master + kCrLf +
            Translate(QStringLiteral("It is necessary to close this database and then reopen this window."));
        return;
    }
    QStringList folders = {InstallationsFolder()};
    for (const QString& f : recentFiles) {
        const QString folder = QFileInfo(f).absolutePath();
        if (!folders.contains(folder)) folders << folder;
    }
    for (const QString& folder : folders)
        for (const QString& path : FindDatabaseFiles(folder, QStringLiteral("qvb"), true))
            if (QFileInfo(path).fileName().toLower() != QStringLiteral("logger master.qvb")) AddFile(path);
}

void PasswordWindowLogic::AddFolderOf(const QString& file) {
    const bool checked = items.empty() || items.back().checked;
    const std::size_t before = items.size();
    for (const QString& path : FindDatabaseFiles(QFileInfo(file).absolutePath(), QStringLiteral("qvb"), true))
        AddFile(path);
    for (std::size_t i = before; i < items.size(); ++i)
        items[i].checked = checked;
}

bool PasswordWindowLogic::CanApply(const QString& typed, const QString& repeated) const {
    return masterOk && !typed.isEmpty() && typed == repeated;
}

void PasswordWindowLogic::CheckAll(bool on) {
    for (DatabaseFileItem& i : items)
        i.checked = on;
}

bool PasswordWindowLogic::Apply(const QString& newPassword) {
    if (!gSupervisorMode) return false;
    int unchecked = 0;
    for (const DatabaseFileItem& i : items)
        unchecked += i.checked ? 0 : 1;
    const int checked = static_cast<int>(items.size()) - unchecked;
    if (unchecked > 0 && MsgBox(Translate(QStringLiteral("There are files that are not checked.")) + kCrLf +
                                    QString::number(unchecked) + ' ' +
                                    Translate(QStringLiteral("Files will remain with old password.")) +
                                    kCrLf + QString::number(checked) + ' ' +
                                    Translate(QStringLiteral("Files will have the new password.")),
                                MsgButtons::OKCancel, MsgIcon::Exclamation,
                                Translate(QStringLiteral("Change Supervisor Password"))) == MsgResult::Cancel)
        return false;
    QString message;
    if (!SetDatabasePassword(MasterDatabasePath(), newPassword, message)) {
        MsgBox(Translate(QStringLiteral("Close Logger Master.mdb if it is open!")), MsgButtons::OK,
               MsgIcon::Information);
        return false;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].checked) continue;
        message.clear();
        if (SetDatabasePassword(items[i].path, newPassword, message)) {
            items[i].passwordState = Translate(QStringLiteral("Remembered"));
            items[i].red = false;
        } else if (MsgBox(items[i].path + kCrLf + message, MsgButtons::OKCancel, MsgIcon::Exclamation) ==
                   MsgResult::Cancel) {
            break;
        }
    }
    return true;
}

bool PasswordWindowLogic::ApplyTo(std::size_t index, const QString& newPassword) {
    if (index >= items.size()) return false;
    DatabaseFileItem& item = items[index];
    if (MsgBox(Translate(QStringLiteral("Change password of this file?")) + kCrLf + item.path,
               MsgButtons::YesNo, MsgIcon::Question,
               Translate(QStringLiteral("Change Password"))) != MsgResult::Yes)
        return false;
    QString message;
    if (!SetDatabasePassword(item.path, newPassword, message)) {
        MsgBox(item.path + kCrLf + message, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    item.passwordState = Translate(QStringLiteral("Remembered"));
    item.red = false;
    return true;
}

} // namespace orbel
