#pragma once
// The simulation control window: one row per robot (its status button with the unit's
// current, next program and code cell, its "IOs" button and the robot's message), "Start all
// Robots" and "Stop all Robots", and the menus of the basket stacks, the speed settings, the
// arrangement of the emulator and I/O windows, help and the cycle chart. A thin view of the
// simulation (emulator/Simulation.h).

#include "platform/Scheduler.h"
#include "shell/Event.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QVBoxLayout;

namespace orbel {

class Simulation;
class frmIOs;

class frmSimulation : public QWidget {
public:
    frmSimulation(Simulation& simulation, QWidget* owner);
    ~frmSimulation() override;

    // The rows and menus from the simulation's state.
    void Refresh();
    void RebuildStacks();
    QPushButton* StartAll() const { return startAll_; }
    QPushButton* StopAll() const { return stopAll_; }
    QMenu* StacksMenu() const { return stacks_; }
    QPushButton* IosButton(int i) const;
    // Robot i's status button ("CP=nn   NP=nn   CD=nn") and its message label.
    QPushButton* StatusButton(int i) const;
    QLabel* MessageLabel(int i) const;
    // Placed beside the main window (right of it, else left of it, else at the screen's right
    // edge), never over its menu bar.
    void PlaceBeside(const QWidget& main);
    // Where a window of that size goes beside a main window whose frame and menu bar (global
    // coordinates) are given, on that screen area.
    static QPoint PlaceBeside(const QRect& mainFrame, const QRect& menuBar, const QSize& size,
                             const QRect& screen);
    frmIOs* IosWindow(int i) const;
    // Robot i's I/O panel shown, as its "IOs" button shows it.
    void ShowIOs(int i);
    // Robot i's info label (Logger Debug Mode) from the simulation's text; hidden when empty.
    void ShowLabelInfo(int i);
    QLabel* InfoLabel(int i) const;
    // A menu item by its name ("mnuOpenAll(1)", "mnuCycleSettings"...).
    QAction* Action(const QString& name) const;

    // The windows "Open/Close all ..." arranges.
    enum class Tiled { IOs, Programmers, CellHistories };
    // Shows or hides every emulator's window of that kind, tiled over the screen in rows.
    void ShowHideAllWindows(Tiled kind, bool visible);
    // Every row's status button, tooltip, colour and message from its unit (the view timer's
    // tick while the window is shown).
    void UpdateButtons();
    Timer tmrView;
    static constexpr int kViewIntervalMs = 250;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> command);
    void BuildMenus();
    void SetSimulationMenus();
    bool HandleKey(QKeyEvent* event);

    Simulation& simulation_;
    QMenuBar* menu_ = nullptr;
    QMenu* stacks_ = nullptr;
    QMenu* settings_ = nullptr;
    QMenu* help_ = nullptr;
    QMenu* cycle_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QPushButton* startAll_ = nullptr;
    QPushButton* stopAll_ = nullptr;
    std::vector<QWidget*> rowWidgets_;
    std::vector<QPushButton*> statusButtons_;
    std::vector<QPushButton*> iosButtons_;
    std::vector<QLabel*> messageLabels_;
    std::vector<QLabel*> infoLabels_;
    std::vector<QPointer<frmIOs>> ios_;
    // What each row last showed: caption and colour.
    struct Shown {
        QString caption, message;
        // The numbers the caption was made of (none before the first): the caption is made
        // again only when one has changed.
        int cp = -1, np = -1, cd = -1;
        bool captioned = false;
        int color = -1;
    };
    std::vector<Shown> shown_;
    bool unloading_ = false;
};

} // namespace orbel
