#pragma once
// The recent-files list at the bottom of the File menu (settings section "Recent", keys
// "1" to "99") and the main window's caption.

#include <QString>
#include <QStringList>

namespace orbel {

// Rebuilds the list: the open project first, then the stored files that still exist, in
// their order, without repetitions; writes it back from key "1" upward. The menu shows
// item i+1 with RecentCaption(i, path); "Recent Files have been cleared" only when empty.
QStringList UpdateRecentFiles();
QString RecentCaption(int zeroBasedIndex, const QString& path);
// The path of a recent-file item: its caption after the first blank, trimmed.
QString RecentPathFromCaption(const QString& caption);

// A recent-file item chosen (index from 1): opens the file through the project loader,
// or shows why not. Returns true when the menu must be rebuilt.
bool OpenRecentFile(int index, const QString& caption);

// The main window's caption: the version text, then " - " and the open project (whole,
// or its file name when "Options"/"Complete Path" is 0), then " [Locked]" when locked.
QString MainWindowCaption(const QString& versionText);

} // namespace orbel
