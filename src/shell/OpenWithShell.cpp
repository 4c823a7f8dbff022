/*
 * Hands a file or program to the desktop and turns a failure into a message box. An exception
 * gives its own text and nullopt; a returned code of 32 or below is looked up in the text table
 * and shown if it has an entry. Callers must therefore tell three results apart: nullopt, a
 * failing code and a code above 32.
 */
#include "shell/OpenWithShell.h"

#include "platform/DesktopOpen.h"
#include "platform/Prompter.h"

#include <exception>

namespace orbel {

QString ShellErrorText(int code) {
    switch (code) {
    case 0:
        return QStringLiteral("The operating system is out of memory or resources.");
    case 2:
        return QStringLiteral("The specified file was not found.");
    case 3:
        return QStringLiteral("The specified path was not found.");
    case 5:
        return QStringLiteral("The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .exe file is invalid (non-Win32\u00ae .exe or error in .exe image).");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The file name association is incomplete or invalid.");
    case 28:
        return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral("The DDE transaction could not be completed because other DDE transactions "
                              "were being processed.");
    case 31:
        return QStringLiteral("There is no application associated with the given file name extension.");
    case 32:
        return QStringLiteral("The specified dynamic-link library was not found.");
    default:
        return {};
    }
}

std::optional<int> OpenWithShell(const QString& operation, const QString& file, const QString& parameters,
                                 const QString& folder, int windowStyle, QString& title) {
    (void)windowStyle;
    // Set before the call so that both the exception message and the code message below use it.
    if (title.isEmpty()) title = kAppTitle;
    int code = 0;
    try {
        code = DesktopOpen(operation, file, parameters, folder);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), MsgButtons::OK, MsgIcon::Exclamation, title);
        return std::nullopt;
    }
    // Codes follow the ShellExecute convention, where success is above 32. A failing code without
    // a text, such as 1, shows no box but is still returned.
    if (code <= 32) {
        QString text = ShellErrorText(code);
        if (!text.isEmpty()) {
            if (!file.isEmpty()) text += QStringLiteral("\r\n") + file;
            text += QStringLiteral("\r\n(not translated)");
            MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, title);
        }
    }
    return code;
}

std::optional<int> OpenWithShell(const QString& operation, const QString& file, const QString& parameters,
                                 const QString& folder, int windowStyle, const QString& title) {
    // The named copy is a non-const lvalue and so selects the overload above; passing title itself
    // would select this one again and recurse without end.
    QString t = title;
    return OpenWithShell(operation, file, parameters, folder, windowStyle, t);
}

} // namespace orbel
