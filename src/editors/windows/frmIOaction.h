#pragma once
// The IO action dialog: chooses the action of an output or an input among the fixed names
// of its kind and the user's own actions.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace orbel {

class frmIOaction : public QDialog {
public:
    explicit frmIOaction(QWidget* parent = nullptr);

    QString Mode;   // "Inputs" or outputs
    QString Action; // on entry preselected; on return the choice ("" after Remove Action)
    QStringList cc; // the action names in list order

    void FillActionList();
    // Appends a user action of the mode and selects it.
    void AddAction(const QString& name);
    // The "User" menu: a new action, or rename/remove the selected user action.
    void mnuUser_Click();
    void Choose(); // OK or a double-click

    QListWidget* lstBox;
    QPushButton* cmdOK;
    QPushButton* cmdRem;
};

} // namespace orbel
