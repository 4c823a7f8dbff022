/*
 * Builds the About dialog: the constructor creates the widgets, lays them out and connects the two
 * buttons, then SetLabels fills in the translated texts. The texts have to be in place before the
 * final resize, because the height is taken from a size hint that depends on them. OK closes the
 * dialog through accept, while the system information button starts its tool and leaves the dialog
 * open.
 */
#include "shell/windows/frmAbout.h"

#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemInfoTool.h"
#include "shell/Translate.h"
#include "shell/VersionText.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace orbel {

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    if (parent) setWindowIcon(parent->window()->windowIcon());
    picIcon = new QLabel(this);
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    lblTitle = new QLabel(this);
    QFont big = lblTitle->font();
    // Scales the label's own font instead of fixing a size: a default of 10 points gives a title
    // of 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = new QLabel(this);
    lblDescription = new QLabel(this);
    lblDescription->setWordWrap(true);
    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setWordWrap(true);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    cmdOK = new QPushButton(this);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(this);

    auto* grid = new QGridLayout(this);
    // The icon spans rows 0 to 2, beside the three labels; the line and the button row below span
    // both columns.
    grid->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->addWidget(line, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout();
    // Stretch 1 gives the disclaimer the spare width, which keeps the button column at the right
    // edge.
    buttons->addWidget(lblDisclaimer, 1);
    auto* column = new QVBoxLayout();
    column->addWidget(cmdOK);
    column->addWidget(cmdSysInfo);
    buttons->addLayout(column);
    grid->addLayout(buttons, 4, 0, 1, 2);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });
    SetLabels();
    // The width is fixed; the height gets 5 percent over the hint, so 200 becomes 210.
    resize(520, static_cast<int>(sizeHint().height() * 1.05));
}

void frmAbout::SetLabels() {
    setWindowTitle(Translate(QStringLiteral("About")) + ' ' + kAppTitle);
    lblVersion->setText(VersionText(true, true, false));
    lblTitle->setText(kAppTitle);
    lblDescription->setText(
        Translate(QStringLiteral("Orbel Project is an assistant for making Projects for Orbel PX 7001")) +
        '\n' +
        Translate(
            QStringLiteral("In order to comply with ISO-norms manufacturing processes need to be logged.")) +
        '\n' +
        Translate(QStringLiteral("The Orbel Logger logs the production in a Orbel Cleaning Machine.")) +
        '\n');
    cmdOK->setText(Translate(QStringLiteral("OK")));
    cmdSysInfo->setText(Translate(QStringLiteral("&System Info...")));
}

} // namespace orbel
