/*
 * Shows message boxes, filling an empty title with kAppTitle in the caller's own string. The
 * overloads with a const title pass a copy to the reference versions, so their callers never see
 * that change.
 */
#include "shell/MessageHelpers.h"

#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

namespace {
void DefaultTitle(QString& title) {
    if (title.isEmpty()) title = kAppTitle;
}

void FileMessage(const QString& phrase, const QString& path, QString& title) {
    DefaultTitle(title);
    MsgBox(Translate(phrase) + QStringLiteral("\r\n") + path, MsgButtons::OK, MsgIcon::Exclamation, title);
}
} // namespace

int MsgBoxOnce(const QString& text, QString& title, MsgButtons buttons, MsgIcon icon, bool reset) {
    // Clearing comes before the early return, so a reset takes effect even when nothing is shown.
    if (reset) gShownMessages.clear();
    if (gLoadingInstallation || text.isEmpty() || gShownMessages.contains(text)) return 0;
    DefaultTitle(title);
    MsgResult answer = MsgBox(text, buttons, icon, title);
    // Only the text is remembered: the same text with another title or other buttons counts as
    // shown.
    gShownMessages << text;
    return static_cast<int>(answer);
}

int MsgBoxOnce(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon, bool reset) {
    QString t = title;
    // The non-const copy selects the reference overload; passing title itself would recurse
    // endlessly.
    return MsgBoxOnce(text, t, buttons, icon, reset);
}

void MsgFileEmpty(const QString& path, QString& title) {
    FileMessage(QStringLiteral("The file was empty!"), path, title);
}

void MsgFileEmpty(const QString& path, const QString& title) {
    QString t = title;
    MsgFileEmpty(path, t);
}

void MsgPathNotFound(const QString& path, QString& title) {
    FileMessage(QStringLiteral("Could not find path!"), path, title);
}

void MsgPathNotFound(const QString& path, const QString& title) {
    QString t = title;
    MsgPathNotFound(path, t);
}

} // namespace orbel
