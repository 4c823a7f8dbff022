/*
 * Edits one response object through a copy held in the widgets. The constructor loads the lists
 * and flags, EnableControls keeps the flags consistent with the chosen time, and Accept collects
 * the widgets into a ResponseEdit that ApplyResponseEdit writes to the object. Until then the
 * object is unchanged. Removal just clears CurrentIRO and ends the dialog as accepted, so the
 * caller has to look at that pointer to tell the two results apart.
 */
#include "editors/windows/frmOutputResponse.h"

#include "editors/Connections.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace orbel {

// Accepts a null object, which leaves the lists empty and the flags unchecked. The editing flag
// changes just the caption and the tag of the first button, while the fields are loaded in the
// same way for new and existing objects.
frmOutputResponse::frmOutputResponse(clsResponseObject* ro, bool editing, QWidget* parent)
    : QDialog(parent), CurrentIRO(ro) {
    setObjectName(QStringLiteral("frmOutputResponse"));
    setWindowTitle(Translate(QStringLiteral("Response Object")));
    auto* layout = new QVBoxLayout(this);
    lblOut = new QLabel(this);
    layout->addWidget(lblOut);
    auto* form = new QFormLayout;
    cboInp = new QComboBox(this);
    cboTim = new QComboBox(this);
    form->addRow(Translate(QStringLiteral("Associated Input")), cboInp);
    form->addRow(Translate(QStringLiteral("Time for Response (seconds)")), cboTim);
    layout->addLayout(form);
    chkInv = new QCheckBox(Translate(QStringLiteral("Inverted Response")) + QStringLiteral(" (IR)"), this);
    chkAct = new QCheckBox(Translate(QStringLiteral("Immediate Inverted response")) + QStringLiteral(" (IA)"), this);
    chkOL = new QCheckBox(Translate(QStringLiteral("Enable Input Response for OL")), this);
    chkOH = new QCheckBox(Translate(QStringLiteral("Enable Input Response for OH")), this);
    chkOL->setToolTip(Translate(QStringLiteral("Respond when activating the accessory")));
    chkOH->setToolTip(Translate(QStringLiteral("Respond when inactivating the accessory")));
    txtBox = new QLineEdit(this);
    for (QWidget* w : {static_cast<QWidget*>(chkInv), static_cast<QWidget*>(chkAct), static_cast<QWidget*>(chkOL),
                       static_cast<QWidget*>(chkOH), static_cast<QWidget*>(txtBox)})
        layout->addWidget(w);
    auto* buttons = new QHBoxLayout;
    cmdAdd = new QPushButton(Translate(editing ? QStringLiteral("OK") : QStringLiteral("Add")), this);
    cmdAdd->setProperty("tag", editing ? QStringLiteral("Edit") : QString());
    cmdRem = new QPushButton(Translate(QStringLiteral("Remove")), this);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRem);
    layout->addLayout(buttons);
    FillResponseLists();
    // The flags are loaded before the first EnableControls, which may clear chkAct again if the
    // response time is zero.
    if (ro) {
        chkAct->setChecked(ro->SetOnActivation);
        chkInv->setChecked(ro->Inverted);
        chkOH->setChecked(ro->OH);
        chkOL->setChecked(ro->OL);
        txtBox->setText(ro->Name);
    }
    EnableControls();
    // Connected after the lists are filled, so filling them does not run EnableControls on
    // half-loaded fields.
    connect(cboTim, &QComboBox::currentIndexChanged, this, [this] { EnableControls(); });
    for (QCheckBox* c : {chkInv, chkAct, chkOL, chkOH})
        connect(c, &QCheckBox::clicked, this, [this] { EnableControls(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        // Accept with a capital checks and stores the fields, and QDialog's accept then closes the
        // dialog with the accepted result.
        if (Accept()) accept();
    });
    connect(cmdRem, &QPushButton::clicked, this, [this] { RemoveObject(); });
    RestoreFormPosition(this, {}, true);
}

