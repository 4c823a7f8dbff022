#pragma once
// The simulation control window: one row per robot (its "Show Programmer" button, "IOs" and
// its name), "Start all Robots" and "Stop all Robots", and the menus of the basket stacks,
// the speed settings and the arrangement of the emulator windows. A thin view of the
// simulation (emulator/Simulation.h).

#include "shell/Event.h"

#include <QPointer>
#include <QWidget>
#include <vector>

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
    // Placed beside the main window (right of it, else left of it, else at the screen's right
    // edge), never over its menu bar.
    void PlaceBeside(const QWidget& main);
    // Where a window of that size goes beside a main window whose frame and menu bar (global
    // coordinates) are given, on that screen area.
    static QPoint PlaceBeside(const QRect& mainFrame, const QRect& menuBar, const QSize& size,
                             const QRect& screen);
    // The I/O windows laid out in rows of TileColumns.
    void TileWindows();
    frmIOs* IosWindow(int i) const;
    // Robot i's info label (Logger Debug Mode) from the simulation's text; hidden when empty.
    void ShowLabelInfo(int i);
    QLabel* InfoLabel(int i) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowIOs(int i);

    Simulation& simulation_;
    QMenuBar* menu_ = nullptr;
    QMenu* stacks_ = nullptr;
    QMenu* settings_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QPushButton* startAll_ = nullptr;
    QPushButton* stopAll_ = nullptr;
    std::vector<QWidget*> rowWidgets_;
    std::vector<QPushButton*> iosButtons_;
    std::vector<QLabel*> infoLabels_;
    std::vector<QPointer<frmIOs>> ios_;
    bool unloading_ = false;
};

} // namespace orbel
