#pragma once
// The basket position properties window: the grid of all line positions, its edits by
// click (Supervisor Mode only), the Tools menu with the default alarms of all positions,
// and the report. Also the one place that attaches the position-time commands and the
// default-looks editors to the main window's menus.

#include <QDialog>
#include <vector>

class QAction;
class QMenuBar;
class QPushButton;
class QTableWidget;

namespace orbel {

class MainWindowHost;

class frmPositionProperties : public QDialog {
    Q_OBJECT
public:
    explicit frmPositionProperties(QWidget* parent = nullptr);
    ~frmPositionProperties() override;

    QTableWidget* flxBox;
    QPushButton* cmdOK;
    QMenuBar* menuBar;
    QAction *mnuSave, *mnuFont, *mnuHelp, *mnuSetMinResidence, *mnuSetMaxResidence, *mnuResidenceAlarms,
        *mnuProcessAlarms, *mnuWhole, *mnuCapture, *mnuHideGraphics;

    // The grid built again from the model.
    void FillPropertiesGrid();
    // One cell written again (row and column of the grid; column 0 is never written).
    void RefreshGridCell(int row, int column);
    // A click on a cell, as the user's.
    void ClickCell(int row, int column);
    // "Save": the report of the grid as it is now.
    void SaveReport();
    // The texts of the grid, row by row.
    std::vector<std::vector<QString>> Texts() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SizeColumns();
    void AllResidence(bool maximum);
};

// Shows the grid as a modal window owned by owner (nullptr: the main window) unless it is
// shown already. The Program menu's "Minimum Residence Time" and the master baskets window
// open it this way. True when the user left it with OK (not its close box or Esc).
bool ShowPositionProperties(QWidget* owner = nullptr);
// The grid window while it is shown, else nullptr.
frmPositionProperties* gPositionPropertiesWindow();

// Attaches the Edit, Alarms, Reports and Graphics commands of position times, the grid and
// the default looks to the main window.
void AttachPositionEditors(MainWindowHost& main);

} // namespace orbel
