#pragma once
// "GlobalSettings.txt": product-wide values in the product folder, shared by every user
// and every running copy of the program. Each line is a key, "==" and a value, ending in
// CR LF. A key is found only as a whole key at the start of a line (letter case ignored),
// so a key standing inside another line or inside a longer key never matches it. The file
// is read from disk at every access and every change rewrites it whole, atomically.

#include <QString>

namespace orbel {

inline const QString kGlobalSettingsFileName = QStringLiteral("GlobalSettings.txt");

QString GlobalSettingsPath();
// The whole text; a missing file is created empty. An unreadable file gives "".
QString ReadGlobalSettings();
// The value after the first "==" of the key's line (not trimmed); empty when absent.
QString GetGlobalSetting(const QString& key);
// Writes the key's value: the key's line moves to the end of the file. An unchanged value
// leaves the file untouched (its date too). Returns false when the file could not be
// written (the old file then stays as it was).
bool SaveGlobalSetting(const QString& key, const QString& value);
// Removes the key's line. Returns false when the file could not be written.
bool RemoveGlobalSetting(const QString& key);

} // namespace orbel
