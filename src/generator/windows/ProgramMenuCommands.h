#pragma once
// The generator's commands of the main window's "Program" menu, attached in one call from
// the composition root.

#include "generator/ProgramMenu.h"

namespace orbel {

class MainWindowHost;
class HookList;

// The Program menu items of the main window as the generator's commands read them.
class MainWindowProgramMenu : public ProgramMenuItems {
public:
    explicit MainWindowProgramMenu(MainWindowHost& main) : main_(main) {}
    QString Caption(const QString& id) const override;
    void SetCaption(const QString& id, const QString& caption) override;
    bool Checked(const QString& id) const override;
    bool Enabled(const QString& id) const override;
    bool Visible(const QString& id) const override;
    void RefreshValues() override;

private:
    MainWindowHost& main_;
};

void AttachProgramMenu(MainWindowHost& main);
// The generator's hooks by name with whether each is set (the composition root's listing).
void ListProgramMenuHooks(HookList& list);

} // namespace orbel
