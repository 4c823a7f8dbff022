/*
 * Logs operators in, keeps the service account's row in step with its setting, asks for passwords
 * and edits the operator rows. An OperatorTable supplies the rows and the login window or the
 * prompter supplies what was typed; a login that matches the row's verifier ends in gOperator and
 * gOperatorPassword, which later prompts and changes build on. The counts of relogins and wrong
 * passwords outlive a single call and are shared across the functions here. A row is changed by
 * removing it by its exact name and then adding the new one, in that order, since a removal
 * afterwards could take the new row too.
 */
#include "records/Operators.h"

#include "platform/Database.h"
#include "platform/OleDate.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "records/Alarms.h"
#include "records/DatabasePasswords.h"
#include "records/MasterDatabase.h"
#include "records/Sessions.h"
#include "shell/HelpService.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

namespace {
const QString kServiceSection = QStringLiteral("Service");
// The maker's original service account; only ever a default of the settings above.
const QString kOriginalServiceName = QStringLiteral("Cgqn Iflxvwfv");
const QString kOriginalServicePassword = QStringLiteral("wimbrox");
QString IncorrectLogin() {
    return Translate(QStringLiteral("Sorry, incorrect password or Operator name."));
}
} // namespace

// Two passes, so that an exact name wins even when a row differing only in letter case stands
// before it. This keeps the same preference as the query of MasterOperatorTable.
std::optional<OperatorRow> MemoryOperatorTable::Find(const QString& name) {
    for (const OperatorRow& r : rows)
        if (r.name == name) return r;
    for (const OperatorRow& r : rows)
        if (r.name.compare(name, Qt::CaseInsensitive) == 0) return r;
    return std::nullopt;
}

void MemoryOperatorTable::Remove(const QString& name) {
    std::erase_if(rows, [&](const OperatorRow& r) { return r.name == name; });
}

