#pragma once
// The I/O panel window of an emulated unit: its 64 inputs, 64 outputs and 64 flags as
// numbered cells, green when on and red when off, opaque and clickable where the unit's
// program describes them. Lines under the cells tell the kinds of numbers (black local
// physical, red common physical, blue common flags, green local flags); a click on the
// background or Help > Colors shows or hides them. The states live in the panel model.

#include "emulator/UnitIOPanel.h"

#include <QWidget>
#include <array>

class QLabel;
class QMenu;
class QMenuBar;

namespace orbel {

class frmIOs : public QWidget {
public:
    explicit frmIOs(UnitIOPanel& panel, QWidget* owner = nullptr);
    ~frmIOs() override;

    UnitIOPanel& Panel() { return panel_; }
    // The cell of a kind and number (1..64).
    QLabel* CellLabel(UnitIOPanel::Kind kind, int n) const;
    bool LinesHidden() const { return linesHidden_; }
    void ToggleLines();
    // The menus' items checked by the cells' states (the menu timer's tick).
    void RefreshMenus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowCell(UnitIOPanel::Kind kind, int n);
    void LayOut();
    void FillMenus();

    UnitIOPanel& panel_;
    QMenuBar* bar_ = nullptr;
    std::array<QMenu*, 3> menus_{};
    QAction* mnuColors_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<QLabel*, 3> captions_{};
    std::array<std::array<QLabel*, UnitIOPanel::kCells + 1>, 3> cells_{};
    EventConnection changed_ = 0;
    EventConnection going_ = 0;
    bool panelGone_ = false; // the panel went before its window: the window shows nothing more
    Timer tmrMenus;
    bool linesHidden_ = false;
    bool activatedOnce_ = false;
};

} // namespace orbel
