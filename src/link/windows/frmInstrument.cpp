/*
 * Edits one instrument at a time in a dialog that is kept and bound anew by SetInstrument. Changes
 * reach the instrument as they are made: the text boxes through ValidateBox when editing finishes,
 * the manual flag and the decimals through their signals. OK therefore has little to store; it
 * checks the three boxes once more, refreshes the connections and closes. Closing in another way
 * does not take back what was already accepted. The handlers look the instrument up each time and
 * do nothing to it when none is bound.
 */
#include "link/windows/frmInstrument.h"

#include "link/InstrumentCommands.h"
#include "link/windows/frmInstrumentAlarms.h"
#include "model/objects/InstrumentFamily.h"
#include "model/objects/clsInstrument.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace orbel {

namespace {
// An empty style sheet removes the red and lets the inherited colours show again.
void SetRed(QWidget* box, QWidget* label, bool red) {
    const QString style = red ? QStringLiteral("color: rgb(255, 0, 0);") : QString();
    box->setStyleSheet(style);
    label->setStyleSheet(style);
}
} // namespace

frmInstrument::frmInstrument(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInstrument"));
    setWindowTitle(Translate(QStringLiteral("Instrument")));
    auto* grid = new QGridLayout(this);
    const char* captions[7] = {
        "Family", "Number", "Unit", "Min process value", "Value", "Max process value", "Set Point"};
    for (int i = 0; i < 7; ++i)
        lblBox[i] = new QLabel(Translate(QString::fromLatin1(captions[i])), this);
    for (int i = 0; i < 3; ++i)
        grid->addWidget(lblBox[i], i, 0, 1, 2);
    // The first three labels stand alone as text rows. From there on label 3 + i belongs to box i,
    // in grid row 3 + i, so box 2 has label 5; ValidateBox relies on the same offset to colour the
    // pair.
    for (int i = 0; i < 4; ++i) {
        txtBox[i] = new QLineEdit(this);
        grid->addWidget(txtBox[i], 3 + i, 0);
        grid->addWidget(lblBox[3 + i], 3 + i, 1);
    }
    const QString defaults = Translate(QStringLiteral("Used as default value for all defined basket codes."));
    const QString manualOnly =
        Translate(QStringLiteral("Enabled only when the instrument is set to Manual."));
    for (QWidget* w : {static_cast<QWidget*>(txtBox[0]), static_cast<QWidget*>(lblBox[3]),
                       static_cast<QWidget*>(txtBox[2]), static_cast<QWidget*>(lblBox[5])})
        w->setToolTip(defaults);
    txtBox[1]->setToolTip(manualOnly);
    lblBox[4]->setToolTip(manualOnly);
    txtBox[3]->setReadOnly(true);
    chkBox = new QCheckBox(Translate(QStringLiteral("Manual")), this);
    grid->addWidget(chkBox, 7, 0);
    cboDecimal = new QComboBox(this);
    grid->addWidget(cboDecimal, 8, 0);
    auto* ok = new QPushButton(Translate(QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    grid->addWidget(ok, 9, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &frmInstrument::Accept);
    txtBox[3]->installEventFilter(this);
    auto* menus = new QMenuBar(this);
    mnuFont = menus->addAction(Translate(QStringLiteral("Font")));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));
    connect(mnuFont, &QAction::triggered, this, [this] {
        if (ChooseFormFont(this)) FitControlsToFont();
    });
    // The picture of the dialog is named after its instrument.
    const CaptureActions capture = AddCaptureMenu(menus, this, [this] {
        // Looked up on each call, so the name follows the instrument bound at that time; with none
        // bound it is empty.
        const clsInstrument* instrument = instrument_.get();
        return instrument ? instrument->Text() : QString();
    });
    capture.whole->setShortcut(QKeySequence(QStringLiteral("Ctrl+F9")));
    capture.capture->setShortcut(QKeySequence(Qt::Key_F9));
    mnuAlarms = new QAction(Translate(QStringLiteral("Define Instrument Alarms for Basket Codes")), capture.tools);
    mnuAlarms->setObjectName(QStringLiteral("mnuAlarms"));
    capture.tools->insertAction(capture.whole, mnuAlarms);
    connect(mnuAlarms, &QAction::triggered, this, [this] {
        frmInstrumentAlarms alarms(this);
        alarms.exec();
    });
    grid->setMenuBar(menus);
    // Box 3, the set point, is left out because it is read-only and only displays.
    for (int i = 0; i < 3; ++i)
        connect(txtBox[i], &QLineEdit::editingFinished, this, [this, i] { ValidateBox(i); });
    connect(chkBox, &QCheckBox::toggled, this, [this](bool on) {
        if (clsInstrument* instrument = instrument_.get()) instrument->SetManual(on);
        EnableControls();
    });
    // activated fires only for a choice by the user, so refilling the list in SetInstrument does
    // not write to the instrument. The entries run from 0 upwards in order, which makes the index
    // itself the number of decimals.
    connect(cboDecimal, &QComboBox::activated, this, [this](int index) {
        if (clsInstrument* instrument = instrument_.get())
            instrument->Decimals = static_cast<std::int16_t>(index);
    });
    RestoreFormPosition(this);
    // The saved font comes back before the fitting, which measures its heights from it.
    RestoreFormFont(this);
    FitControlsToFont();
}

void frmInstrument::FitControlsToFont() {
    // Every control takes the dialog's font; a box is as high as its text, a button twice.
    const int text = QFontMetrics(font()).height();
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w)) continue;
        w->setFont(font());
        // With a font 16 pixels high, boxes become at least 22 pixels high and buttons at least
        // 32.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) w->setMinimumHeight(text + 6);
        if (qobject_cast<QPushButton*>(w)) w->setMinimumHeight(2 * text);
    }
    adjustSize();
}

