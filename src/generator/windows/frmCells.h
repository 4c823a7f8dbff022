#pragma once
// "Historic Register Cells": every robot's memory cells with their reserved use or the
// user's description; descriptions are edited with a double-click or Enter and written
// back to the robots when the window closes.

#include "generator/HistoricCells.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class frmCells : public QDialog {
public:
    explicit frmCells(QWidget* parent = nullptr);

    // Edits the selected cell; with next set the following cell of the robot is selected.
    void EditSelected(bool next = false);
    // "Delete user descriptions for" the selected robot.
    void DeleteSelected();

    QTreeWidget* tvwBox;
    QPushButton* cmdDelete;
    QPushButton* cmdClose;

    // The window's keys: Enter edits and moves on, Esc closes, other typing is discarded.
    bool HandleKey(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    void ShowCells(int robotIndex);
    void Selected();
    // Robot and cell index of a node (cell -1 for a robot node).
    std::pair<int, int> Place(QTreeWidgetItem* node) const;

    HistoricCells cells_;
};

// Program > Special > "Historic Register Cells ".
void ShowHistoricCells(QWidget* owner);

} // namespace orbel
