#pragma once
// The keyboard shortcuts of every window's menus, kept as one fixed table so that any
// window can list its own shortcuts and the main window can list them all. The table is
// what the windows' menu definitions declare; the windows set their actions' shortcuts
// from it (ApplyShortcuts in the shortcut list window), so the two never disagree.

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orbel {

// One row of the table: a plain record.
struct clsShortCut {
    QString FormName; // "frmMain"
    QString MenuName; // "mnuSave", or "mnuSpace.3" for element 3 of a menu array
    bool Ctrl = false;
    bool Shift = false;
    bool Alt = false;
    QString Key; // "S", or a key name: "F9", "DEL", "INSERT", "BKSP"
};

// Per-window lists in table order, keyed by window name.
using ShortcutWindowList = std::vector<std::pair<QString, std::vector<clsShortCut>>>;
inline ShortcutWindowList gShortcuts;

// Set while the list window reads or unloads windows that it loaded only to read their
// menus; windows that do work on load or unload do nothing while it is set.
inline bool gReadingShortcuts = false;

// Makes gShortcuts anew with the fixed rows (30 windows, 190 rows).
void gReadShortcuts();

// The rows of one window, or nullptr when the window has no entry.
const std::vector<clsShortCut>* ShortcutsOf(const QString& formName);

// "Ctrl + Shift + F3", "Alt + BKSP", "F9".
QString ShortcutText(const clsShortCut& row);
// The key sequence Qt understands for the row ("Ctrl+Shift+F3", "Alt+Backspace").
QKeySequence ShortcutKeySequence(const clsShortCut& row);

// A menu name split into the control's name and its array index ("mnuSpace.3" and
// "mnuSpace(3)" -> 3; no index -> nullopt).
struct MenuNameParts {
    QString name;
    std::optional<int> index;
};
MenuNameParts SplitMenuName(const QString& menuName);

// One line of a shortcut list as the list window shows it.
struct ShortcutListRow {
    QString text;             // caption, blanks, "(shortcut)"
    QString ctrl, shift, alt; // "X" or empty
    QString key;
    QString window; // all-windows list only: the window name without "frm", translated
};

// Builds the rows of one window. captionOf gives the menu's present caption, or nullopt
// when the window has no such menu (the row is then left out). allWindows selects the
// all-windows form (five blanks before the shortcut and the "Window" column).
std::vector<ShortcutListRow>
BuildShortcutRows(const std::vector<clsShortCut>& rows,
                  const std::function<std::optional<QString>(const QString&)>& captionOf, bool allWindows);

// The column captions of a list: "Description", "Ctrl", "Shift", "Alt", "Key" and, for the
// all-windows list, "Window" (all translated).
QStringList ShortcutColumnCaptions(bool allWindows);

// The export's text: its menu caption, the file's path, the date, an empty line, the
// column captions, then one line per row; CR LF between lines, none after the last.
QString ShortcutExportText(const QString& exportCaption, const QString& path, const QString& date,
                           const QStringList& columns, const std::vector<ShortcutListRow>& rows);
// The export file: the installation folder's "Reports" folder, the caption and ".xls".
QString ShortcutExportPath(const QString& caption);

// The windows the all-windows list may load to read their menus when they are closed.
const QStringList& ShortcutLoadableWindows();

} // namespace orbel
