#pragma once
// Opens a document or program through the desktop with a readable message when that
// fails.

#include <QString>
#include <optional>

namespace orbel {

// Opens file with the operation ("open" ...), the program parameters and the working
// folder; the window style is accepted for the callers' sake and the window always opens
// normally. An empty title becomes the application title (also in the caller's variable).
// Returns the result code (32 or below is a failure, shown with its text for the known
// codes), or nullopt when the call itself failed (its description is shown).
std::optional<int> OpenWithShell(const QString& operation, const QString& file, const QString& parameters,
                                 const QString& folder, int windowStyle, QString& title);
std::optional<int> OpenWithShell(const QString& operation, const QString& file,
                                 const QString& parameters = {}, const QString& folder = {},
                                 int windowStyle = 1, const QString& title = {});

// The text of a failing result code; empty for a code without one.
QString ShellErrorText(int code);

} // namespace orbel
