/*
 * Shows the line's positions as a table, one column per position and one row per property, and
 * edits the clicked cell. Texts and colours come from PositionGridCell and edits go through
 * EditPositionGridCell, so this window handles layout, refreshing and the links to the main
 * window. FillPropertiesGrid rebuilds the table after broad changes, while a click refreshes a
 * single cell. ShowPositionProperties runs the window modally and AttachPositionEditors connects
 * the main window's commands to the same editing functions.
 */
#include "editors/windows/frmPositionProperties.h"

#include "editors/GraphicShapes.h"
#include "editors/PositionProperties.h"
#include "editors/PositionTimes.h"
#include "editors/Selection.h"
#include "editors/TreeEditing.h"
#include "editors/windows/GraphicsMenus.h"
#include "editors/windows/frmColors.h"
#include "editors/windows/frmImages.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/clsPosition.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/HelpService.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/frmDesc.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace orbel {

namespace {

QPointer<frmPositionProperties> shownGrid;

const QColor kFixedBack(240, 240, 240);

// Column 0 holds the labels, so column 1 shows position 0. Callers must expect nullptr for the
// label column.
clsPosition* PositionOfColumn(int column) {
    return column >= 1 ? gLinePositions.At(column - 1) : nullptr;
}

// The commands of the Edit and Display menus act on the selected object.
clsPosition* SelectedPosition() {
    return dynamic_cast<clsPosition*>(SelectedNode());
}

// Bundles what the time commands need from the main window. The callbacks may be kept longer than
// the window lives, so they hold a QPointer and give an empty caption or do nothing once it is
// gone.
PositionTimeMenus MenusOf(MainWindowHost* main) {
    QPointer<MainWindowHost> m(main);
    PositionTimeMenus menus;
    menus.caption = [m](const QString& id) {
        QAction* a = m ? m->Item(id) : nullptr;
        return a ? a->text() : QString();
    };
    menus.enableControls = [m] {
        if (m) m->EnableControls();
    };
    menus.openGrid = [] { ShowPositionProperties(); };
    return menus;
}

void DescribePosition(QWidget* owner, clsPosition& p) {
    // The name is stored without the ID the tree may show in front of it.
    const PositionIdsOff idsOff;
    const auto text = EditDescription(owner, Translate(QStringLiteral("Description for")) + ' ' + p.Text(),
                                      p.Description());
    // No text means the dialog was cancelled, and the old description stays. An empty text is a
    // valid answer and clears it.
    if (!text) return;
    p.SetDescription(text->trimmed());
    // If the name contains a tab, just the part before it is kept: "A", tab, "B" becomes "A".
    if (p.Text().contains('\t')) p.SetText(p.Text().section('\t', 0, 0).trimmed());
}

} // namespace

frmPositionProperties* gPositionPropertiesWindow() {
    return shownGrid.data();
}