// The test is needed because front() on an empty vector is undefined.
std::optional<OperatorRow> MemoryOperatorTable::First() {
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

QString ServiceOperatorName() {
    return GetSetting(kServiceSection, QStringLiteral("Operator"), kOriginalServiceName);
}

// A salted verifier comes out different each time it is made, so the first one is saved and later
// calls return that same value. The first call may therefore write the setting, also when it comes
// through ServicePasswordIsDefault or RenewServiceOperator.
QString ServicePasswordVerifier() {
    QString v = GetSetting(kServiceSection, QStringLiteral("Password Verifier"));
    if (v.isEmpty()) {
        v = MakePasswordVerifier(kOriginalServicePassword);
        SaveSetting(kServiceSection, QStringLiteral("Password Verifier"), v);
    }
    return v;
}

// Removing first keeps a repeated call from piling up rows of the same name. A row under an
// earlier service name is not touched.
void RenewServiceOperator(OperatorTable& table) {
    const QString name = ServiceOperatorName();
    table.Remove(name);
    table.Add({name, ServicePasswordVerifier()});
}

// Salted verifiers of one password differ, so the default is checked against the stored verifier
// instead of comparing two verifiers.
bool ServicePasswordIsDefault() {
    return CheckPasswordVerifier(kOriginalServicePassword, ServicePasswordVerifier());
}

bool ChangeServicePassword(OperatorTable* master) {
    const QString title = Translate(QStringLiteral("Change Service Password"));
    const QString fresh = GetNewPassword(title);
    if (fresh.isEmpty()) return false;
    // The setting must be saved before the row is renewed, because RenewServiceOperator reads the
    // verifier back from it. It is also what counts: with no master, or with a row that could not
    // be written, the change still stands and is reported as done.
    SaveSetting(kServiceSection, QStringLiteral("Password Verifier"), MakePasswordVerifier(fresh));
    try {
        if (master) RenewServiceOperator(*master);
    } catch (const OrbelError&) {
        // The row is made anew from the setting at the next start.
    }
    MsgBox(Translate(QStringLiteral("The service password has been changed.")), MsgButtons::OK,
           MsgIcon::Information, title);
    return true;
}

bool ConfirmServiceMode() {
    if (ServicePasswordIsDefault()) return true;
    const QString verifier = ServicePasswordVerifier();
    // The mode matters: under "Supervisor", AskPassword would accept at once whenever gOrbelMode
    // is set, without asking anything.
    const bool accepted = AskPassword(
        [&verifier](const QString& typed) { return CheckPasswordVerifier(typed, verifier); },
        QStringLiteral("Check Password"), Translate(QStringLiteral("Enter the service password")));
    if (!accepted)
        MsgBox(Translate(QStringLiteral("The service mode needs the service password.")), MsgButtons::OK,
               MsgIcon::Exclamation);
    return accepted;
}

// Sets only the two operator globals: no greeting, no login count, no session record, and "Last
// Operator" stays as it was. With an empty table the globals keep their values.
bool LoginLastOperator(OperatorTable& table) {
    const QString last =
        GetSetting(QStringLiteral("Options"), QStringLiteral("Last Operator"), QStringLiteral("Operator1"));
    std::optional<OperatorRow> row = table.Find(last);
    if (!row) row = table.First();
    if (!row) return false;
    gOperator = row->name;
    gOperatorPassword = row->verifier;
    return true;
}

// Any mode other than the two named ones is treated as a login, where the name can be typed. The
// title is applied last and so wins over each caption: "Check Password" for Anna gives "Enter
// password for Anna" only when no title is passed.
LoginRequest LoginWindowRequest(const QString& mode, const QString& title, const QString& userName) {
    LoginRequest r;
    r.mode = mode;
    r.userName = userName;
    if (mode == QLatin1String("Supervisor")) {
        r.nameEnabled = false;
        r.caption = Translate(QStringLiteral("Enter password for Supervisor Mode"));
    } else if (mode == QLatin1String("Check Password")) {
        r.nameEnabled = false;
        r.caption = Translate(QStringLiteral("Enter password for")) + ' ' + userName;
    } else {
        r.caption = Translate(QStringLiteral("Login to Orbel Logger"));
        r.changeVisible = !userName.isEmpty();
    }
    if (!title.isEmpty()) r.caption = title;
    return r;
}

// The answer starts out as canceled and is cleared only once the password has been given, so both
// early returns count as a cancel. The change flag stays false on this path.
LoginAnswer AskLoginThrough(Prompter& prompter, const LoginRequest& request) {
    LoginAnswer a;
    a.userName = request.userName;
    if (request.nameEnabled) {
        std::optional<QString> name = prompter.Input(
            {Translate(QStringLiteral("Operator Name")), request.caption, request.userName, false});
        if (!name) return a;
        a.userName = *name;
    }
    std::optional<QString> password =
        prompter.Input({Translate(QStringLiteral("Password")), request.caption, QString(), true});
    if (!password) return a;
    a.password = *password;
    a.canceled = false;
    return a;
}

LoginAnswer ShowLoginWindow(const LoginRequest& request) {
    return gShowLoginWindow ? gShowLoginWindow(request) : AskLoginThrough(gPrompter(), request);
}

namespace {
// Numbers the greeting of quick relogins; a change of operator sets it back to 0.
int gRelogins = 0;
// Shared by all calls of AskPassword. Wrong entries in LoginOperator do not count here.
int gWrongPasswords = 0;
const QString kOptions = QStringLiteral("Options");

// The greeting of an accepted login, and this computer's count of the name's logins.
QString Greeting(const QString& typedName, const QString& storedName, int& count) {
    const QDateTime now = CurrentDateTime();
    // "Users" is one string of entries such as " anna=0003 operator1=0012". The leading space and
    // the "=" keep "anna" from being found inside "joanna", and the lower case gives "Anna" and
    // "ANNA" one count.
    const QString key = ' ' + typedName.toLower() + '=';
    QString users = GetSetting(kOptions, QStringLiteral("Users"));
    const qsizetype at = users.indexOf(key);
    bool readable = false;
    // An absent or unreadable time leaves readable false, and a known name is then greeted as a
    // relogin without raising its count.
    const double last = GetSetting(kOptions, QStringLiteral("Last")).toDouble(&readable);
    // Kept at every login, the first one too: the next login measures from it.
    SaveSetting(kOptions, QStringLiteral("Last"), QString::number(ToOleDate(now), 'f', 8));
    QString message;
    if (at >= 0) {
        // The count is the four characters after the key: "0003" gives 3.
        count = users.mid(at + key.size(), 4).toInt();
        int number = 0;
        // These dates count in days, so a third is eight hours. From 08:00 to 17:00 is 0.375 and
        // raises the stored count; from 08:00 to 12:00 is about 0.167 and raises only gRelogins.
        // "Last" is one time for the computer, whichever operator logged in.
        if (readable && ToOleDate(now) - last > 1.0 / 3) {
            ++count;
            number = count;
        } else {
            ++gRelogins;
            number = gRelogins;
        }
        static const char* const kGreetings[] = {"Nice to see you again,", "Hi again,",
                                                 "Welcome back again,"};
        // The number picks the greeting in turn: 1 gives "Hi again,", 2 "Welcome back again,", 3
        // "Nice to see you again,".
        message = Translate(QString::fromLatin1(kGreetings[number % 3])) + ' ' + storedName +
                  QStringLiteral("\r\n");
        // The zeros in front fill the four characters read above, so 7 is written back as "0007"
        // and the entries behind it stay in place.
        users.replace(at + key.size(), 4, QStringLiteral("%1").arg(count, 4, 10, QLatin1Char('0')));
    } else {
        message = Translate(QStringLiteral("Welcome,")) + ' ' + storedName + QStringLiteral("\r\n");
        users += key + QStringLiteral("0001");
        count = 1;
    }
    SaveSetting(kOptions, QStringLiteral("Users"), users);
    return message;
}

// Works on the operator already logged in, not on a name typed in the login window; with nobody
// logged in it does nothing.
void ChangeOwnPassword(OperatorTable& table) {
    if (gOperator.isEmpty() || !table.Find(gOperator)) return;
    const QString current =
        InputBoxEx(Translate(QStringLiteral("Enter your current Password")), gOperator, {}, true)
            .value_or(QString());
    if (current.trimmed().isEmpty()) return;
    // The row is read again after the input box, so the check uses the verifier stored now.
    std::optional<OperatorRow> row = table.Find(gOperator);
    if (!row || !CheckPasswordVerifier(current.trimmed(), row->verifier)) {
        MsgBox(IncorrectLogin(), MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    const QString fresh = GetNewPassword(gOperator);
    if (fresh.isEmpty()) return;
    try {
        // The new verifier is made before the old row is deleted. The global follows only after
        // the new row has been added, so it does not get ahead of the table.
        const OperatorRow changed{row->name, MakePasswordVerifier(fresh)};
        table.Remove(row->name);
        table.Add(changed);
        if (gOperator == row->name) gOperatorPassword = changed.verifier;
    } catch (const OrbelError&) {
        MsgBox(Translate(QStringLiteral("Your password could not be changed")), MsgButtons::OK,
               MsgIcon::Information);
    }
}
} // namespace

int ReloginCount() {
    return gRelogins;
}

void ResetLoginCounters() {
    gRelogins = 0;
    gWrongPasswords = 0;
}

bool LoginOperator(OperatorTable& table) {
    const QString last = GetSetting(kOptions, QStringLiteral("Last Operator"), QStringLiteral("Operator1"));
    const std::optional<OperatorRow> lastRow = table.Find(last);
    // Proposes the name as stored. With no such row the name is empty, which also hides the
    // "Change Password" choice.
    QString proposed = lastRow ? lastRow->name : QString();
    bool loggedIn = false;
    // Taken before the loop, as gOperator changes inside it. In a do-while, continue goes to the
    // condition, so with an operator already logged in a wrong password or a password change also
    // ends the command after one window.
    const bool onePass = !gOperator.isEmpty();
    do {
        const LoginAnswer answer = ShowLoginWindow(LoginWindowRequest(QString(), QString(), proposed));
        // A change request is let through even when canceled is set, since that flag is true by
        // default and the window may leave it so.
        if (answer.canceled && !answer.change) break;
        if (answer.change) {
            ChangeOwnPassword(table);
            continue;
        }
        const QString typed = answer.userName.trimmed();
        std::optional<OperatorRow> row = table.Find(typed);
        if (!row || !CheckPasswordVerifier(answer.password, row->verifier)) {
            // A verifier cannot tell a wrong letter case from a wrong password: both are reminded.
            if (row)
                MsgBox(IncorrectLogin() + QStringLiteral("\r\n") +
                           Translate(QStringLiteral("Remember that a password is case sensitive!")),
                       MsgButtons::OK, MsgIcon::Information, kAppTitle);
            else
                MsgBox(IncorrectLogin(), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
            proposed = typed;
            continue;
        }
        int count = 0;
        // Must run before gOperator is replaced: the farewell below still needs the previous
        // operator's name.
        QString message = Greeting(typed, row->name, count);
        // Letter case is ignored, so the same operator under another spelling is no change. The
        // relogin count is cleared only after the greeting has used it, and the new operator
        // starts from 0.
        if (!gOperator.isEmpty() && gOperator.compare(row->name, Qt::CaseInsensitive) != 0) {
            gRelogins = 0;
            message = Translate(QStringLiteral("Thanks for using Orbel Logger,")) + ' ' + gOperator +
                      QStringLiteral("\r\n") + Translate(QStringLiteral("Welcome back soon!")) +
                      QStringLiteral("\r\n\r\n") + message;
        }
        MsgBox(message, MsgButtons::OK, MsgIcon::None, kAppTitle);
        gOperator = row->name;
        gOperatorPassword = row->verifier;
        SaveSetting(kOptions, QStringLiteral("Last Operator"), gOperator);
        // A change of operator closes the running session; a new one opens under the new name.
        if (gSessionID != 0) WriteSessionRecord(false, false);
        // The stored count alone would repeat the offer: the same operator logging in again an
        // hour after the first login still has count 1, but gRelogins is then 1.
        if (gRelogins == 0 && count == 1 && !gLoggerRunning &&
            MsgBox(Translate(QStringLiteral("A special welcome to your first login to this machine!")) +
                       QStringLiteral("\r\n") +
                       Translate(QStringLiteral("Do you want to see the Quick Tour now?")),
                   MsgButtons::YesNo, MsgIcon::Question, gOperator) == MsgResult::Yes)
            ShowHelpTopic(QStringLiteral("Operator Tour.htm"));
        // Comes after gOperator is set and the old session is closed, so the new record belongs to
        // the operator just accepted.
        if (gLoggerRunning || gSimulation) WriteSessionRecord(true, false);
        loggedIn = true;
        break;
    } while (!onePass);
    // Judged by gOperator and not by this call's result, so it also applies when the window was
    // canceled while the service account was logged in.
    if (!gOrbelMode && !gOperator.isEmpty() &&
        gOperator.compare(ServiceOperatorName(), Qt::CaseInsensitive) == 0)
        gOrbelMode = kTrue;
    return loggedIn;
}

bool AskPassword(const std::function<bool(const QString&)>& matches, const QString& mode,
                 const QString& title) {
    if (mode == QLatin1String("Supervisor") && gOrbelMode) return true;
    for (;;) {
        // The limit is tested before the window is shown, so the fourth wrong entry still gets its
        // reminder and then the call gives up. Two wrong entries and a cancel leave two tries for
        // the next call, whichever prompt makes it; after giving up the count starts again at 0.
        if (gWrongPasswords >= 4) {
            gWrongPasswords = 0;
            return false;
        }
        const LoginAnswer answer = ShowLoginWindow(LoginWindowRequest(mode, title, gOperator));
        if (answer.canceled) return false;
        if (matches(answer.password)) {
            gWrongPasswords = 0;
            return true;
        }
        ++gWrongPasswords;
        MsgBox(Translate(QStringLiteral("Remember that a password is case sensitive!")), MsgButtons::OK,
               MsgIcon::Information);
    }
}

void ResetWrongPasswordCount() {
    gWrongPasswords = 0;
}

void ToggleSupervisorMode(const QString& supervisorVerifier) {
    const QString title = Translate(QStringLiteral("Supervisor Mode"));
    // Leaving the mode asks for no password.
    if (gSupervisorMode) {
        if (!gOrbelMode)
            MsgBox(Translate(QStringLiteral("You are now leaving Supervisor Mode")) + QStringLiteral("\r\n") +
                       Translate(QStringLiteral("Current Operator is")) + ' ' + gOperator,
                   MsgButtons::OK, MsgIcon::Information, title);
        gSupervisorMode = kFalse;
        return;
    }
    const bool accepted = AskPassword(
        [&](const QString& typed) {
            return supervisorVerifier.isEmpty() ? typed == DefaultDatabasePassword()
                                                : CheckPasswordVerifier(typed, supervisorVerifier);
        },
        QStringLiteral("Supervisor"));
    // A cancel and four wrong entries are not told apart: both bring this message and leave
    // gSupervisorMode unset.
    if (!accepted) {
        MsgBox(Translate(QStringLiteral("You cannot enter as Supervisor")), MsgButtons::OK, MsgIcon::Critical,
               title);
        return;
    }
    gSupervisorMode = kTrue;
    if (!gOrbelMode)
        MsgBox(Translate(QStringLiteral("You are now entering Supervisor Mode")), MsgButtons::OK,
               MsgIcon::Information, title);
}

QStringList OperatorsEditor::Names() const {
    QStringList out;
    for (const OperatorRow& r : table_.All())
        out << r.name;
    return out;
}

// Serves both commands: old is empty for an add and holds the present row for an edit.
bool OperatorsEditor::Write(const QString& proposed, const std::optional<OperatorRow>& old) {
    const QString name =
        InputBoxEx(Translate(QStringLiteral("Login name")), proposed, proposed).value_or(QString()).trimmed();
    // For an add, the proposed text itself is refused as a name too, as it counts as unchanged.
    if (name.isEmpty() || name == proposed) return false;
    // The login finds a name without regard to letter case: a second account whose name
    // differs only in case could never log in, and its password would open the first.
    if (const std::optional<OperatorRow> taken = table_.Find(name);
        taken && (!old || taken->name != old->name)) {
        MsgBox(Translate(QStringLiteral("An operator of that name already exists:")) +
                   QStringLiteral("\r\n") + taken->name + QStringLiteral("\r\n") +
                   Translate(QStringLiteral("Operator names are compared without regard to letter case.")),
               MsgButtons::OK, MsgIcon::Exclamation, Translate(QStringLiteral("Operators")));
        return false;
    }
    // A rename needs a new password as well; the old verifier is not carried over. Nothing has
    // been written up to here, so giving none leaves the table as it was.
    const QString password = GetNewPassword(name);
    if (password.isEmpty()) return false;
    try {
        // Removed under its old name, which may differ from the new one. Changing only "anna" to
        // "Anna" gets this far because the row found above is the edited row itself.
        if (old) table_.Remove(old->name);
        table_.Add({name, MakePasswordVerifier(password)});
    } catch (const OrbelError& e) {
        // The password is not part of the message: it is never shown.
        MsgBox(name + QStringLiteral("\r\n") + QString::fromUtf8(e.what()), MsgButtons::OK,
               MsgIcon::Exclamation);
        return false;
    }
    return true;
}

bool OperatorsEditor::Add() {
    return Write(Translate(QStringLiteral("New Operator")), std::nullopt);
}

// Find may return a row that differs in letter case, so the exact name is checked again; otherwise
// another operator's row could be edited.
bool OperatorsEditor::Edit(const QString& name) {
    std::optional<OperatorRow> row = table_.Find(name);
    if (!row || row->name != name) return false;
    return Write(row->name, row);
}

void OperatorsEditor::Remove(const QString& name) {
    table_.Remove(name);
}

} // namespace orbel
