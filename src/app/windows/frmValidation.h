#pragma once
// "Validation": the window of the validation runs, one menu with the commands and one
// entry per test project (ticked while pending).

#include <QWidget>

class QMenu;

namespace orbel {

class frmMain;
class HookList;
class ValidationRuns;

class frmValidation : public QWidget {
public:
    frmValidation(ValidationRuns& runs, QWidget* owner);
    // Ticks the pending tests and enables "Abort Validation" while a run goes.
    void RefreshValidationMenus();
    QMenu* Menu() const { return menu_; }
    QAction* Command(const QString& name) const;

private:
    ValidationRuns& runs_;
    QMenu* menu_ = nullptr;
};

// The main window's "Validation" opens the window; the runs' steps go through the program.
void AttachValidation(frmMain& main);
void ListValidationHooks(HookList& list);

} // namespace orbel
