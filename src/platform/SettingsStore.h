#pragma once
// The per-user settings store: sections and keys under the application title
// "Orbel Project", one INI file per user (mode 0600) in the user's configuration folder
// (XDG_CONFIG_HOME). Keys may be file paths: they are escaped so that "/" and "\" never
// become groups.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace orbel {

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key = {}); // empty key: the whole section
// Keys and values of a section.
std::vector<std::pair<QString, QString>> GetAllSettings(const QString& section);

// The store's file (for tests and the About box).
QString SettingsFilePath();
// Drops any cached handle so that the next call re-reads the location (tests).
void ResetSettingsStore();

} // namespace orbel
