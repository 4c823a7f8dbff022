#pragma once
// The basket window (frmBasket), which shows one basket of the line and removes it, and the
// residence times and alarms per basket code (frmResidenceAlarms).

#include "model/objects/ModelObject.h"
#include "records/ResidenceValues.h"
#include "shell/Event.h"

#include <QDialog>
#include <QMainWindow>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace orbel {

class MainWindowHost;
class clsBasket;
class clsPosition;

class frmBasket : public QMainWindow {
public:
    explicit frmBasket(QWidget* parent = nullptr);
    ~frmBasket() override;
    void SetBasket(clsBasket* basket);
    clsBasket* Basket() const;
    // The icon's name: "Normal", "Blue", "Red" or "Yellow".
    QString IconName() const { return icon_; }

    void Refresh();
    void Remove(bool save);
    void RemoveAllOrphans();

    QLabel* lblBox;
    QLabel* lblVisits;
    QComboBox* lstBox;
    QLabel* lblAlarms;
    QComboBox* lstAlarms;
    QLabel* lblBar;
    QLineEdit* txtBar;
    QLabel* lblDesc;
    QPlainTextEdit* txtBox;
    QPushButton* cmdBox[4];

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BarcodeEditability();
    ObjectRef<WeakTarget> basket_;
    QString icon_;
    bool filling_ = false;
    EventConnection removed_ = 0;
    EventConnection unloading_ = 0;
};

// The window that shows a basket (reused when one shows it already).
frmBasket* ShowBasketWindow(clsBasket* basket, QWidget* owner);
// Edit > "Baskets" of the main window: one entry per basket of an oven, each opening the
// basket's window; "No Baskets" alone for any other object or an empty oven.
void RefreshConveyorBaskets(MainWindowHost& main, clsPosition* position);

class frmResidenceAlarms : public QDialog {
public:
    explicit frmResidenceAlarms(QWidget* parent = nullptr);
    void Rebuild();
    // A click on the cell with that tag, as the user clicks it.
    void ClickCell(const QString& tag);
    QLabel* Cell(const QString& tag) const;
    int CellCount() const { return static_cast<int>(cells_.size()); }

    QPushButton* cmdOK;
    QScrollBar* vscrl;
    QMenu* mnuTools;
    QAction* mnuRefresh; // Ctrl+R
    QAction* mnuFont;    // Ctrl+F

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOut();
    void Colour();
    QMenuBar* bar_;
    QWidget* area_;
    std::vector<QLabel*> cells_;
    QLabel* framed_ = nullptr;
};

} // namespace orbel
