/*
 * Asks the user before it replaces or clears the response objects, and passes the simulation times
 * on to the shared ResponseTime call. The two response object commands return false before
 * anything is changed, so a caller can tell from the result whether the objects were touched. The
 * time commands differ only in the item key, the upper limit and the prompt.
 */
#include "generator/SimulationMenu.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsResponseObject.h"
#include "model/wiring/DefaultWiring.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

namespace {
const QString kMakeResponse = QStringLiteral("mnuMakeResponse");
} // namespace

bool mnuMakeResponse_Click(ProgramMenuItems& items) {
    if (!gInstallation) return false;
    // A validation run has to go on without an answer from the user, so it skips the question and
    // makes the objects at once.
    if (!gValidationRunning) {
        const MsgResult answer = MsgBox(
            Translate(QStringLiteral("This action will create new Response Objects based on current IOs "
                                     "connections.")),
            MsgButtons::OKCancel, MsgIcon::Information, items.Caption(kMakeResponse), 2);
        if (answer != MsgResult::OK) return false;
    }
    MakeDefaultResponses(false);
    return true;
}

bool mnuClearORS_Click(ProgramMenuItems& items) {
    // With no response objects there is nothing to confirm: the command ends without a question,
    // and false means that nothing was removed.
    if (gResponseObjects.Count() == 0) return false;
    const MsgResult answer =
        MsgBox(Translate(QStringLiteral("This action will clear all defined Response Objects.")),
               MsgButtons::OKCancel, MsgIcon::Information, items.Caption(kMakeResponse));
    if (answer != MsgResult::OK) return false;
    RemoveResponseObjects(true);
    return true;
}

void mnuLidsResponseTime_Click(ProgramMenuItems& items) {
    ResponseTime(items, QStringLiteral("mnuLidsResponseTime"), kMaxLidsResponseTime,
                 Translate(QStringLiteral("Enter Output Response time for Opening and Closing in seconds")));
}

void mnuExternalLiftoutResponseTime_Click(ProgramMenuItems& items) {
    ResponseTime(items, QStringLiteral("mnuExternalLiftoutResponseTime"), kMaxUpstrokeTime,
                 Translate(QStringLiteral("Enter Upstroke time in seconds")));
}

void mnuChainStepTime_Click(ProgramMenuItems& items) {
    ResponseTime(items, QStringLiteral("mnuChainStepTime"), kMaxChainStepTime,
                 Translate(QStringLiteral("Enter Chain step time in Seconds")));
}

void mnuRobotSpeed_Click(ProgramMenuItems& items) {
    MsgBox(Translate(QStringLiteral("Start simulation and use menu Calculate Cycle Time")), MsgButtons::OK,
           MsgIcon::Information, items.Caption(QStringLiteral("mnuRobotSpeed")));
}

} // namespace orbel
