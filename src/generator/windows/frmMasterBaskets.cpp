/*
 * Shows the installation's master baskets in a table window and lets a click on a cell edit the
 * part behind it. BuildGrid takes the baskets into rows_ and FillRow turns them into cells, so
 * rows_ and the grid must stay in step: data row n is rows_[n - 1] and grid row n - 1. CellClicked
 * starts an editor and hands it a callback that refreshes the row or the whole grid. Save reads
 * its text back from the grid. Two menu commands open the window, and Instance() keeps them to one
 * open window at a time.
 */
#include "generator/windows/frmMasterBaskets.h"

#include "editors/Selection.h"
#include "generator/MasterBasketsTable.h"
#include "generator/windows/SequenceWindowOpenings.h"
#include "generator/windows/frmSequence.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "platform/Prompter.h"
#include "shell/HelpService.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/TranslateForm.h"
#include "shell/windows/frmShortcuts.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace orbel {

namespace {

// A QPointer, so it turns null by itself when the window is destroyed by any route.
QPointer<frmMasterBaskets>& Instance() {
    static QPointer<frmMasterBaskets> window;
    return window;
}

// The grid holds bare line feeds, which LayOut counts to find a row's height. The copy is needed
// because replace changes the string in place.
QString GridText(const QString& cell) {
    return QString(cell).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
// Reverses GridText. It expects text without carriage returns: a "\r\n" passed in would come out
// as "\r\r\n".
QString CellText(const QString& grid) {
    return QString(grid).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// LayOut sizes columns 0 to 3 and column 4 by literal numbers, so a change here needs one there
// too.
constexpr int kColumns = 5;

} // namespace

frmMasterBaskets* gMasterBasketsWindow() {
    return Instance().data();
}

frmMasterBaskets::frmMasterBaskets(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMasterBaskets"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Basket Codes"));

    auto* central = new QWidget(this);
    flxBox = new QTableWidget(central);
    flxBox->setObjectName(QStringLiteral("flxBox"));
    flxBox->setWordWrap(true);
    flxBox->setShowGrid(true);
    flxBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxBox->setSelectionMode(QAbstractItemView::NoSelection);
    flxBox->setFocusPolicy(Qt::NoFocus); // keys typed in the window are the window's
    flxBox->verticalHeader()->hide();
    cmdOK = new QPushButton(QStringLiteral("OK"), central);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    setCentralWidget(central);

    mnuSave = menuBar()->addAction(QStringLiteral("Save"));
    mnuSave->setObjectName(QStringLiteral("mnuSave"));
    mnuFont = menuBar()->addAction(QStringLiteral("Font"));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));
    mnuHelp = menuBar()->addAction(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    AddCaptureMenu(this);
    ApplyShortcuts(this);
    SaveCaptionsInTags(this);
    TranslateForm(this);

    connect(mnuSave, &QAction::triggered, this, [this] { Save(); });
    connect(mnuFont, &QAction::triggered, this, [this] { ChooseFont(); });
    connect(mnuHelp, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("Basket Sequence.htm")); });
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    // Qt counts data rows from 0 and leaves the header out; CellClicked counts from 1, so the
    // first data row, 0, is passed on as 1.
    connect(flxBox, &QTableWidget::cellClicked, this, [this](int row, int column) { CellClicked(row + 1, column); });
    new WindowKeeper(this);
    resize(900, 500);
    RestoreFormFont(this);
    // The grid is built while the window is still hidden, so column widths and row heights wait
    // for showEvent.
    BuildGrid();
    FitToFont();
    Instance() = this;
}

int frmMasterBaskets::RowCount() const {
    return static_cast<int>(rows_.size());
}

// Row 1 gives rows_[0]; row 0 (the header) and rows past the end give nullptr, which callers must
// check.
clsMasterBasket* frmMasterBaskets::RowMasterBasket(int row) const {
    if (row < 1 || row > RowCount()) return nullptr;
    return rows_[static_cast<std::size_t>(row - 1)].get();
}

// rows_ has to be complete before the FillRow loop, which looks its baskets up there. clear() also
// drops the header labels, so they are set again after it.
void frmMasterBaskets::BuildGrid() {
    flxBox->clear();
    flxBox->setColumnCount(kColumns);
    flxBox->setHorizontalHeaderLabels(MasterBasketsHeader());
    rows_.clear();
    for (clsMasterBasket* mb : MasterBasketsOfTable())
        rows_.emplace_back(mb);
    flxBox->setRowCount(RowCount());
    for (int row = 1; row <= RowCount(); ++row)
        FillRow(row);
    flxBox->setCurrentCell(-1, 0);
    // A disabled table sends no cell clicks, so editing needs supervisor mode. The mode is read
    // only here; a change shows at the next rebuild.
    flxBox->setEnabled(gSupervisorMode != 0);
    LayOut();
}

void frmMasterBaskets::FillRow(int row) {
    clsMasterBasket* mb = RowMasterBasket(row);
    if (!mb) return;
    const QStringList cells = MasterBasketCells(*mb);
    for (int column = 0; column < kColumns; ++column) {
        // The table takes ownership of the item and deletes the one it replaces. value() gives an
        // empty string if the list has fewer than five cells.
        auto* item = new QTableWidgetItem(GridText(cells.value(column)));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        flxBox->setItem(row - 1, column, item);
    }
    if (isVisible()) LayOut();
}

