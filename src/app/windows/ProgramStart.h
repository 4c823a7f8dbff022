#pragma once
// The program's start as the windows see it: the start window, the main window and the
// commands the start runs on it.

#include "app/StartUp.h"

#include <QPointer>
#include <memory>

namespace orbel {

class HookList;
class WindowPlacement;
class frmMain;
class frmStart;
class frmTree;

class ProgramStartHooks : public StartUpHooks {
public:
    ProgramStartHooks();
    ~ProgramStartHooks() override;
    void ShowStartWindow() override;
    void CloseStartWindow() override;
    void LoadTreeWindow() override;
    void ShowMainWindow() override;
    void EnableControls() override;
    void ShowTipsAtStart(bool afterHelpPage) override;
    void LoginOperator(OperatorTable* table) override;
    void EnterSupervisorMode() override;
    void ReadShortcuts() override;
    void ShowHelpTopic(const QString& page) override;
    void SetDefaultCoordinateBases() override;
    void EndProgrammingTool() override;

    frmMain* MainWindow() const { return main_.get(); }

private:
    std::unique_ptr<WindowPlacement> placement_;
    QPointer<frmStart> start_;
    QPointer<frmTree> tree_; // owned by the main window once that exists
    std::unique_ptr<frmMain> main_;
};

// The start road's window hooks by name: set when ProgramStartHooks gives its own (the
// defaults of StartUpHooks do nothing).
void ListStartUpHooks(HookList& list);

} // namespace orbel
