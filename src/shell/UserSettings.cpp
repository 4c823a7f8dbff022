/*
 * Ties check-mark menus to the settings store: the readers set the mark from the stored text, and
 * ToggleMenuOption flips it and saves it under the key ReadMenuSetting uses. The object name forms
 * the key, so it must be set before these calls and be distinct.
 */
#include "shell/UserSettings.h"

#include "platform/NumberText.h"
#include "platform/SettingsStore.h"

#include <QAction>

namespace orbel {

void DeleteObsoleteSettings() {
    DeleteSetting(QStringLiteral("Options"), QStringLiteral("Default"));
    DeleteSetting(QStringLiteral("Options"), QStringLiteral("DefaultMaster"));
}

QString MenuSettingKey(const QString& menuName, int index) {
    // Index 0 counts as an array member, so it gets the suffix "0".
    return index >= 0 ? menuName + QString::number(index) : menuName;
}

bool ReadMenuSetting(QAction* menu, const QString& defaultValue, int index) {
    QString key = MenuSettingKey(menu->objectName(), index);
    menu->setCheckable(true);
    menu->setChecked(Val(GetSetting(kMenusSection, key, defaultValue)) != 0);
    return menu->isChecked();
}

bool ToggleMenuOption(QAction* menu, int index) {
    // Qt checks only checkable actions, so this comes before the mark is changed.
    menu->setCheckable(true);
    menu->setChecked(!menu->isChecked());
    SaveSettingBool(kMenusSection, MenuSettingKey(menu->objectName(), index), menu->isChecked());
    return menu->isChecked();
}

bool ReadMenuOption(QAction* menu) {
    QString text = GetSetting(kMenusSection, menu->objectName(), QStringLiteral("1"));
    menu->setCheckable(true);
    menu->setChecked(TruthOf(text, menu->isChecked()));
    return menu->isChecked();
}

} // namespace orbel