frmInstrument::~frmInstrument() {
    SaveFormPosition(this);
}

void frmInstrument::SetInstrument(clsInstrument* instrument) {
    instrument_ = instrument;
    // Null only unbinds. The controls keep their last contents, but edits no longer reach an
    // instrument.
    if (!instrument) return;
    const QString eq = QStringLiteral(" = ");
    lblBox[0]->setText(Translate(QStringLiteral("Family")) + eq + instrument->FamilyName);
    lblBox[1]->setText(Translate(QStringLiteral("Number")) + eq +
                       QString::number(instrument->InstrumentNumber));
    lblBox[2]->setText(Translate(QStringLiteral("Unit")) + eq + instrument->Unit);
    txtBox[0]->setText(FormatInstrumentValue(*instrument, instrument->Min));
    txtBox[1]->setText(FormatInstrumentValue(*instrument, instrument->Value()));
    txtBox[2]->setText(FormatInstrumentValue(*instrument, instrument->max));
    txtBox[3]->setText(FormatInstrumentValue(*instrument, instrument->SetV));
    // Red left over from a refused entry would otherwise carry over to the newly bound instrument.
    for (int i = 0; i < 3; ++i)
        SetRed(txtBox[i], lblBox[3 + i], false);
    // Defaults are the supervisor's.
    txtBox[0]->setEnabled(gSupervisorMode != 0);
    txtBox[2]->setEnabled(gSupervisorMode != 0);
    // The prefix covers every family whose name begins with TDA, while the decimals box below asks
    // for the exact name TDA04/08. The set point box and its label are hidden for the whole group.
    const bool tda = instrument->FamilyName.startsWith(QLatin1String("TDA"));
    txtBox[3]->setVisible(!tda);
    lblBox[6]->setVisible(!tda);
    {
        // Without the blocker, setting the check mark would fire toggled and call SetManual on the
        // instrument just for showing it. EnableControls, which that handler also calls, is called
        // further down instead.
        const QSignalBlocker block(chkBox);
        chkBox->setChecked(instrument->Manual);
    }
    const bool emerson = instrument->FamilyName == QLatin1String("Emerson");
    cboDecimal->clear();
    // Emerson gets the ten entries 0 to 9, other families only 0 and 1. The list is filled even
    // where the box is then hidden.
    for (int d = 0; d <= (emerson ? 9 : 1); ++d)
        cboDecimal->addItem(QString::number(d));
    cboDecimal->setCurrentIndex(instrument->Decimals);
    cboDecimal->setVisible(emerson || instrument->FamilyName == QLatin1String("TDA04/08"));
    EnableControls();
    // Comes last because for a TLK controller it overwrites the stored set point put into the box
    // above.
    ReadSetPoint();
}

void frmInstrument::ReadSetPoint() {
    clsInstrument* instrument = instrument_.get();
    if (!instrument || !instrument->FamilyName.startsWith(QLatin1String("TLK"))) return;
    // The value travels through the instrument: the family is handed the instrument, and the box
    // is then filled from SetV. Without a family the box shows the stored SetV.
    if (InstrumentFamily* family = instrument->Family()) family->ReadSetPoint(*instrument);
    txtBox[3]->setText(FormatInstrumentValue(*instrument, instrument->SetV));
}

bool frmInstrument::eventFilter(QObject* watched, QEvent* event) {
    // The press is not consumed; it goes on to the base class and the box still handles it.
    if (watched == txtBox[3] && event->type() == QEvent::MouseButtonPress) ReadSetPoint();
    return QDialog::eventFilter(watched, event);
}

void frmInstrument::EnableControls() {
    const clsInstrument* instrument = instrument_.get();
    txtBox[1]->setEnabled(instrument && instrument->Manual);
}

// Without an instrument, or for an index outside 0 to 2, there is nothing to refuse and the result
// is true, so OK still closes an unbound dialog. A refused text stays in its box, red and focused,
// to be corrected.
bool frmInstrument::ValidateBox(int index) {
    clsInstrument* instrument = instrument_.get();
    if (!instrument || index < 0 || index > 2) return true;
    const bool accepted = ApplyInstrumentBox(*instrument, index, txtBox[index]->text());
    SetRed(txtBox[index], lblBox[3 + index], !accepted);
    if (!accepted) {
        txtBox[index]->setFocus();
        return false;
    }
    // The box is filled again from the instrument and not from the typed text, so it shows the
    // value as stored and in the instrument's format.
    const std::optional<double> shown = index == kMinBox   ? instrument->Min
                                        : index == kMaxBox ? instrument->max
                                                           : instrument->Value();
    txtBox[index]->setText(FormatInstrumentValue(*instrument, shown));
    return true;
}

// Stops at the first refused box and keeps the dialog open. Boxes accepted before it have already
// been applied: if box 2 is refused, the minimum and the value stay changed.
void frmInstrument::Accept() {
    for (int i = 0; i < 3; ++i)
        if (!ValidateBox(i)) return;
    RefreshConnections();
    close();
}

// The dialog survives closing, and with it its font and size. It is made again only if its owner
// has deleted it, and the owner passed in counts only then.
frmInstrument& InstrumentDialog(QWidget* owner) {
    static QPointer<frmInstrument> dialog;
    if (!dialog) {
        dialog = new frmInstrument(owner);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *dialog;
}

} // namespace orbel
