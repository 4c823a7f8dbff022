#pragma once
// "Barcode Reader": the settings of the first basket-code reader: fixed or manual reader (a
// fixed reader gets its activator), the use of the label associations program and the
// cleaning line's basket code position.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

namespace orbel {

class clsBarCodeReader;

class frmBarCode : public QDialog {
public:
    frmBarCode(QWidget* owner, clsBarCodeReader* reader);
    clsBarCodeReader* BarcodeReader = nullptr;
    QRadioButton* FixedOption() const { return fixed_; }
    QRadioButton* ManualOption() const { return manual_; }
    QCheckBox* AssociationsBox() const { return associations_; }
    QComboBox* PositionList() const { return position_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ChooseType(bool manual);
    QGroupBox* typeFrame_ = nullptr;
    QGroupBox* positionFrame_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QCheckBox* associations_ = nullptr;
    QComboBox* position_ = nullptr;
};

// Opens the window for the first reader below the installation (nothing when there is none);
// modal unless modal is false (tests look at it open).
frmBarCode* ShowBarcodeWindow(QWidget* owner, bool modal = true);

} // namespace orbel
