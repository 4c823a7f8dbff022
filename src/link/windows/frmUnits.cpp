/*
 * Offers the units read from the basic units file as a two-level tree, quantities above their
 * units, and passes the chosen one to ChooseUnit for the instrument set before. Texts on show are
 * translated, while searching and choosing go by the untranslated strings kept in the item data.
 * SetInstrument preselects a node, Accept takes the current one, and Unit carries the symbol to
 * the caller.
 */
#include "link/windows/frmUnits.h"

#include "link/InstrumentCommands.h"
#include "model/objects/clsInstrument.h"
#include "platform/TextFile.h"
#include "shell/MessageHelpers.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmReport.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {
// On a top item this role holds the quantity, on a child the unit's symbol; a child's unit name
// goes under kNameRole.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
} // namespace

frmUnits::frmUnits(QWidget* parent) : QDialog(parent), tvwBox(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("frmUnits"));
    setWindowTitle(Translate(QStringLiteral("Choose Unit")));
    tvwBox->setHeaderHidden(true);
    auto* ok = new QPushButton(Translate(QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    const CaptureActions capture = AddCaptureMenu(menus, this);
    capture.whole->setShortcut(QKeySequence(QStringLiteral("Ctrl+F9")));
    capture.capture->setShortcut(QKeySequence(Qt::Key_F9));
    mnuHelp = menus->addAction(Translate(QStringLiteral("Help")));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    connect(mnuHelp, &QAction::triggered, this, &frmUnits::ShowUnitsFile);
    layout->setMenuBar(menus);
    layout->addWidget(tvwBox);
    layout->addWidget(ok, 0, Qt::AlignRight);
    QString text;
    // Without the file the text stays empty and is still parsed, so the dialog opens all the same.
    if (QFileInfo(BasicUnitsPath()).isFile()) text = ReadTextFile(BasicUnitsPath());
    QFont bold = tvwBox->font();
    bold.setBold(true);
    for (const BasicQuantity& q : ReadBasicUnits(text)) {
        auto* top = new QTreeWidgetItem(tvwBox, {Translate(q.quantity)});
        top->setData(0, kKeyRole, q.quantity);
        top->setForeground(0, Qt::blue);
        for (const BasicUnit& u : q.units) {
            auto* child = new QTreeWidgetItem(
                top, {Translate(u.name) + QStringLiteral(" (") + u.symbol + QLatin1Char(')')});
            child->setData(0, kKeyRole, u.symbol);
            child->setData(0, kNameRole, u.name);
            child->setForeground(0, QColor(0, 120, 0));
            child->setFont(0, bold);
        }
    }
    connect(ok, &QPushButton::clicked, this, &frmUnits::Accept);
    connect(tvwBox, &QTreeWidget::itemDoubleClicked, this, [this] { Accept(); });
    RestoreFormPosition(this);
}

frmUnits::~frmUnits() {
    SaveFormPosition(this);
}

void frmUnits::ShowUnitsFile() {
    const QString path = BasicUnitsPath();
    if (!QFileInfo(path).isFile()) {
        MsgPathNotFound(path);
        return;
    }
    frmReport& report = ReportWindow();
    report.SetTyp(path);
    report.Report(path);
    report.setWindowTitle(path);
    // Over the chooser, which is modal itself.
    report.setWindowModality(Qt::ApplicationModal);
    report.show();
    report.raise();
}

void frmUnits::SetInstrument(clsInstrument* instrument) {
    instrument_ = instrument;
    tvwBox->collapseAll();
    tvwBox->setCurrentItem(nullptr);
    if (!instrument) return;
    // An instrument with a unit is looked up by symbol, one without by its type, which is compared
    // with the quantities' keys.
    const QString key = instrument->Unit.isEmpty() ? instrument->Typ() : instrument->Unit;
    // The walk goes from each quantity into its units and stops at the first match, so a symbol
    // listed under two quantities selects the earlier one.
    for (QTreeWidgetItemIterator it(tvwBox); *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == key) {
            tvwBox->setCurrentItem(*it);
            if (instrument->Unit.isEmpty()) (*it)->setExpanded(true);
            break;
        }
}

// With a quantity current, OK only opens its branch and the dialog stays; with nothing current it
// does nothing.
void frmUnits::Accept() {
    QTreeWidgetItem* item = tvwBox->currentItem();
    if (!item) return;
    if (!item->parent()) {
        item->setExpanded(true);
        return;
    }
    Unit = item->data(0, kKeyRole).toString();
    // Without an instrument the dialog still closes as accepted, and the caller finds the symbol
    // in Unit.
    if (clsInstrument* instrument = instrument_.get())
        ChooseUnit(*instrument, item->parent()->data(0, kKeyRole).toString(), Unit);
    accept();
}

void frmUnits::keyPressEvent(QKeyEvent* event) {
    // Enter is taken here before QDialog could turn it into a button press, and Esc empties Unit
    // so that an earlier choice isn't left in it.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Accept();
        return;
    case Qt::Key_Escape:
        Unit.clear();
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace orbel
