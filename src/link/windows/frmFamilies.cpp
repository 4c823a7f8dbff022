/*
 * Lets the user pick an instrument family from a list filled once, when the dialog is built. The
 * result stays in Family and Cancel, which the caller reads after the dialog has closed and before
 * destroying it.
 */
#include "link/windows/frmFamilies.h"

#include "model/objects/InstrumentFamily.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orbel {

frmFamilies::frmFamilies(QWidget* parent) : QDialog(parent), lstBox(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("frmFamilies"));
    setWindowTitle(Translate(QStringLiteral("Instrument Families")));
    lstBox->setRootIsDecorated(false);
    lstBox->setHeaderLabels(
        {Translate(QStringLiteral("Family")), Translate(QStringLiteral("Description"))});
    for (InstrumentFamily* family : gFamilies().Objects())
        new QTreeWidgetItem(lstBox, {family->ClassName(), family->Description});
    auto* ok = new QPushButton(Translate(QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstBox);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &frmFamilies::Accept);
    connect(lstBox, &QTreeWidget::itemDoubleClicked, this, [this] { Accept(); });
    RestoreFormPosition(this);
}

// Saved on destruction, so the position is kept whether the dialog was accepted or rejected.
frmFamilies::~frmFamilies() {
    SaveFormPosition(this);
}

// An unknown name also clears the current row, so accepting then gives an empty Family.
void frmFamilies::SelectFamily(const QString& name) {
    const QList<QTreeWidgetItem*> found = lstBox->findItems(name, Qt::MatchExactly, 0);
    lstBox->setCurrentItem(found.isEmpty() ? nullptr : found.front());
}

// With no current row the dialog is still accepted: Family is empty while Cancel stays false, so a
// caller has to test both.
void frmFamilies::Accept() {
    const QTreeWidgetItem* item = lstBox->currentItem();
    Family = item ? item->text(0) : QString();
    accept();
}

void frmFamilies::reject() {
    Cancel = true;
    QDialog::reject();
}

} // namespace orbel
