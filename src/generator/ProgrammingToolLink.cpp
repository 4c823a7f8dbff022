#include "generator/ProgrammingToolLink.h"

#include "generator/ProgrammerVersions.h"
#include "generator/ValidationLog.h"
#include "model/objects/ModelGlobals.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/Translate.h"

#include <QFileInfo>

namespace orbel {

namespace {

const QString kProgrammaticName = QStringLiteral("OrbelPX.Root");
bool reported = false;

QString ToolPath() {
    return ProductFolder() + QStringLiteral("/Orbel PX/PX7000.exe");
}

// Runs one call on the tool; a failing call counts as a dead link.
template <class F> bool Try(F call) {
    try {
        call();
        return true;
    } catch (...) {
        return false;
    }
}

bool Create() {
    gProgrammingTool = CreateProgrammingTool(kProgrammaticName);
    if (!gProgrammingTool) return false;
    Try([] { gProgrammingTool->SetVisible(true); });
    return true;
}

// The tool does not exist on this platform: the make writes its file and the desktop opens
// it, so its absence is no error to show. It is said once, in the validation log while one
// is open, with the help text that tells how the tool would be registered where it exists.
void ReportNoLink() {
    if (reported) return;
    reported = true;
    const QString crlf = QStringLiteral("\r\n");
    QString text = Translate(QStringLiteral("Could not establish ActiveX link to PX7000.exe")) + crlf + ToolPath();
    const QString help = InstallationPath() + QStringLiteral("/Help/REGSERVER.TXT");
    QString helpText;
    if (QFileInfo::exists(help) && TryReadTextFile(help, &helpText))
        text += crlf + crlf + helpText + crlf + crlf + Translate(QStringLiteral("Read the file")) + QStringLiteral(": ") + help;
    WriteValidationLog(text);
}

} // namespace

bool LinkProgrammingTool() {
    if (gProgrammingTool && Try([] {
            gProgrammingTool->SetVisible(true);
            gProgrammingTool->SetWindowState(1);
        }))
        return true;
    gProgrammingTool.reset();
    if (Create()) return true;
    if (RegisterProgrammingTool(ToolPath()) && Create()) return true;
    ReportNoLink();
    return false;
}

void EndProgrammingTool() {
    if (gProgrammingTool) Try([] { gProgrammingTool->EndApplication(); });
    gProgrammingTool.reset();
}

void ResetProgrammingToolLink() {
    gProgrammingTool.reset();
    reported = false;
}

QString ProgrammingToolVersion() {
    QString version;
    if (gProgrammingTool && Try([&version] { version = gProgrammingTool->VersionTag(); }) && !version.isEmpty())
        return version;
    return ChosenVersionText();
}

int ProgrammingToolMaxCells() {
    int cells = 0;
    if (gProgrammingTool && Try([&cells] { cells = gProgrammingTool->MaxCells(); }) && cells > 0) return cells;
    return gMaxCells;
}

} // namespace orbel
