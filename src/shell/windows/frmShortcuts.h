#pragma once
// The shortcut list window: the shortcuts of one window, or of all windows, with the
// menus' present captions, sortable by column and exportable as a tab-delimited file.

#include "shell/ShortcutTable.h"

#include <QMainWindow>
#include <functional>
#include <vector>

class QAction;
class QTreeWidget;

namespace orbel {

class frmShortcuts : public QMainWindow {
public:
    explicit frmShortcuts(QWidget* parent = nullptr);

    // The menu of window named menuName ("mnuSpace.3": element 3 of the array "mnuSpace",
    // whose actions are named "mnuSpace(0)", "mnuSpace(1)", ... or "mnuSpace.0", ...), or
    // nullptr. Without an index, or with 0, the first element in the window's order.
    static QAction* MenuFromName(QWidget* window, const QString& menuName);

    void Fill(QWidget* window);
    void FillAll();
    // Writes the list to the "Reports" folder; returns the file's path (empty on failure).
    QString Export();

    bool AllWindows() const { return allWindows_; }
    const std::vector<ShortcutListRow>& Rows() const { return rows_; }

    QTreeWidget* lstBox;
    QAction* mnuExport;
    QAction* mnuWhole;
    QAction* mnuCapture;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetColumns(bool allWindows);
    void SizeColumns();
    void AddRows(const std::vector<ShortcutListRow>& rows);
    std::vector<ShortcutListRow> rows_;
    bool allWindows_ = false;
};

// The one list window, made on first use.
frmShortcuts& ShortcutsWindow();
// Lists the shortcuts of one window ("Show Shortcuts", "Show Menu Shortcuts").
void gShowShortCuts(QWidget* window);
// Lists the shortcuts of all windows ("Show all Shortcuts").
void gShowAllShortCuts();

// Windows the all-windows list may load to read their menus (frmReport, frmSymbols are
// registered here; other subsystems register theirs).
void RegisterShortcutWindow(const QString& name, std::function<QWidget*()> make);

// Gives the actions of a window (its object name is the window name) the shortcuts of the
// table, so menus and lists never disagree.
void ApplyShortcuts(QWidget* window);

} // namespace orbel
