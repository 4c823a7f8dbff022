#pragma once
// "Instrument Alarms": the alarm limits per basket code as a table; a click on a value cell
// asks for a new value. The editable cell under the mouse is framed.

#include <QDialog>
#include <QPersistentModelIndex>

class QAction;
class QLabel;
class QTableWidget;

namespace orbel {

class frmInstrumentAlarms : public QDialog {
    Q_OBJECT
public:
    explicit frmInstrumentAlarms(QWidget* parent = nullptr);
    ~frmInstrumentAlarms() override;
    // The grid made again from the instruments.
    void Refresh();
    QTableWidget* Table() const { return table_; }
    QLabel* Empty() const { return empty_; }
    // A click on the cell of a row and column.
    void CellClicked(int row, int column);
    // The mouse over a cell: an editable value cell is framed, and the frame leaves the cell
    // framed before. The framed cell, or an invalid index.
    void CellEntered(int row, int column);
    QModelIndex Framed() const { return framed_; }
    // Tools: "Refresh" (Ctrl+R), "Font" (Ctrl+F, the grid made again in the chosen font).
    QAction* mnuRefresh;
    QAction* mnuFont;

private:
    QTableWidget* table_;
    QLabel* empty_;
    QPersistentModelIndex framed_;
};

} // namespace orbel
