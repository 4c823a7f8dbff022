/*
 * Lists the keyboard shortcuts of one window or of all windows, exports the list, and assigns
 * shortcuts to menu actions. Everything hangs on names: a window's object name selects its rows in
 * gShortcuts, and MenuFromName finds the action each row stands for. gShowShortCuts and
 * gShowAllShortCuts reuse one list window, retranslate it, refill it and show it. FillAll also
 * builds windows that are not open, just to read their captions, and deletes them before it
 * returns.
 */
#include "shell/windows/frmShortcuts.h"

#include "platform/ErrorGuard.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/TranslateForm.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmReport.h"
#include "shell/windows/frmSymbols.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QTreeWidget>
#include <map>

namespace orbel {

namespace {

// Maps an object name to a function that builds that window. It starts with two entries;
// RegisterShortcutWindow adds more.
std::map<QString, std::function<QWidget*()>>& Factories() {
    static std::map<QString, std::function<QWidget*()>> factories{
        {QStringLiteral("frmReport"), [] { return static_cast<QWidget*>(new frmReport()); }},
        {QStringLiteral("frmSymbols"), [] { return static_cast<QWidget*>(new frmSymbols()); }},
    };
    return factories;
}

// Top-level widgets include hidden ones, so a window that was closed but not deleted is found too.
QWidget* OpenWindowNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

// Drops each '&' that is not followed by another: "&Save" becomes "Save", and "A && B" becomes "A
// & B", as the menu displays it.
QString Caption(const QAction* a) {
    QString text = a->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// The returned function keeps the bare window pointer, so it must not outlive the window; Fill and
// FillAll use it up within the same statement. A name without an action yields nullopt, with a
// message first if TrapErrors() is false.
std::function<std::optional<QString>(const QString&)> CaptionLookup(QWidget* window) {
    return [window](const QString& menuName) -> std::optional<QString> {
        QAction* a = frmShortcuts::MenuFromName(window, menuName);
        if (!a) {
            if (!TrapErrors())
                MsgBox(QStringLiteral("Not found menu") + QStringLiteral("\r\n") + menuName, MsgButtons::OK,
                       MsgIcon::Exclamation, QStringLiteral("D E B U G"));
            return std::nullopt;
        }
        return Caption(a);
    };
}

} // namespace

frmShortcuts::frmShortcuts(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmShortcuts"));
    setWindowTitle(Translate(QStringLiteral("Shortcuts")));
    lstBox = new QTreeWidget(this);
    lstBox->setObjectName(QStringLiteral("lstBox"));
    lstBox->setRootIsDecorated(false);
    lstBox->setAllColumnsShowFocus(true);
    setCentralWidget(lstBox);
    mnuExport = menuBar()->addAction(Translate(QStringLiteral("Export Shortcuts")));
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    SetTag(mnuExport, QStringLiteral("Export Shortcuts"));
    const CaptureActions capture = AddCaptureMenu(this);
    mnuWhole = capture.whole;
    mnuCapture = capture.capture;
    ApplyShortcuts(this);
    connect(mnuExport, &QAction::triggered, this,
            [this] { Guard("frmShortcuts.mnuExport", [this] { Export(); }); });
    connect(lstBox->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortListViewByColumn(lstBox, column); });
    new WindowKeeper(this, true);
    resize(700, 500);
    SetColumns(false);
}

// Compares base names and then indexes. A wanted name with no index, or with 0, takes the first
// action of that base name; one with index 2 takes only an action whose index is 2 as well.
QAction* frmShortcuts::MenuFromName(QWidget* window, const QString& menuName) {
    if (!window) return nullptr;
    const MenuNameParts wanted = SplitMenuName(menuName);
    for (QAction* a : window->findChildren<QAction*>()) {
        const MenuNameParts have = SplitMenuName(a->objectName());
        if (have.name != wanted.name) continue;
        if (wanted.index.value_or(0) == 0 || have.index == wanted.index) return a;
    }
    return nullptr;
}

void frmShortcuts::SetColumns(bool allWindows) {
    // Set before SizeColumns and AddRows, which both decide by it whether there is a window
    // column.
    allWindows_ = allWindows;
    lstBox->clear();
    // With sorting on, the tree would place new items by its sort column instead of in the order
    // AddRows supplies.
    lstBox->setSortingEnabled(false);
    const QStringList captions = ShortcutColumnCaptions(allWindows);
    lstBox->setColumnCount(static_cast<int>(captions.size()));
    lstBox->setHeaderLabels(captions);
    SizeColumns();
    rows_.clear();
}

// Expects SetColumns to have run for the same mode. rows_ keeps the order of insertion, whatever
// order the tree shows later.
void frmShortcuts::AddRows(const std::vector<ShortcutListRow>& rows) {
    for (const ShortcutListRow& r : rows) {
        QStringList cells{r.text, r.ctrl, r.shift, r.alt, r.key};
        if (allWindows_) cells << r.window;
        new QTreeWidgetItem(lstBox, cells);
        rows_.push_back(r);
    }
}

void frmShortcuts::Fill(QWidget* window) {
    const std::vector<clsShortCut>* rows = ShortcutsOf(window->objectName());
    // Thrown before anything is changed, so the title and rows of the previous list survive.
    if (!rows) throw OrbelError(QStringLiteral("No shortcuts for ") + window->objectName());
    setWindowTitle(Translate(QStringLiteral("Shortcuts")) + ' ' +
                   (window->objectName() == QLatin1String("frmMain") ? Translate(QStringLiteral("Main"))
                                                                     : window->windowTitle()));
    SetColumns(false);
    AddRows(BuildShortcutRows(*rows, CaptionLookup(window), false));
}

void frmShortcuts::FillAll() {
    setWindowTitle(Translate(QStringLiteral("Shortcuts")) + ' ' + kAppTitle);
    SetColumns(true);
    std::vector<QWidget*> loaded;
    for (const auto& [name, rows] : gShortcuts) {
        // The form name is read from the first row, so an empty group has to be skipped before
        // front().
        if (rows.empty()) continue;
        const QString form = rows.front().FormName;
        QWidget* window = OpenWindowNamed(form);
        // A closed window is built only if it is both listed as loadable and has a factory;
        // otherwise its shortcuts are left out.
        if (!window && ShortcutLoadableWindows().contains(form)) {
            auto f = Factories().find(form);
            if (f != Factories().end()) {
                // The flag is up only around building and deleting these windows. The frmReport
                // constructor calls ApplyShortcuts, which reads the shortcuts again only when the
                // map is empty, so the map being walked here stays unchanged.
                gReadingShortcuts = true;
                window = f->second();
                gReadingShortcuts = false;
                // Deletion waits until the loop is over: the captions are still needed below, and
                // a later group with the same form name finds this window instead of building
                // another.
                loaded.push_back(window);
            }
        }
        if (!window) continue;
        AddRows(BuildShortcutRows(rows, CaptionLookup(window), true));
    }
    gReadingShortcuts = true;
    for (QWidget* w : loaded)
        delete w;
    gReadingShortcuts = false;
}

void frmShortcuts::SizeColumns() {
    // Works in twentieths of the visible width: at 800 pixels w is 40, giving columns of 400, 40,
    // 40, 40 and 80. The window column then adds 400, which makes the list wider than its view.
    // The minimum of 1 keeps columns from vanishing in a tiny window.
    const int w = std::max(1, lstBox->viewport()->width() / 20);
    const int widths[] = {10 * w, w, w, w, 2 * w};
    for (int c = 0; c < 5; ++c)
        lstBox->setColumnWidth(c, widths[c]);
    if (allWindows_) lstBox->setColumnWidth(5, lstBox->viewport()->width() / 2);
}

void frmShortcuts::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    SizeColumns();
}

