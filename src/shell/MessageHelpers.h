#pragma once
// Message helpers: a message shown only once per project load, and the two fixed file
// messages. A title passed by reference receives the application title when empty.

#include "platform/Prompter.h"

#include <QString>
#include <QStringList>

namespace orbel {

// Texts already shown by MsgBoxOnce; emptied by its reset flag (after every project load).
inline QStringList gShownMessages;

// Shows the text unless it was shown before, is empty, or a project is being loaded
// (gLoadingInstallation). Returns the answer as its number (MsgResult), 0 when nothing
// was shown.
int MsgBoxOnce(const QString& text, QString& title, MsgButtons buttons = MsgButtons::OK,
               MsgIcon icon = MsgIcon::None, bool reset = false);
int MsgBoxOnce(const QString& text, const QString& title = {}, MsgButtons buttons = MsgButtons::OK,
               MsgIcon icon = MsgIcon::None, bool reset = false);

// "The file was empty!" and the path (warning icon).
void MsgFileEmpty(const QString& path, QString& title);
void MsgFileEmpty(const QString& path, const QString& title = {});
// "Could not find path!" and the path (warning icon).
void MsgPathNotFound(const QString& path, QString& title);
void MsgPathNotFound(const QString& path, const QString& title = {});

} // namespace orbel
