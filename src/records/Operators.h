#pragma once
// Operators and their login. The operators are the rows of table "Operators" of the
// master database; a row's "Password" holds a salted verifier, never the password.
// The maker's service account is a setting (section "Service") whose defaults are the
// original name and password; its password is never shown.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

class Prompter;

struct OperatorRow {
    QString name;
    QString verifier;
};

// The table "Operators" as the login needs it.
class OperatorTable {
public:
    virtual ~OperatorTable() = default;
    // The row of exactly that name, else the first whose name equals it ignoring letter case
    // (a table written before names were kept unique may hold both).
    virtual std::optional<OperatorRow> Find(const QString& name) = 0;
    virtual void Remove(const QString& name) = 0; // every row of that exact name
    virtual void Add(const OperatorRow& row) = 0;
    virtual std::optional<OperatorRow> First() = 0;
    virtual std::vector<OperatorRow> All() = 0; // in row order
};

// In memory, in row order (tests, and a master database not yet reachable).
class MemoryOperatorTable : public OperatorTable {
public:
    std::optional<OperatorRow> Find(const QString& name) override;
    void Remove(const QString& name) override;
    void Add(const OperatorRow& row) override { rows.push_back(row); }
    std::optional<OperatorRow> First() override;
    std::vector<OperatorRow> All() override { return rows; }
    std::vector<OperatorRow> rows;
};

// The service account ("Service"/"Operator", "Service"/"Password Verifier").
QString ServiceOperatorName();
QString ServicePasswordVerifier(); // the stored verifier, or one made from the original default

// Makes the service account's row anew (deleted when present, then added).
void RenewServiceOperator(OperatorTable& table);
// Whether the shipped default password still opens the service account.
bool ServicePasswordIsDefault();
// The "Change Service Password" command (Supervisor Mode): a new password asked twice
// (GetNewPassword); its verifier replaces the setting and, when the master is at hand, the
// account's row at once (start-up renews the row from the setting anyway). True when changed.
bool ChangeServicePassword(OperatorTable* master);
// The marker file's service mode logs in without a login: once the site has changed the
// service password, it must be typed first (four tries); refused, the marker is passed over
// and the normal login runs. With the shipped default still in force nothing is asked.
bool ConfirmServiceMode();

// Service mode: the last operator ("Options"/"Last Operator", default "Operator1") or the
// table's first row logs in without asking. False when the table is empty.
bool LoginLastOperator(OperatorTable& table);

// What the login window (frmLogin) is shown with, by its mode: "" to log in, "Supervisor"
// and "Check Password" to ask the logged-in operator's password.
struct LoginRequest {
    QString mode;
    QString caption;
    QString userName;
    bool nameEnabled = true;
    bool changeVisible = false; // "Change Password": only to log in, with a name given
};
struct LoginAnswer {
    bool canceled = true;
    bool change = false; // "Change Password" pressed
    QString userName;
    QString password;
};
// The window's look for a mode (its SetLabels and SetMode); a title replaces the caption.
LoginRequest LoginWindowRequest(const QString& mode, const QString& title, const QString& userName);
// The login window as the program shows it (set by the records' wiring); none: the same
// questions through the prompter (AskLoginThrough).
inline std::function<LoginAnswer(const LoginRequest&)> gShowLoginWindow;
LoginAnswer ShowLoginWindow(const LoginRequest& request);
// The window's questions as input boxes: the name (when it may be typed), then the password in
// a box that echoes nothing; a cancel is the window's Cancel.
LoginAnswer AskLoginThrough(Prompter& prompter, const LoginRequest& request);

// The "Login Operator" command: the login window until an operator logs in or the user
// cancels (one pass when an operator is logged in already). The greeting counts the logins
// of this computer ("Options"/"Users", "Last"); a login splits a running session; the first
// login of a name offers the quick tour. Sets gOperator, gOperatorPassword (the verifier),
// "Options"/"Last Operator", and the service mode for the service account. Returns whether an
// operator logged in in this call.
bool LoginOperator(OperatorTable& table);
// Logins within eight hours of the previous one in this run (the greeting's number).
int ReloginCount();
// A program starts with no relogin and no wrong password counted: a start of the program
// within one process (a test's) begins there too.
void ResetLoginCounters();

// The password prompt: true when the typed password passes matches. Four wrong entries in a
// row (counted across calls, a cancel keeps the count) make it give up with false.
// Mode "Supervisor" in the service mode: true at once.
bool AskPassword(const std::function<bool(const QString&)>& matches, const QString& mode,
                 const QString& title = {});
void ResetWrongPasswordCount();

// The "Supervisor Mode" command: toggles gSupervisorMode, asking the supervisor password
// when entering (accepted at once in the service mode). supervisorVerifier empty: the
// default database password.
void ToggleSupervisorMode(const QString& supervisorVerifier);

// The operators' editor (frmOperators): the names only, never a password.
class OperatorsEditor {
public:
    explicit OperatorsEditor(OperatorTable& table) : table_(table) {}
    QStringList Names() const;
    // "Add" and "Edit": the name asked (an unchanged or empty one changes nothing; one that
    // another operator's name equals, letter case ignored, is refused and said), then the new
    // password (GetNewPassword); true when a row was written.
    bool Add();
    bool Edit(const QString& name);
    void Remove(const QString& name);

private:
    bool Write(const QString& proposed, const std::optional<OperatorRow>& old);
    OperatorTable& table_;
};

} // namespace orbel
