#pragma once
// The per-user settings store: sections and keys under the application title
// "Orbel Project", one INI file per user (mode 0600) in the user's configuration folder
// (XDG_CONFIG_HOME, else ~/.config): "Orbel Project.ini". Sections and keys may be file
// paths: they are escaped so that "/" and "\" never become groups. Values are texts;
// numbers and truth values are stored as their text, truth values as "-1" and "0".

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace orbel {

// The value, or defaultValue when it is absent.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
// Writing never fails visibly: a store that cannot be written is reported on standard error.
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key = {}); // empty key: the whole section
// Keys and values of a section, in the store's order.
std::vector<std::pair<QString, QString>> GetAllSettings(const QString& section);

// Typed forms. A number is the leading number of the text (0 when there is none); a truth
// value is true for "True" or any non-zero number, false for "False" or 0.
double GetSettingNumber(const QString& section, const QString& key, double defaultValue);
bool GetSettingBool(const QString& section, const QString& key, bool defaultValue);
void SaveSettingNumber(const QString& section, const QString& key, double value);
void SaveSettingBool(const QString& section, const QString& key, bool value); // "-1" or "0"

// The store's file (for tests and the About box).
QString SettingsFilePath();
// Drops the open store so that the next call re-reads the location (tests).
void ResetSettingsStore();

} // namespace orbel
