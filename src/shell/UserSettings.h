#pragma once
// The per-user store's housekeeping and the check-mark option menus kept in it
// (section "Menus"; the key is the menu's object name, followed by its index for a menu
// that is one of an array).

#include <QString>

class QAction;

namespace orbel {

inline const QString kMenusSection = QStringLiteral("Menus");

// Deletes "Options"/"Default" and "Options"/"DefaultMaster" left by older versions.
void DeleteObsoleteSettings();

// The key of a menu: its name, followed by its index when index >= 0.
QString MenuSettingKey(const QString& menuName, int index = -1);

// Checks the menu when the number stored under its key (defaultValue when absent) is not
// 0; returns the check state.
bool ReadMenuSetting(QAction* menu, const QString& defaultValue, int index = -1);
// Inverts the check mark and stores it as "-1" or "0"; returns the new state.
bool ToggleMenuOption(QAction* menu, int index = -1);
// Main window options: "0" and "False" clear the check mark, "True" and any other number
// set it, an option never stored is checked (default "1"); other texts leave it as it is.
bool ReadMenuOption(QAction* menu);

} // namespace orbel
