#pragma once
// The response object editor: input, response time, flags and name of one response object
// of an accessory.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

class clsResponseObject;

class frmOutputResponse : public QDialog {
public:
    explicit frmOutputResponse(clsResponseObject* ro, bool editing, QWidget* parent = nullptr);

    clsResponseObject* CurrentIRO = nullptr; // nullptr after Remove

    void FillResponseLists();
    void EnableControls();
    // OK: false (and the editor stays) without a chosen input.
    bool Accept();
    void RemoveObject();

    QLabel* lblOut;
    QComboBox* cboInp;
    QComboBox* cboTim;
    QCheckBox* chkInv;
    QCheckBox* chkAct;
    QCheckBox* chkOL;
    QCheckBox* chkOH;
    QLineEdit* txtBox;
    QPushButton* cmdAdd;
    QPushButton* cmdRem;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool removed_ = false;
    bool accepted_ = false;
};

} // namespace orbel