// Rebuilds both lists from the object and selects its present values. With no object they stay
// empty.
void frmOutputResponse::FillResponseLists() {
    cboInp->clear();
    cboTim->clear();
    if (!CurrentIRO) return;
    if (clsAccessory* acc = CurrentIRO->Parent.get()) lblOut->setText(ResponseOutputsLabel(*acc));
    const clsRobot* robot = CurrentIRO->Robot.get();
    for (const ResponseInputItem& item : ResponseInputItems()) {
        // Input number and robot share one value, which Accept takes apart again: input 12 of
        // robot 3 becomes 1203. This needs robot numbers below 100. Robot 0 marks an input common
        // to all robots.
        cboInp->addItem(item.text, QVariant::fromValue(item.number * 100 + item.robot));
        const bool common = item.robot == 0;
        // The same input number can occur for several robots, so the robot must match too, unless
        // the input is common or the object has no robot. Robot numbers count from 1, hence the
        // index minus one, and the size is checked before the access.
        if (item.number == CurrentIRO->InputIndex &&
            (common || !robot || (gRobots.Objects().size() >= static_cast<std::size_t>(item.robot) &&
                                  gRobots.Objects()[static_cast<std::size_t>(item.robot - 1)] == robot)))
            cboInp->setCurrentIndex(cboInp->count() - 1);
    }
    // A combo box selects its first entry by itself when it is filled. For an object without an
    // input this must be undone, or Accept would take that entry as the user's choice.
    if (CurrentIRO->InputIndex == 0) cboInp->setCurrentIndex(-1);
    std::vector<int> seconds = ResponseTimeSeconds();
    const int current = static_cast<int>(std::lround(CurrentIRO->DelaySeconds()));
    // A delay that is not among the offered times is added in sorted order, so opening the editor
    // and pressing OK does not swap it for another entry. It is rounded to whole seconds first:
    // 7.4 is listed as 7.
    if (std::find(seconds.begin(), seconds.end(), current) == seconds.end()) {
        seconds.push_back(current);
        std::sort(seconds.begin(), seconds.end());
    }
    for (int s : seconds)
        cboTim->addItem(QString::number(s), s);
    cboTim->setCurrentIndex(cboTim->findData(current));
}

// Runs after loading and after each change of the time or a flag. Automatically created objects
// get a coloured window and locked flags and name.
void frmOutputResponse::EnableControls() {
    if (!CurrentIRO || !CurrentIRO->Parent.get()) return;
    if (!CurrentIRO->UserDefined) {
        setWindowTitle(Translate(QStringLiteral("Response Object")) + QStringLiteral(" (") +
                       Translate(QStringLiteral("Disabled, Automatically created")) + ')');
        setStyleSheet(QStringLiteral("QDialog, QCheckBox { background-color: rgb(255, 200, 200); }"));
        for (QWidget* w : {static_cast<QWidget*>(chkInv), static_cast<QWidget*>(chkAct), static_cast<QWidget*>(chkOL),
                           static_cast<QWidget*>(chkOH), static_cast<QWidget*>(txtBox)})
            w->setEnabled(false);
    }
    const bool timed = cboTim->currentText() != QLatin1String("0");
    // The test keeps a change of the time from unlocking the flag on an automatically created
    // object.
    if (CurrentIRO->UserDefined) chkAct->setEnabled(timed);
    // The immediate inverted response needs a response time above zero. At "0" the flag is cleared
    // as well as disabled, so Accept cannot store a stale tick.
    if (!timed) {
        chkAct->setEnabled(false);
        chkAct->setChecked(false);
    }
}

// Returns true when the dialog may close, which includes the case without an object. On success
// accepted_ is set, so that closeEvent does not ask for the input again.
bool frmOutputResponse::Accept() {
    if (!CurrentIRO) return true;
    if (cboInp->currentIndex() < 0) {
        MsgBox(Translate(QStringLiteral("Associated input must be defined!")), MsgButtons::OK, MsgIcon::Exclamation,
               windowTitle());
        return false;
    }
    const int code = cboInp->currentData().toInt();
    ResponseEdit edit;
    // Reverses the packing of FillResponseLists: 1203 / 100 is input 12 and 1203 % 100 is robot 3.
    edit.number = code / 100;
    edit.robot = code % 100;
    edit.seconds = cboTim->currentData().toInt();
    edit.inverted = chkInv->isChecked();
    edit.immediate = chkAct->isChecked();
    edit.ol = chkOL->isChecked();
    edit.oh = chkOH->isChecked();
    edit.name = txtBox->text();
    ApplyResponseEdit(*CurrentIRO, edit);
    accepted_ = true;
    return true;
}

// The object itself is not deleted here. The pointer is cleared before accept() so that the caller
// finds it null when the dialog returns.
void frmOutputResponse::RemoveObject() {
    CurrentIRO = nullptr;
    removed_ = true;
    accept();
}

void frmOutputResponse::closeEvent(QCloseEvent* event) {
    // Keeps the window open while the object still has no input. The test reads the object and not
    // the list, so choosing an input without pressing OK is not enough. For an object that has an
    // input, closing discards the changes in the fields.
    if (!removed_ && !accepted_ && CurrentIRO && CurrentIRO->InputIndex == 0) {
        MsgBox(Translate(QStringLiteral("Associated input must be defined!")), MsgButtons::OK, MsgIcon::Exclamation,
               windowTitle());
        event->ignore();
        return;
    }
    SaveFormPosition(this);
    QDialog::closeEvent(event);
}

void frmOutputResponse::keyPressEvent(QKeyEvent* event) {
    // Both Enter keys act like the OK button. The base class would click the dialog's default
    // button instead.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (Accept()) accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orbel
