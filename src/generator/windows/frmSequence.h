#pragma once
// The sequence window "Define Sequence": edits one master basket's sequence of positions
// (one part per robot) and its range of basket codes. While it is open, clicks on positions
// in the tree or on the main graphic insert the position at the caret. OK checks the range
// and the sequence against the line and stores both.

#include "model/objects/ModelObject.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

class clsMasterBasket;

class frmSequence : public QMainWindow {
public:
    explicit frmSequence(QWidget* parent = nullptr);
    ~frmSequence() override;

    // Makes the master basket the edited one and fills the window from it (also when the
    // window already shows another one).
    void SetMasterBasket(clsMasterBasket* masterBasket);
    clsMasterBasket* MasterBasket() const { return masterBasket_.get(); }
    // Inserts a shown position ID at the caret and leaves the caret after it.
    void InsertPosition(const QString& shownId);
    // The rules that sequences must follow, as the Help item shows them.
    QString NotSupportedInSequence() const;

    void Ok();
    void RemoveMasterBasket();
    // Called once when the window closes (the master baskets window refills its row).
    void WhenClosed(std::function<void()> done) { whenClosed_.push_back(std::move(done)); }

    QLineEdit* txtBox;
    QComboBox* cboFrom;
    QComboBox* cboTo;
    QLabel* lblFrom;
    QLabel* lblTo;
    QLabel* lblCodes;
    QLabel* lbldef;
    QLabel* lblInfo;
    std::vector<QCheckBox*> chkChain; // source run only: one per chain, from chain 1
    QPushButton* cmdOK;
    QPushButton* cmdEsc;
    QPushButton* cmdRem;
    QPushButton* cmdDesc;
    QAction* mnuNotSupported;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillCodesAndSequence();
    void LoadChainBoxes();
    void EnableControls();
    QString HelpText() const;
    void FitHelpText();
    QString Abbreviated(const QString& shown) const;
    QString Expanded(const QString& typed) const;
    QString ChainSection() const;
    void ShowRules();

    ObjectRef<clsMasterBasket> masterBasket_;
    std::vector<std::function<void()>> whenClosed_;
};

// The sequence window while it is open; made on first use.
frmSequence* gSequenceWindow();
// Opens the sequence window on the master basket, owned by the main window: modal (the
// master baskets window) or modeless; done runs when it closes.
frmSequence* ShowSequenceWindow(clsMasterBasket* masterBasket, bool modal, std::function<void()> done = {});

} // namespace orbel
