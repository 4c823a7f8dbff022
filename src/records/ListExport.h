#pragma once
// A list window's rows as a tab-delimited text file: the heading, a blank line, the column
// captions, then each row on a line of its own after a line break, with no line break at the
// end. The proposed file is named after the window, in the project's folder.

#include <QList>
#include <QString>
#include <QStringList>

namespace orbel {

QString TabDelimitedText(const QString& heading, const QStringList& captions, const QList<QStringList>& rows);
// The proposed file of a project for a window's name: every ":", "/" and backslash a "-", extension
// ".qvt", in the project's folder.
QString ProposedExportFile(const QString& projectFile, const QString& windowName);
// Writes the text when the file's folder exists (Windows-1252); false when nothing was written.
bool WriteTabDelimitedFile(const QString& path, const QString& text);

} // namespace orbel
