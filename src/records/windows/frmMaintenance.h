#pragma once
// The maintenance window: which criteria a maintenance object uses, their values, prewarns
// and what remains of each, its message and instructions, whether it raises alarms, and the
// "Maintenance Done" button. Every edit goes into the maintenance at once; a supervisor
// changes the definition, any operator may record that the work was done.

#include "model/objects/ModelObject.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orbel {

class clsMaintenance;

class frmMaintenance : public QDialog {
public:
    explicit frmMaintenance(QWidget* parent = nullptr);
    ~frmMaintenance() override;

    // Shows a maintenance (nothing when none is given).
    void SetMaintenanceObject(clsMaintenance* maintenance);
    void SetLabels();
    // Shows the rows of the checked criteria, sets what may be edited and writes the remains.
    void EnableControls();
    clsMaintenance* Maintenance() const;

    std::array<QCheckBox*, 6> chkCriteria{};
    std::array<QLineEdit*, 4> txtCriteria{}; // rows 1 to 3
    std::array<QLabel*, 6> lblRemain{};
    std::array<QLineEdit*, 6> txtPrewarn{};
    QDateEdit* calBox;
    QComboBox* cboPeriod;
    QComboBox* cboDay;
    QComboBox* cboTime;
    QLabel* lblCriteria;
    QLabel* lblValue;
    QLabel* lblRemains;
    QLabel* lblPrewarn;
    QLabel* lblMessage;
    QLineEdit* txtMessage;
    QLabel* lblInstruction;
    QPlainTextEdit* txtInstruction;
    QCheckBox* chkGenerate;
    QPushButton* cmdRemove;
    QPushButton* cmdReset;
    QPushButton* cmdOK;
    QPushButton* cmdEsc;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CriterionEdited(int i);
    void PrewarnEdited(int i);
    void CriterionToggled(int i, bool checked);
    void CalendarChanged();
    void PeriodChosen();
    void MessageLeft();
    double PeriodFromLists() const;

    ObjectRef<ModelObject> maintenance_;
    bool filling_ = false;
    std::array<QString, 6> units_;
};

// The window the menus, the tree and the report share; made on first use.
// owner: the window that owns it when it is made (the main window).
frmMaintenance& SharedMaintenanceWindow(QWidget* owner = nullptr);
// A further window, counted among the open maintenance windows.
void RegisterMaintenanceWindow(frmMaintenance* window);
// The windows the status check opened, one per maintenance (the shared one included when it
// shows that maintenance).
frmMaintenance* OpenMaintenanceWindowOf(const clsMaintenance& maintenance);
void CloseAllMaintenanceWindows();

} // namespace orbel
