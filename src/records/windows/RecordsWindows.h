#pragma once
// The production records' windows over their logic classes: the login window (frmLogin),
// the operators (frmOperators), the sessions list (frmSessions) and the supervisor password
// change (frmPassword). They show no password: a password field echoes nothing, the lists
// name files and operators only.

#include "platform/Prompter.h"
#include "records/DatabasePasswords.h"
#include "records/Operators.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QGroupBox;

namespace orbel {

class frmLogin : public QDialog, public ScriptableWindow {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    void SetMode(const QString& mode, const QString& title);
    void SetLabels();
    void Show(const LoginRequest& request);
    LoginAnswer Answer() const;
    // The login window shown through the prompter (a script answers its questions).
    static LoginAnswer Ask(const LoginRequest& request);

    void Exec() override { exec(); }
    void AnswerThrough(Prompter& prompter) override;

    bool Canceled = true;
    bool Change = false;
    QString UserName;
    QString Password;

    QLabel* lblUser;
    QLineEdit* txtUser;
    QLabel* lblBox;
    QLineEdit* txtBox;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdChange;

private:
    LoginRequest request_;
};

class frmOperators : public QDialog {
    Q_OBJECT
public:
    explicit frmOperators(QWidget* parent = nullptr);
    ~frmOperators() override;
    void ListOperators();
    void AddOperator();
    void EditOperator();
    void RemoveOperator();
    QTreeWidget* lstBox;

protected:
    void done(int result) override;

private:
    std::unique_ptr<OperatorTable> table_;
};

class frmSessions : public QDialog {
    Q_OBJECT
public:
    explicit frmSessions(QWidget* parent = nullptr);
    void ListSessions();
    // After a font change: the grid's rows and the button follow the window's font.
    void FitToFont();
    QTableWidget* grdSessions;

protected:
    void done(int result) override;
};

class frmPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmPassword(QWidget* parent = nullptr);
    void Fill();
    void UpdateApply();
    void Apply();
    QLineEdit* txtNew;
    QLineEdit* txtRepeat;
    QLabel* lblMaster;
    QTreeWidget* lstbox;
    QPushButton* cmdCheck;
    QPushButton* cmdAddFolders;
    QPushButton* cmdApply;
    QPushButton* cmdClose;
    QGroupBox* fraPass;
    QGroupBox* fraFiles;
    PasswordWindowLogic logic;

protected:
    void done(int result) override;

private:
    void ShowItems();
};

} // namespace orbel
