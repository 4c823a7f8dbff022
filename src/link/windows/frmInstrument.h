#pragma once
// "Instrument": family, number and unit of an instrument shown; its default minimum, value,
// default maximum, decimals and manual flag edited. A refused box turns red with its label.

#include "model/objects/clsInstrument.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orbel {

class clsInstrument;

class frmInstrument : public QDialog {
    Q_OBJECT
public:
    explicit frmInstrument(QWidget* parent = nullptr);
    ~frmInstrument() override;
    // Binds the instrument and fills the dialog.
    void SetInstrument(clsInstrument* instrument);
    clsInstrument* Instrument() const { return instrument_.get(); }
    // The value box follows the manual flag.
    void EnableControls();
    // Validates box 0 (minimum), 1 (value) or 2 (maximum); false when refused.
    bool ValidateBox(int index);
    // OK: the three boxes in order; closes when all are accepted.
    void Accept();
    // A TLK controller's set point read from the device into the set point box (at binding and
    // on a click on the box); other families keep the stored one.
    void ReadSetPoint();

    QLineEdit* txtBox[4];
    QLabel* lblBox[7];
    QCheckBox* chkBox;
    QComboBox* cboDecimal;
    QAction* mnuAlarms; // Tools: the alarm limits per basket code, modal
    QAction* mnuFont;   // the dialog's font; the controls' heights follow it
    void FitControlsToFont();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ObjectRef<clsInstrument> instrument_;
};

// The dialog of the main window, made on first use.
frmInstrument& InstrumentDialog(QWidget* owner);

} // namespace orbel