void frmMasterBaskets::CellClicked(int row, int column) {
    clsMasterBasket* mb = RowMasterBasket(row);
    if (!mb) return;
    // The callbacks may run after this window has closed or the basket has been deleted, so they
    // hold guarded references. The row is compared as well: if a rebuild has put another basket at
    // that number, the whole grid is rebuilt instead.
    QPointer<frmMasterBaskets> self(this);
    ObjectRef<clsMasterBasket> shown(mb);
    // Afterwards the row shows its master basket anew (or the grid, when it went).
    const auto refill = [self, row, shown] {
        if (!self) return;
        if (shown && self->RowMasterBasket(row) == shown.get())
            self->FillRow(row);
        else
            self->BuildGrid();
    };
    switch (column) {
    case colCodes:
        mb->ChangeCode();
        refill();
        break;
    case colTreatments:
        ShowSequenceWindow(mb, true, refill);
        break;
    case colMinTime:
    case colMaxTime:
        OpenPositionProperties(this, [self] {
            if (self) self->BuildGrid();
        });
        break;
    case colDescription:
        SelectObject(mb);
        EditTreeDescription(mb, refill);
        break;
    default:
        break;
    }
}

// Read from the grid, not the model, so the report matches what is displayed. A cell without an
// item becomes an empty string, which keeps the columns aligned.
std::vector<QStringList> frmMasterBaskets::Rows() const {
    std::vector<QStringList> out;
    out.push_back(MasterBasketsHeader());
    for (int r = 0; r < flxBox->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < flxBox->columnCount(); ++c) {
            const QTableWidgetItem* item = flxBox->item(r, c);
            cells << (item ? CellText(item->text()) : QString());
        }
        out.push_back(cells);
    }
    return out;
}

void frmMasterBaskets::Save() {
    SaveMasterBasketsReport(Rows(), windowTitle());
}

void frmMasterBaskets::ChooseFont() {
    if (const auto font = ChooseFormFont(this)) {
        setFont(*font);
        FitToFont();
    }
}

// The button's height must be set before LayOut, which reads it to divide the space between table
// and button.
void frmMasterBaskets::FitToFont() {
    const int line = QFontMetrics(font()).height();
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(font());
    cmdOK->setFixedHeight(2 * line);
    LayOut();
}

void frmMasterBaskets::LayOut() {
    QWidget* inner = centralWidget();
    if (!inner) return;
    const int margin = std::max(1, 50 / 15);
    const int w = inner->width(), h = inner->height();
    const int button = cmdOK->height();
    flxBox->setGeometry(0, 0, w, std::max(0, h - button * 11 / 10 - margin));
    cmdOK->setGeometry(w * 80 / 100, h - button, w * 18 / 100, button);
    cmdOK->raise();
    if (!isVisible()) return;
    // Four single columns and one double make six shares. At a width of 900 a share is 900 / 6 - 3
    // = 147, in total 882, which leaves 18 pixels spare.
    const int column = std::max(700 / 15, w / 6 - margin);
    for (int c = 0; c < 4; ++c)
        flxBox->setColumnWidth(c, column);
    flxBox->setColumnWidth(4, 2 * column);
    const QFontMetrics metrics(flxBox->font());
    const int minimum = metrics.height() * 3 / 2;
    flxBox->horizontalHeader()->setMinimumHeight(2 * metrics.height() * 6 / 5);
    for (int r = 0; r < flxBox->rowCount(); ++r) {
        const QTableWidgetItem* item = flxBox->item(r, colTreatments);
        const int lines = item ? static_cast<int>(item->text().count(QLatin1Char('\n'))) + 1 : 1;
        // With a font height of 16, three lines give 3 * 16 * 6 / 5 = 57 pixels; one line gives 19
        // and is lifted to the minimum of 24.
        flxBox->setRowHeight(r, std::max(minimum, lines * metrics.height() * 6 / 5));
    }
}

void frmMasterBaskets::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayOut();
}

void frmMasterBaskets::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    LayOut();
}

// Qt deletes the window only after this handler, so the pointer is cleared here by hand. The
// comparison keeps a different, newer window registered.
void frmMasterBaskets::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // A closed window is gone: the next command opens a new one.
    if (event->isAccepted() && Instance() == this) Instance() = nullptr;
}

void frmMasterBaskets::keyPressEvent(QKeyEvent* event) {
    // Esc closes (the window keeper's shortcut); every other key is discarded.
    event->accept();
}

namespace {

// A window that is already open is brought forward as it stands, without a rebuild. A new one gets
// the main window as its parent.
void ShowMasterBasketsWindow(MainWindowHost& main) {
    frmMasterBaskets* w = gMasterBasketsWindow();
    if (!w) w = new frmMasterBaskets(&main);
    w->show();
    w->raise();
    w->activateWindow();
}

bool HasMasterBaskets() {
    if (!gInstallation) return false;
    for (ModelObject* child : gInstallation->Children())
        if (dynamic_cast<clsMasterBasket*>(child)) return true;
    return false;
}

} // namespace

void mnuMaster_Click(MainWindowHost& main) {
    if (HasMasterBaskets()) {
        ShowMasterBasketsWindow(main);
        return;
    }
    const QAction* analyzer = main.Item(QStringLiteral("mnuAnalyzer"));
    MsgBox(Translate(QStringLiteral("No master baskets have been created!")), MsgButtons::OK, MsgIcon::Information,
           analyzer ? analyzer->text() : QString());
}

// Asks only for nodes in the tree, so unlike mnuMaster_Click it shows no message when master
// baskets are lacking.
void mnuMasterBaskets_Click(MainWindowHost& main) {
    if (gNodes().Count() > 0) ShowMasterBasketsWindow(main);
}

} // namespace orbel
