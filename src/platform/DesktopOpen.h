#pragma once
// Opening a document, folder, web address or program through the desktop: documents and
// addresses go to the desktop's default application (QDesktopServices); a program file, when
// asked to run, is started directly with its arguments split like a command line but never passed through
// a shell, so no text can run a command of its own. The result is a code in the classic
// shell-execute form: above 32 on success, else the failure's code.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace orbel {

namespace ShellCode {
constexpr int OutOfResources = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int NoAssociation = 31;
constexpr int Ok = 42;
} // namespace ShellCode

// What actually reaches the desktop; tests install a recording one.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    virtual bool OpenUrl(const QUrl& url) = 0;
    virtual bool StartProgram(const QString& program, const QStringList& arguments,
                              const QString& folder) = 0;
};
DesktopLauncher& gDesktopLauncher();
void SetDesktopLauncher(DesktopLauncher* launcher); // nullptr restores the desktop's own

// operation: "run" starts the file as a program with the parameters; every other one
// ("open", "explore", "edit", "print" ...) hands it to the desktop, which decides what
// opening means, so a document is never run. file: a path (relative to folder when not absolute) or
// an address such as "https://..." or "mailto:...". parameters: arguments for a program.
int DesktopOpen(const QString& operation, const QString& file, const QString& parameters,
                const QString& folder);

} // namespace orbel
