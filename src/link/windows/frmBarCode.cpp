/*
 * Shows the settings of one basket-code reader and the cleaning line's code position, and edits
 * them in place. The constructor fills the controls from the objects, may ask about label
 * associations, and only then connects the change handlers, so filling writes nothing back. From
 * there each change goes straight to the reader or the cleaning line; OK merely closes, and there
 * is no way to cancel. The window keeps a plain pointer to the reader, which must outlive it.
 */
#include "link/windows/frmBarCode.h"

#include "link/BarcodeReader.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "platform/Prompter.h"
#include "shell/HelpService.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orbel {

frmBarCode::frmBarCode(QWidget* owner, clsBarCodeReader* reader) : QDialog(owner), BarcodeReader(reader) {
    setObjectName(QStringLiteral("frmBarCode"));
    setWindowTitle(Translate(QStringLiteral("Barcode Reader")));
    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    // "Help" is a menu without items: a click on it opens the reader's page.
    QAction* help = menus->addAction(Translate(QStringLiteral("Help")));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("Barcode Menu.htm")); });
    layout->setMenuBar(menus);
    typeFrame_ = new QGroupBox(Translate(QStringLiteral("Type of Reader")), this);
    auto* typeLayout = new QVBoxLayout(typeFrame_);
    fixed_ = new QRadioButton(Translate(QStringLiteral("Fixed Reader")), typeFrame_);
    manual_ = new QRadioButton(Translate(QStringLiteral("Manual Reader")), typeFrame_);
    associations_ = new QCheckBox(Translate(QStringLiteral("Use Barcode Associations Program")), typeFrame_);
    typeLayout->addWidget(fixed_);
    typeLayout->addWidget(manual_);
    typeLayout->addWidget(associations_);
    layout->addWidget(typeFrame_);
    positionFrame_ =
        new QGroupBox(Translate(QStringLiteral("Starting character for Basket Code in Label")), this);
    auto* positionLayout = new QVBoxLayout(positionFrame_);
    position_ = new QComboBox(positionFrame_);
    // The 31 entries run from 0 to 30, so an entry's index is also its position, and the code
    // below uses the index without converting it.
    for (int i = 0; i <= 30; ++i)
        position_->addItem(QString::number(i));
    const QString tip =
        Translate(QStringLiteral("Starting position = 0 means that no basket code is included in bar code."));
    position_->setToolTip(tip);
    positionFrame_->setToolTip(tip);
    positionLayout->addWidget(position_);
    layout->addWidget(positionFrame_);
    auto* ok = new QPushButton(Translate(QStringLiteral("OK")), this);
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);

    // The reader is known before the controls are filled.
    if (BarcodeReader) {
        (BarcodeReader->Manual() ? manual_ : fixed_)->setChecked(true);
        associations_->setChecked(BarcodeReader->UseAssociations);
    }
    // A stored position outside the list is shown at the nearest end, 45 as 30 and -1 as 0. The
    // stored value itself stays until the user picks another entry, because the handler is not yet
    // connected.
    position_->setCurrentIndex(gCleaningLine ? std::clamp(gCleaningLine->BasketCodePosition(), 0, 30) : 0);
    const bool editable = gSupervisorMode || IsSourceRun();
    typeFrame_->setEnabled(editable);
    positionFrame_->setEnabled(editable);
    const bool offered = kVersionMajor == 4;
    associations_->setVisible(offered);
    if (offered && BarcodeReader) {
        const QString writer =
            QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/BarcodeLabelAssociationsWriter.exe");
        // Without the writer program beside the project file the box is hidden, but the reader's
        // UseAssociations keeps its value.
        if (!QFileInfo::exists(writer)) {
            associations_->setVisible(false);
        } else if (!BarcodeReader->UseAssociations) {
            // Asked only while the use is off; after a No it stays off, so the question returns
            // the next time the window opens.
            const QString question =
                Translate(QStringLiteral("The file ")) + writer + QStringLiteral("\r\n") +
                Translate(QStringLiteral(" was found!")) + QStringLiteral("\r\n") +
                Translate(QStringLiteral("Do you want to activate the use of barcode label associations?"));
            if (MsgBox(question, MsgButtons::YesNo, MsgIcon::Question, associations_->text()) ==
                MsgResult::Yes) {
                // Set directly, since the box's handler is connected further down and would miss
                // this check.
                BarcodeReader->UseAssociations = true;
                associations_->setChecked(true);
            }
        }
    }
    // A change of type toggles both buttons, one off and one on; acting only on the one switched
    // on calls ChooseType once.
    connect(fixed_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ChooseType(false);
    });
    connect(manual_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ChooseType(true);
    });
    connect(associations_, &QCheckBox::toggled, this, [this](bool on) {
        if (BarcodeReader) BarcodeReader->UseAssociations = on;
    });
    // The index is -1 when the list has no current entry, and that is not stored as a position.
    connect(position_, &QComboBox::currentIndexChanged, this, [](int index) {
        if (gCleaningLine && index >= 0) gCleaningLine->SetBasketCodePosition(index);
    });
    RestoreFormPosition(this);
}

// Stores the type at once, but adds or removes the activator only while the window is visible. A
// type chosen in code before the window is shown therefore changes the reader's setting and leaves
// its activator as it was.
void frmBarCode::ChooseType(bool manual) {
    if (!BarcodeReader) return;
    BarcodeReader->SetManual(manual);
    if (!isVisible()) return;
    if (manual)
        BarcodeReader->RemoveActivator();
    else
        BarcodeReader->EnsureActivator();
}

void frmBarCode::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this);
    QDialog::closeEvent(event);
}

// The window deletes itself on closing. A modeless call returns it, and the pointer is good only
// until then; a modal call returns null, as the window is already closed, so null does not tell
// whether there was a reader.
frmBarCode* ShowBarcodeWindow(QWidget* owner, bool modal) {
    clsBarCodeReader* reader = FirstBarcodeReader();
    if (!reader) return nullptr;
    auto* window = new frmBarCode(owner, reader);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!modal) {
        window->show();
        return window;
    }
    QPointer<frmBarCode> guard(window);
    window->exec();
    return nullptr;
}

} // namespace orbel
