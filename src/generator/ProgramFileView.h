#pragma once
// A program file as a person reads it: the file marks its fields with ESC, ends a field or a
// program line with a lone CR and separates the items of a list, and starts every program
// line, with STX. Shown as plain lines instead.

#include <QString>

namespace orbel {

// One line per field, list item and program line; ESC marks dropped; CR LF, a lone CR and an
// STX each end a line, an STX right after a line end (or a CR right after an STX) adding none.
QString ProgramFileDisplayText(const QString& fileText);

// The program file's text for showing (empty when it cannot be read).
QString ProgramFileDisplayTextOf(const QString& path);

} // namespace orbel
