#pragma once
// The master baskets window "Basket Codes": one row per treatment with its codes, the
// positions it visits (transfers marked), their minimum and maximum process times and its
// description. A click on a cell edits that part; Save writes the table as the report
// "Basket Codes.qvt".

#include "model/objects/ModelObject.h"

#include <QMainWindow>
#include <vector>

class QAction;
class QPushButton;
class QTableWidget;

namespace orbel {

class clsMasterBasket;
class MainWindowHost;

class frmMasterBaskets : public QMainWindow {
public:
    explicit frmMasterBaskets(QWidget* parent = nullptr);

    // Fills the grid anew from the model.
    void BuildGrid();
    // Fills one data row (from 1; row 0 is the header) from its master basket.
    void FillRow(int row);
    // A click on a cell of the grid (row 0 is the header).
    void CellClicked(int row, int column);
    // The rows as the report writes them, the header first.
    std::vector<QStringList> Rows() const;
    void Save();
    void ChooseFont();
    // The master basket shown in a data row (from 1); nullptr when gone.
    clsMasterBasket* RowMasterBasket(int row) const;
    int RowCount() const; // data rows

    QTableWidget* flxBox;
    QPushButton* cmdOK;
    QAction* mnuSave;
    QAction* mnuFont;
    QAction* mnuHelp;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LayOut();
    void FitToFont();
    std::vector<ObjectRef<clsMasterBasket>> rows_;
};

// The master baskets window while it is open.
frmMasterBaskets* gMasterBasketsWindow();
// Reports > "Master baskets": the window when the installation has master baskets, else a
// message.
void mnuMaster_Click(MainWindowHost& main);
// Help > "Available basket codes": the window when the tree has nodes.
void mnuMasterBaskets_Click(MainWindowHost& main);

} // namespace orbel
