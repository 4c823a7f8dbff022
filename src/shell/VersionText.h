#pragma once
// The version text of captions, the start window, the About box and the headers of
// project files and generated programs.

#include <QString>

namespace orbel {

// "[Orbel Project ]Version 4.1[.14][ - Mar 2010][ (develop)]". The date is the program
// file's last modification in a delivered run, today in a source run; " (develop)" marks
// a source run. A program file whose date cannot be read gives no date part.
QString VersionText(bool withRevision, bool withDate, bool withTitle);

} // namespace orbel
