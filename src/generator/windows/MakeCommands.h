#pragma once

#include <QString>

namespace orbel {

class HookList;
class MainWindowHost;
class frmReport;

// "Automatic Program", "Special Program", "Start PX 7001" and "Treatment Movements Info",
// with the make's window services.
void AttachMakeCommands(MainWindowHost& main);
// The make's window services by name, with whether each is set (the composition root's listing).
void ListMakeHooks(HookList& list);
// Shows a program file, read-only and in a fixed font, in a report window of its own (the
// road when no desktop application opens it).
frmReport* ShowProgramFile(const QString& path);

} // namespace orbel
