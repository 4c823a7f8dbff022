/*
 * Shows the port users with their numbers for editing and hands the edited texts to
 * ApplyPortNumbers on OK. The constructor makes the rows from ListPortUsers and the port host and
 * keeps each user's index with its widgets in rows_, from which Accept later collects the input.
 * The form position is restored at the end of construction and saved on destruction.
 */
#include "link/windows/frmPorts.h"

#include "link/PortAssignment.h"
#include "link/PortHost.h"
#include "model/objects/ModelObject.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/HelpToolsMenu.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace orbel {

frmPorts::frmPorts(QWidget* parent) : QDialog(parent), ok_(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmPorts"));
    auto* grid = new QGridLayout(this);
    int r = 0;
    for (const PortMenuEntry& entry : ListPortUsers()) {
        Row row;
        row.index = entry.index;
        const SerialPort* port = gPortHost().PCC(entry.index);
        // A user without a port still gets a row, showing kNoPort; one without a node gets an
        // empty name.
        row.box = new QLineEdit(QString::number(port ? port->PortNumber() : SerialPort::kNoPort), this);
        const ModelObject* node = gPortHost().UserNode(entry.index);
        row.label = new QLabel(node ? node->Text() : QString(), this);
        grid->addWidget(row.box, r, 0);
        grid->addWidget(row.label, r, 1, 1, 9);
        rows_.push_back(row);
        ++r;
    }
    grid->addWidget(ok_, r, 0, 1, 10, Qt::AlignCenter);
    // The number box takes a tenth of the width, the user's name the rest.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 9);
    ok_->setDefault(true);
    auto* bar = new QMenuBar(this);
    tools_ = bar->addMenu(QString());
    mnuWhole_ = tools_->addAction(QString(), QKeySequence(QStringLiteral("Ctrl+F9")), this, [] { mnuWhole_Click(); });
    mnuCapture_ =
        tools_->addAction(QString(), QKeySequence(QStringLiteral("F9")), this, [this] { mnuCapture_Click(this); });
    grid->setMenuBar(bar);
    connect(ok_, &QPushButton::clicked, this, &frmPorts::Accept);
    // Sets the captions left empty above; the button, menu and both actions must exist by now,
    // since SetLabels dereferences them.
    SetLabels();
    setMinimumSize(200, 200); // 3000 twips
    RestoreFormPosition(this);
}

frmPorts::~frmPorts() {
    SaveFormPosition(this);
}

void frmPorts::SetLabels() {
    setWindowTitle(Translate(QStringLiteral("Ports")));
    ok_->setText(Translate(QStringLiteral("OK")));
    tools_->setTitle(Translate(QStringLiteral("Tools")));
    mnuWhole_->setText(Translate(QStringLiteral("Print/Save Whole Screen")));
    mnuCapture_->setText(Translate(QStringLiteral("Print/Save Active Screen")));
}

void frmPorts::Accept() {
    std::vector<PortRow> rows;
    for (const Row& row : rows_)
        rows.push_back({row.index, row.box->text(), row.label->text()});
    const bool ok = ApplyPortNumbers(rows);
    // Runs even when ApplyPortNumbers returned false, and before the question, so the listener is
    // told of each try.
    if (assigned) assigned();
    if (ok) {
        accept();
        return;
    }
    // Any answer but No leaves the dialog open with the typed texts still in the boxes.
    if (MsgBox(Translate(QStringLiteral("Try Again?")), MsgButtons::YesNo, MsgIcon::Question,
               Translate(QStringLiteral("Define Ports"))) == MsgResult::No)
        reject();
}

} // namespace orbel
