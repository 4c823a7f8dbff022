#pragma once
// "Instrument Alarms": the alarm limits per basket code as a table; a click on a value cell
// asks for a new value.

#include <QDialog>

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

private:
    QTableWidget* table_;
    QLabel* empty_;
};

} // namespace orbel
