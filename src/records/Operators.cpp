#include "records/Operators.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "records/MasterDatabase.h"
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

std::optional<OperatorRow> MemoryOperatorTable::Find(const QString& name) {
    for (const OperatorRow& r : rows)
        if (r.name.compare(name, Qt::CaseInsensitive) == 0) return r;
    return std::nullopt;
}

void MemoryOperatorTable::Remove(const QString& name) {
    std::erase_if(rows, [&](const OperatorRow& r) { return r.name == name; });
}

std::optional<OperatorRow> MemoryOperatorTable::First() {
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

QString ServiceOperatorName() {
    return GetSetting(kServiceSection, QStringLiteral("Operator"), kOriginalServiceName);
}

QString ServicePasswordVerifier() {
    QString v = GetSetting(kServiceSection, QStringLiteral("Password Verifier"));
    if (v.isEmpty()) {
        v = MakePasswordVerifier(kOriginalServicePassword);
        SaveSetting(kServiceSection, QStringLiteral("Password Verifier"), v);
    }
    return v;
}

void RenewServiceOperator(OperatorTable& table) {
    const QString name = ServiceOperatorName();
    table.Remove(name);
    table.Add({name, ServicePasswordVerifier()});
}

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

bool LoginOperator(OperatorTable& table) {
    const QString last =
        GetSetting(QStringLiteral("Options"), QStringLiteral("Last Operator"), QStringLiteral("Operator1"));
    QString proposed = table.Find(last) ? last : QString();
    const QString title = Translate(QStringLiteral("Login to Orbel Logger"));
    bool loggedIn = false;
    const bool onePass = !gOperator.isEmpty();
    do {
        std::optional<QString> name = InputBoxEx(Translate(QStringLiteral("Operator Name")), title, proposed);
        if (!name) break;
        std::optional<QString> password = InputBoxEx(Translate(QStringLiteral("Password")), title, {}, true);
        if (!password) break;
        std::optional<OperatorRow> row = table.Find(name->trimmed());
        if (!row || !CheckPasswordVerifier(*password, row->verifier)) {
            QString text = IncorrectLogin();
            if (row)
                text += QStringLiteral("\r\n") +
                        Translate(QStringLiteral("Remember that a password is case sensitive!"));
            MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation);
            proposed = name->trimmed();
            continue;
        }
        gOperator = row->name;
        gOperatorPassword = row->verifier;
        SaveSetting(QStringLiteral("Options"), QStringLiteral("Last Operator"), gOperator);
        loggedIn = true;
        break;
    } while (!onePass);
    if (!gOrbelMode && gOperator.compare(ServiceOperatorName(), Qt::CaseInsensitive) == 0 &&
        !gOperator.isEmpty())
        gOrbelMode = kTrue;
    return loggedIn;
}

void ToggleSupervisorMode(const QString& supervisorVerifier) {
    const QString title = Translate(QStringLiteral("Supervisor Mode"));
    if (gSupervisorMode) {
        if (!gOrbelMode)
            MsgBox(Translate(QStringLiteral("You are now leaving Supervisor Mode")) + QStringLiteral("\r\n") +
                       Translate(QStringLiteral("Current Operator is")) + ' ' + gOperator,
                   MsgButtons::OK, MsgIcon::Information, title);
        gSupervisorMode = kFalse;
        return;
    }
    bool accepted = gOrbelMode != 0;
    for (int wrong = 0; !accepted && wrong < 4; ++wrong) {
        std::optional<QString> typed =
            InputBoxEx(Translate(QStringLiteral("Enter password for Supervisor Mode")), title, {}, true);
        if (!typed) break;
        accepted = supervisorVerifier.isEmpty() ? *typed == DefaultDatabasePassword()
                                                : CheckPasswordVerifier(*typed, supervisorVerifier);
        if (!accepted && wrong < 3)
            MsgBox(Translate(QStringLiteral("Remember that a password is case sensitive!")), MsgButtons::OK,
                   MsgIcon::Information);
    }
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

} // namespace orbel