// The list has its real width only once shown: the columns are measured again then.
void frmShortcuts::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    SizeColumns();
}

// Returns the path written, or an empty string when writing failed; the user gets a message in
// both cases.
QString frmShortcuts::Export() {
    const QString path = ShortcutExportPath(windowTitle());
    std::vector<ShortcutListRow> shown;
    // The list's present order, as sorted by the user.
    for (int i = 0; i < lstBox->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstBox->topLevelItem(i);
        // Read from the tree and not from rows_, which does not follow sorting. The window cell
        // exists only in the list of all windows.
        shown.push_back({item->text(0), item->text(1), item->text(2), item->text(3), item->text(4),
                         allWindows_ ? item->text(5) : QString()});
    }
    QStringList columns;
    for (int c = 0; c < lstBox->columnCount(); ++c)
        columns << lstBox->headerItem()->text(c);
    const QString date = QLocale::system().toString(CurrentDate(), QLocale::ShortFormat);
    const QString text =
        ShortcutExportText(Caption(mnuExport), QDir::toNativeSeparators(path), date, columns, shown);
    try {
        // Creates missing folders first, since the export folder may not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteTextFile(path, text);
    } catch (const OrbelError& e) {
        MsgBox(QString::fromStdString(e.what()), MsgButtons::OK, // the error names the file
               MsgIcon::Information, Caption(mnuExport));
        return {};
    }
    MsgBox(QStringLiteral("Shortcuts have been saved") + QStringLiteral("\r\n") + path, MsgButtons::OK,
           MsgIcon::Information, Caption(mnuExport));
    return path;
}

// Built on first use, and again if the earlier window was deleted.
frmShortcuts& ShortcutsWindow() {
    static QPointer<frmShortcuts> window;
    if (!window) window = new frmShortcuts();
    return *window;
}

void gShowShortCuts(QWidget* window) {
    if (!window) return;
    frmShortcuts& list = ShortcutsWindow();
    // The window stays loaded between showings: its menus follow a language changed since.
    TranslateForm(&list);
    // Filled after TranslateForm, which also sets the window's caption; Fill then puts the title
    // for this list in its place.
    list.Fill(window);
    list.show();
    list.raise();
}

void gShowAllShortCuts() {
    frmShortcuts& list = ShortcutsWindow();
    TranslateForm(&list);
    list.FillAll();
    list.show();
    list.raise();
}

// A name that is already registered gets the new function in place of the old one.
void RegisterShortcutWindow(const QString& name, std::function<QWidget*()> make) {
    Factories()[name] = std::move(make);
}

// Call it once the window and its actions have their object names. The shortcuts are read on the
// first call that finds none loaded. Rows without a matching action are passed over without a
// message, and if two rows lead to the same action the later one wins, since setShortcut replaces.
void ApplyShortcuts(QWidget* window) {
    if (!window) return;
    if (gShortcuts.empty()) gReadShortcuts();
    const std::vector<clsShortCut>* rows = ShortcutsOf(window->objectName());
    if (!rows) return;
    for (const clsShortCut& r : *rows)
        if (QAction* a = frmShortcuts::MenuFromName(window, r.MenuName))
            a->setShortcut(ShortcutKeySequence(r));
}

} // namespace orbel