// Builds menu and table, then restores font and position before the first fill, because the cells
// copy the table's font. Column widths are left to showEvent, as SizeColumns does nothing while
// the dialog is hidden.
frmPositionProperties::frmPositionProperties(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPositionProperties"));
    setWindowTitle(Translate(QStringLiteral("Basket Position Properties")));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 420);

    menuBar = new QMenuBar(this);
    // Creates a menu entry, or one directly on the menu bar if menu is null. The id becomes the
    // object name, which the alarm entries later pass to the main window as the command to run.
    // Entries with a key are also added to the dialog so that the shortcut belongs to this window.
    auto item = [this](QMenu* menu, const char* id, const char* caption, const QString& key = {}) {
        QAction* a = menu ? menu->addAction(Translate(QString::fromLatin1(caption)))
                          : menuBar->addAction(Translate(QString::fromLatin1(caption)));
        a->setObjectName(QString::fromLatin1(id));
        if (!key.isEmpty()) {
            a->setShortcut(QKeySequence(key, QKeySequence::PortableText));
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
        return a;
    };
    mnuSave = item(nullptr, "mnuSave", "Save");
    mnuFont = item(nullptr, "mnuFont", "Font");
    mnuHelp = item(nullptr, "mnuHelp", "Help");
    QMenu* tools = menuBar->addMenu(Translate(QStringLiteral("Tools")));
    tools->setObjectName(QStringLiteral("mnuTools"));
    mnuSetMinResidence =
        item(tools, "mnuSetMinResidence", "Set default Min residence time for alarms", QStringLiteral("Ctrl+N"));
    mnuSetMaxResidence =
        item(tools, "mnuSetMaxResidence", "Set default Max residence time for alarms", QStringLiteral("Ctrl+X"));
    mnuResidenceAlarms = item(tools, "mnuResidenceAlarms", "Define Residence Times and Alarms for Basket Codes",
                              QStringLiteral("Ctrl+R"));
    mnuProcessAlarms =
        item(tools, "mnuProcessAlarms", "Define Instrument Alarms for Basket Codes", QStringLiteral("Ctrl+I"));
    mnuWhole = item(tools, "mnuWhole", "Print/Save Whole Screen", QStringLiteral("Ctrl+F9"));
    mnuCapture = item(tools, "mnuCapture", "Print/Save Active Screen", QStringLiteral("F9"));
    mnuHideGraphics = item(tools, "mnuHideGraphics", "Hide Graphical Properties", QStringLiteral("F2"));
    mnuHideGraphics->setCheckable(true);
    // The setting is read as a number and anything but zero means hidden, so both the default "1"
    // and the "-1" written below count as checked.
    mnuHideGraphics->setChecked(
        GetSetting(QStringLiteral("Menus"), QStringLiteral("mnuHideGraphics"), QStringLiteral("1")).toDouble() != 0);

    flxBox = new QTableWidget(this);
    flxBox->setObjectName(QStringLiteral("flxBox"));
    flxBox->horizontalHeader()->hide();
    flxBox->verticalHeader()->hide();
    // The table's own editing and selection are off. A click reaches ClickCell, which decides how
    // the property is edited.
    flxBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxBox->setSelectionMode(QAbstractItemView::NoSelection);
    flxBox->setWordWrap(true);
    flxBox->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: black; }"));
    cmdOK = new QPushButton(Translate(QStringLiteral("OK")), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(flxBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(4);
    buttons->addWidget(cmdOK, 1);
    buttons->addSpacing(4);
    layout->addLayout(buttons);

    RestoreFormFont(this);
    RestoreFormPosition(this);
    const bool editing = gSupervisorMode || IsSourceRun();
    mnuSetMinResidence->setEnabled(editing);
    mnuSetMaxResidence->setEnabled(editing);

    // OK accepts: a caller that waits on the grid goes on (the simulation's start).
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(flxBox, &QTableWidget::cellClicked, this,
            [this](int row, int column) { Guard("flxBox_Click", [&] { ClickCell(row, column); }); });
    connect(mnuSave, &QAction::triggered, this, [this] { Guard("mnuSave", [this] { SaveReport(); }); });
    // Each cell carries its own copy of the font, so setting it on the table is not enough and the
    // grid is filled again.
    connect(mnuFont, &QAction::triggered, this, [this] {
        if (auto font = ChooseFormFont(this)) {
            setFont(*font);
            flxBox->setFont(*font);
            FillPropertiesGrid();
        }
    });
    connect(mnuHelp, &QAction::triggered, this,
            [] { ShowHelpTopic(QStringLiteral("Basket Position Properties.htm")); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { ShowHelpTopic(QStringLiteral("Basket Position Properties.htm")); });
    connect(mnuSetMinResidence, &QAction::triggered, this, [this] { AllResidence(false); });
    connect(mnuSetMaxResidence, &QAction::triggered, this, [this] { AllResidence(true); });
    for (QAction* a : {mnuResidenceAlarms, mnuProcessAlarms})
        connect(a, &QAction::triggered, this, [a] {
            // The main window is looked up at the moment of the click, and without one the entry
            // does nothing.
            if (MainWindowHost* main = gMainWindowHost()) main->RunCommand(a->objectName());
        });
    connect(mnuWhole, &QAction::triggered, this, [] { CaptureForm(nullptr); });
    connect(mnuCapture, &QAction::triggered, this, [this] { CaptureForm(this); });
    // A checkable action has already switched when triggered arrives, so isChecked() is the new
    // state. The number of rows depends on it, hence the refill.
    connect(mnuHideGraphics, &QAction::triggered, this, [this] {
        SaveSetting(QStringLiteral("Menus"), QStringLiteral("mnuHideGraphics"),
                    mnuHideGraphics->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
        FillPropertiesGrid();
    });

    FillPropertiesGrid();
}

frmPositionProperties::~frmPositionProperties() = default;

// Sets the minimum or maximum residence alarm time for all positions. The main window's command is
// preferred, and without a main window the function is called directly with empty callbacks. The
// whole grid is filled again because any column may have changed.
void frmPositionProperties::AllResidence(bool maximum) {
    if (!gSupervisorMode && !IsSourceRun()) return;
    Guard("mnuSetResidence", [&] {
        if (MainWindowHost* main = gMainWindowHost())
            main->RunCommand(maximum ? QStringLiteral("mnuSetMaxResidence")
                                     : QStringLiteral("mnuSetMinResidence"));
        else
            SetAllResidenceAlarms(maximum, PositionTimeMenus{});
    });
    FillPropertiesGrid();
}

// Rebuilds rows, columns and cells from the present positions. The table is hidden meanwhile to
// avoid drawing each step. clear() deletes the old items, so no item pointer may be kept across a
// call.
void frmPositionProperties::FillPropertiesGrid() {
    flxBox->hide();
    flxBox->clear();
    const std::vector<clsPosition*> positions = gLinePositions.Objects();
    const int rows = PositionGridRowCount(mnuHideGraphics->isChecked());
    flxBox->setRowCount(rows);
    flxBox->setColumnCount(gLinePositions.Count() + 1);
    for (int r = 0; r < rows; ++r) {
        auto* label = new QTableWidgetItem(PositionGridLabel(r));
        label->setBackground(kFixedBack);
        // The labels of rows 0 to 9 are aligned left and those of the later rows right.
        label->setTextAlignment(Qt::AlignVCenter | (r <= 9 ? Qt::AlignLeft : Qt::AlignRight));
        flxBox->setItem(r, 0, label);
        for (int c = 1; c < flxBox->columnCount(); ++c)
            RefreshGridCell(r, c);
    }
    flxBox->show();
    SizeColumns();
}

// Creates the item on first use and afterwards updates it in place, so it serves both the full
// fill and the refresh after a click. The label column is left alone.
void frmPositionProperties::RefreshGridCell(int row, int column) {
    if (column < 1) return;
    auto* item = flxBox->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        flxBox->setItem(row, column, item);
    }
    const clsPosition* p = PositionOfColumn(column);
    if (!p) return; // a column whose position is gone stays empty
    const GridCell cell = PositionGridCell(row, *p);
    item->setText(cell.text);
    QFont font = flxBox->font();
    font.setBold(cell.bold);
    item->setFont(font);
    // Rows 0 and 1 keep the grey of the labels whatever colour the cell reports.
    item->setBackground(row >= 2 ? ColorOfCode(cell.back) : kFixedBack);
}

// Shares the width among the columns, with the label column three times as wide as the others. It
// needs the real viewport width, so it waits until the dialog is visible and runs again on each
// show and resize.
void frmPositionProperties::SizeColumns() {
    if (!isVisible()) return;
    // Widths in twips, as the classic grid measures them.
    const double twips = kTwipsPerPixel;
    const double W = flxBox->viewport()->width() * twips;
    const int n = gLinePositions.Count();
    const QFontMetrics fm(flxBox->font());
    const double base = flxBox->columnCount() <= 9
                            ? 1.1 * fm.horizontalAdvance(QStringLiteral("Vanne")) * twips
                            : 0.8 * W / std::max(1, flxBox->columnCount());
    // The divisor n + 3 counts the label column as three. With 13500 twips and 5 positions the
    // first term is 13500 / 8 - 50 = 1637, and all columns together fit. With 20 positions it
    // drops to 537, the 700 minimum applies, and the table scrolls sideways.
    const double w = std::max({W / (n + 3) - 50, base, 700.0});
    flxBox->setColumnWidth(0, static_cast<int>(3 * w / twips));
    for (int c = 1; c < flxBox->columnCount(); ++c)
        flxBox->setColumnWidth(c, static_cast<int>(w / twips));
    // Leaves room for two lines of wrapped text, and twice that for the description row.
    const int h = static_cast<int>(2.2 * fm.height());
    for (int r = 0; r < flxBox->rowCount(); ++r)
        flxBox->setRowHeight(r, r == kDescriptionRow ? 2 * h : h);
    // Without default cell associations there is no cell to choose.
    if (flxBox->rowCount() > kCellRow) flxBox->setRowHidden(kCellRow, gDefaultCellAssociations.isEmpty());
}

// Edits the property under the click, in supervisor mode alone. Clicks on labels, hidden rows and
// columns without a position are ignored.
void frmPositionProperties::ClickCell(int row, int column) {
    if (!gSupervisorMode) return;
    if (column < 1 || row < 0 || row >= flxBox->rowCount() || flxBox->isRowHidden(row)) return;
    clsPosition* p = PositionOfColumn(column);
    if (!p) return;
    // Must come before the edit: commands sent to the main window act on the selected object and
    // not on the clicked column.
    SelectObject(p);
    PositionGridActions actions;
    actions.mainCommand = [](const QString& id) {
        if (MainWindowHost* main = gMainWindowHost()) main->RunCommand(id);
    };
    // Editing can open further dialogs, and this window may be destroyed before they return. The
    // pointer is tested before the cell is refreshed.
    QPointer<frmPositionProperties> self(this);
    // The tree window's rename, which names the position without the ID it may show.
    actions.rename = [p] { mnuID_Click(p); };
    actions.describe = [self, p] { DescribePosition(self, *p); };
    // Without a main window or this menu entry the answer is no.
    actions.acceptMoreThanOneBasket = [] {
        MainWindowHost* main = gMainWindowHost();
        QAction* a = main ? main->Item(QStringLiteral("mnuAcceptMoreThanOneBasket")) : nullptr;
        return a && a->isChecked();
    };
    // Inner sizes are handed over in twips, and as 0 when there is no main window.
    actions.mainInnerWidth = [] {
        MainWindowHost* main = gMainWindowHost();
        return main ? static_cast<int>(main->centralWidget()->width() * kTwipsPerPixel) : 0;
    };
    actions.mainInnerHeight = [] {
        MainWindowHost* main = gMainWindowHost();
        return main ? static_cast<int>(main->centralWidget()->height() * kTwipsPerPixel) : 0;
    };
    EditPositionGridCell(row, *p, actions);
    if (self) RefreshGridCell(row, column);
}

// Returns the grid row by row with the label column first, for the report. Hidden rows are
// included, and a cell without an item gives an empty text so that all rows keep the same length.
std::vector<std::vector<QString>> frmPositionProperties::Texts() const {
    std::vector<std::vector<QString>> rows;
    for (int r = 0; r < flxBox->rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < flxBox->columnCount(); ++c)
            row.push_back(flxBox->item(r, c) ? flxBox->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    return rows;
}

void frmPositionProperties::SaveReport() {
    SavePositionReport(Texts(), windowTitle());
}

void frmPositionProperties::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    SizeColumns();
}

// The first point at which the dialog counts as visible, so the columns get their widths here.
void frmPositionProperties::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SizeColumns();
}

void frmPositionProperties::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this);
    QDialog::closeEvent(event);
}

