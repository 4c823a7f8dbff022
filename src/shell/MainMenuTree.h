#pragma once
// The main window's menu tree and status panels as data: the window builds its menu bar
// from this table, and the menu-state logic reads the original (untranslated) captions
// from it, so the logic needs no window.

#include <QString>
#include <vector>

namespace orbel {

struct MenuDef {
    QString id;       // "mnuSave", or "mnuRecent(0)" for an element of a menu array; empty: separator
    QString parent;   // id of the containing menu; empty: the menu bar
    QString caption;  // original English caption (the tag the window translates from)
    QString shortcut; // portable key sequence text ("Ctrl+Shift+F3"), empty when none
    bool hidden = false;
    bool checked = false;
    bool checkable = false;
};

// The whole tree, parents before their children, in menu order.
const std::vector<MenuDef>& MainMenuTree();
// The definition of one item, or nullptr.
const MenuDef* FindMenuDef(const QString& id);
// Ids of the direct children of a menu (separators have empty ids and are left out).
std::vector<QString> MenuChildren(const QString& parent);
// "mnuRecent(3)" from a name and an index.
QString MenuArrayId(const QString& name, int index);
// The translated tag of a menu, " = " and a value.
QString ValueCaption(const QString& id, const QString& value);

struct PanelDef {
    QString key;
    QString text; // design text, also the tool tip; empty when none
};
// Status bar panels in order: X, Y, Date, Clock, Start, Instruments, Operator, Source.
const std::vector<PanelDef>& MainStatusPanels();

} // namespace orbel
