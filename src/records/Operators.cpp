#include "records/Operators.h"

#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace orbel {

namespace {
const QString kServiceSection = QStringLiteral("Service");
// The maker's original service account; only ever a default of the settings above.
const QString kOriginalServiceName = QStringLiteral("Cgqn Iflxvwfv");
const QString kOriginalPassword = QStringLiteral("wimbrox");
constexpr int kIterations = 20000;

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              32);
}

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

QString MakePasswordVerifier(const QString& password) {
    QByteArray salt(16, '\0');
    for (char& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()),
             QString::fromLatin1(Derive(password, salt, kIterations).toHex()));
}

bool CheckPasswordVerifier(const QString& password, const QString& verifier) {
    const QStringList parts = verifier.split('$');
    if (parts.size() != 4 || parts[0] != QStringLiteral("pbkdf2-sha256")) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0) return false;
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    const QByteArray got = Derive(password, QByteArray::fromHex(parts[2].toLatin1()), iterations);
    if (got.size() != expected.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < got.size(); ++i)
        diff |= static_cast<unsigned char>(got[i] ^ expected[i]);
    return diff == 0;
}

QString ServiceOperatorName() {
    return GetSetting(kServiceSection, QStringLiteral("Operator"), kOriginalServiceName);
}

QString ServicePasswordVerifier() {
    QString v = GetSetting(kServiceSection, QStringLiteral("Password Verifier"));
    if (v.isEmpty()) {
        v = MakePasswordVerifier(kOriginalPassword);
        SaveSetting(kServiceSection, QStringLiteral("Password Verifier"), v);
    }
    return v;
}

bool IsDefaultDatabasePassword(const QString& password) {
    return password == kOriginalPassword;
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
        accepted = supervisorVerifier.isEmpty() ? IsDefaultDatabasePassword(*typed)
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