// Blocks until the grid is closed and returns true just for OK. If the grid is already visible it
// returns false at once, so a command started from the grid cannot open a second one.
bool ShowPositionProperties(QWidget* owner) {
    if (shownGrid && shownGrid->isVisible()) return false;
    if (!owner) owner = gMainWindowHost();
    auto* grid = new frmPositionProperties(owner);
    shownGrid = grid;
    QPointer<frmPositionProperties> guard(grid);
    const bool ok = grid->exec() == QDialog::Accepted;
    // The owner may be destroyed while exec runs and takes the grid with it, so the pointer is
    // tested before use. The position is saved here as well, whichever way the dialog ended.
    if (guard) {
        SaveFormPosition(guard);
        delete guard.data();
    }
    return ok;
}

// Registers the position commands and the default look windows with the main window. The lambdas
// copy menus, so they do not depend on this function's local variables.
void AttachPositionEditors(MainWindowHost& main) {
    const PositionTimeMenus menus = MenusOf(&main);
    // Turns a function on a position into a command for the selected object. The selection is read
    // when the command runs, and nothing happens if it is not a position.
    auto onPosition = [](void (*command)(clsPosition&, const PositionTimeMenus&), PositionTimeMenus m) {
        return [command, m] {
            if (clsPosition* p = SelectedPosition()) command(*p, m);
        };
    };
    main.SetCommand(QStringLiteral("mnuMaxBaskets"), onPosition(&SetMaxBaskets, menus));
    main.SetCommand(QStringLiteral("mnuMinTime"), onPosition(&MinTimeCommand, menus));
    main.SetCommand(QStringLiteral("mnuRespect"), onPosition(&RespectCommand, menus));
    // The residence commands take an extra flag for minimum or maximum, so they do not fit
    // onPosition and have lambdas of their own.
    main.SetCommand(QStringLiteral("mnuMinRes"), [menus] {
        if (clsPosition* p = SelectedPosition()) SetResidenceAlarmTime(*p, false, menus);
    });
    main.SetCommand(QStringLiteral("mnuMaxRes"), [menus] {
        if (clsPosition* p = SelectedPosition()) SetResidenceAlarmTime(*p, true, menus);
    });
    // These two act on all positions and need no selection.
    main.SetCommand(QStringLiteral("mnuSetMinResidence"), [menus] { SetAllResidenceAlarms(false, menus); });
    main.SetCommand(QStringLiteral("mnuSetMaxResidence"), [menus] { SetAllResidenceAlarms(true, menus); });
    QPointer<MainWindowHost> m(&main);
    main.SetCommand(QStringLiteral("mnuPositionPropeties"), [m] { ShowPositionProperties(m); });
    // The Graphics menu's default looks open these windows.
    GraphicsMenuHooks& looks = gGraphicsMenuHooks();
    // The flag chooses between the default colours and the activation colours of the same window.
    looks.showDefaultColors = [m] { ShowDefaultColors(m, false); };
    looks.showDefaultImages = [m] { ShowDefaultImages(m); };
    looks.showActivatedColors = [m] {
        ShowDefaultColors(m, true);
        return true;
    };
    // The test of the connected outputs shows the new activation colours for a moment.
    looks.testConnectedOutputs = [m] {
        if (m) m->RunCommand(QStringLiteral("mnuTestOutputs"));
    };
    // The hooks are global and outlive the main window. They are cleared when it is destroyed, so
    // that no callback for a vanished window stays behind.
    QObject::connect(&main, &QObject::destroyed, [] {
        GraphicsMenuHooks& hooks = gGraphicsMenuHooks();
        hooks.showDefaultColors = hooks.showDefaultImages = hooks.testConnectedOutputs = nullptr;
        hooks.showActivatedColors = nullptr;
    });
}

} // namespace orbel
