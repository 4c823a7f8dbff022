#pragma once
// The emulator window of one programming unit, also its debugger: the program tree with the
// current line, stop lines and call-stack entries in colour, the historic register list, the
// five unit buttons, and the menus and keys that step and stop the unit. A view over the
// unit (EmulatedUnit) and its debugger (ProgrammerDebugger), which hold every state.

#include "emulator/ProgrammerDebugger.h"
#include "platform/Scheduler.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class frmIOs;

class frmProgrammer : public QWidget {
public:
    explicit frmProgrammer(EmulatedUnit& unit, QWidget* owner = nullptr);
    ~frmProgrammer() override;

    // The window of a unit, made at the first call (owned by owner); nullptr for none.
    static frmProgrammer* Of(EmulatedUnit& unit, QWidget* owner = nullptr);
    static frmProgrammer* Existing(const EmulatedUnit* unit);

    ProgrammerDebugger& Debugger() { return debugger_; }
    EmulatedUnit& Unit() { return debugger_.Unit(); }
    QTreeWidget* Tree() const { return tvwBox_; }
    QTreeWidget* List() const { return lstBox_; }
    QPushButton* Button(int index) const { return cmdBox_[static_cast<std::size_t>(index)]; }
    QTreeWidgetItem* ItemOf(const ProgramNode* node) const { return items_.value(node); }
    // A menu item by its name ("mnuToggleStopLine"...).
    QAction* Action(const QString& name) const;
    QMenu* CallStackMenu() const { return mnuCallStack_; }
    // The description menus, the Messages and Procedure Names menus and the historic
    // register items again from the unit's loaded program.
    void BuildDescriptionMenus();
    QMenu* DescriptionMenu(int menu) const { return descriptions_[static_cast<std::size_t>(menu)]; }
    QMenu* HistoricMenu() const { return mnuHistoric_; }

    // The tree again from the unit's program; the marks from the nodes.
    void LoadTree();
    void RefreshMarks();
    void EnableControls(int status = -1);
    void RefreshCallStackMenus(const QString& keys);
    // The window follows its running unit while it is shown: the current line, the call
    // stack, the historic register, the captions. Read at this timer's ticks, never at the
    // unit's instructions, so that a unit runs at full speed whatever its window shows.
    Timer tmrView;
    static constexpr int kViewIntervalMs = 250;
    void FollowUnit();
    // "Programmer", the robot's name and the mode of the run.
    static QString Title(EmulatedUnit& unit);
    // Where the window's placement is kept: "Programmer " and the robot's name.
    QString PlacementSection();
    // A real unit reached a stop line: node selected and window shown at the next tick.
    Timer tmrBreakLine;
    int BreakLineTag = 0;
    void SelectNode(ProgramNode* node);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key,
                     std::function<void()> command);
    void BuildMenus();
    bool HandleKey(QKeyEvent* e);
    void RefreshList();
    // One line's item painted as its node is (colour, weight, text).
    void MarkItem(const ProgramNode* node);
    // The Call Stack menu from the emulated unit's own stack.
    void RefreshOwnCallStack();
    QString Caption(const QString& name) const;
    void ShowIOs();

    ProgrammerDebugger debugger_;
    QMenuBar* bar_ = nullptr;
    QTreeWidget* tvwBox_ = nullptr;
    QTreeWidget* lstBox_ = nullptr;
    std::array<QPushButton*, 5> cmdBox_{};
    QMenu* mnuCallStack_ = nullptr;
    QMenu* mnuOptions_ = nullptr;
    QMenu* mnuHistoric_ = nullptr;
    QMenu* mnuMessages_ = nullptr;
    QMenu* mnuProcedures_ = nullptr;
    std::array<QMenu*, DescriptionMenus::kMenus> descriptions_{};
    QHash<QString, QAction*> actions_;
    QHash<const ProgramNode*, QTreeWidgetItem*> items_;
    QHash<const QTreeWidgetItem*, ProgramNode*> nodes_;
    std::unique_ptr<frmIOs> ios_;
    EventConnection shown_ = 0;
    EventConnection reloaded_ = 0;
    std::array<EventConnection, 4> following_{};
    // What the window last showed of its unit.
    const ProgramNode* shownCurrent_ = nullptr;
    std::vector<ProgramNode*> shownStack_;
    int shownStatus_ = -1;
};

} // namespace orbel
