#pragma once
// Operators and their login. The operators are the rows of table "Operators" of the
// master database; a row's "Password" holds a salted verifier, never the password.
// The maker's service account is a setting (section "Service") whose defaults are the
// original name and password; its password is never shown.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

struct OperatorRow {
    QString name;
    QString verifier;
};

// The table "Operators" as the login needs it.
class OperatorTable {
public:
    virtual ~OperatorTable() = default;
    // First row whose name equals `name` (letter case ignored).
    virtual std::optional<OperatorRow> Find(const QString& name) = 0;
    virtual void Remove(const QString& name) = 0; // every row of that exact name
    virtual void Add(const OperatorRow& row) = 0;
    virtual std::optional<OperatorRow> First() = 0;
};

// In memory, in row order (tests, and a master database not yet reachable).
class MemoryOperatorTable : public OperatorTable {
public:
    std::optional<OperatorRow> Find(const QString& name) override;
    void Remove(const QString& name) override;
    void Add(const OperatorRow& row) override { rows.push_back(row); }
    std::optional<OperatorRow> First() override;
    std::vector<OperatorRow> rows;
};

// The service account ("Service"/"Operator", "Service"/"Password Verifier").
QString ServiceOperatorName();
QString ServicePasswordVerifier(); // the stored verifier, or one made from the original default

// Makes the service account's row anew (deleted when present, then added).
void RenewServiceOperator(OperatorTable& table);

// Service mode: the last operator ("Options"/"Last Operator", default "Operator1") or the
// table's first row logs in without asking. False when the table is empty.
bool LoginLastOperator(OperatorTable& table);

// The "Login Operator" command: asks name and password (password box) until an operator
// logs in or the user cancels. Sets gOperator, gOperatorPassword (the verifier), stores
// "Options"/"Last Operator", and switches the service mode on for the service account.
// Returns whether an operator logged in in this call.
bool LoginOperator(OperatorTable& table);

// The "Supervisor Mode" command: toggles gSupervisorMode, asking the supervisor password
// when entering (accepted at once in the service mode). supervisorVerifier empty: the
// default database password.
void ToggleSupervisorMode(const QString& supervisorVerifier);

} // namespace orbel
