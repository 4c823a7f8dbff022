/*
 * Carries out the menu commands that set times, check options and input and output numbers for
 * program generation. A typical command asks for a number, leaves the setting alone when the
 * result lies below the accepted minimum, and otherwise writes it to a global or to model objects
 * and renews the menu caption. Captions are more than display: the present time of an item is read
 * back from the "hh:mm:ss" at the end of its caption, so that ending must be kept whenever a
 * caption is set.
 */
#include "generator/ProgramMenu.h"

#include "generator/GeneratorHooks.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "model/wiring/DefaultWiring.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/DateTimeText.h"
#include "shell/Folders.h"
#include "shell/MainMenuTree.h"
#include "shell/NumericInput.h"
#include "shell/Translate.h"

#include <QFileInfo>
#include <QTime>

namespace orbel {

namespace {

QString TranslatedTag(const QString& id) {
    return Translate(MenuTag(id));
}

// Robots are numbered from 1: with two robots, 2 gives the second, while 0 and 3 give null.
clsRobot* RobotNumber(int n) {
    const auto robots = gRobots.Objects();
    return n >= 1 && n <= static_cast<int>(robots.size()) ? robots[static_cast<std::size_t>(n - 1)] : nullptr;
}

// 95 seconds become "01:35". Minutes do not roll over into hours; the residence time's limit of
// 3599 gives "59:59".
QString MinutesSeconds(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}

// The stored time wins once it is valid, even at 0 seconds; until then the menu caption supplies
// the value.
int DefaultResidenceSeconds(const ProgramMenuItems& items) {
    if (gDefaultResidenceTime.isValid()) return QTime(0, 0).secsTo(gDefaultResidenceTime);
    return CaptionSeconds(items.Caption(QStringLiteral("mnuCycle")));
}

} // namespace

QString MenuTag(const QString& id) {
    // The rotation items beyond the first are made per robot and share its caption.
    const MenuDef* def =
        FindMenuDef(id.startsWith(QStringLiteral("mnuRotationTime(")) ? QStringLiteral("mnuRotationTime(1)") : id);
    return def ? def->caption : QString();
}

// A caption ending in "00:01:30" gives 90. Unreadable text and a true "00:00:00" both give 0, so
// callers cannot tell them apart.
int CaptionSeconds(const QString& caption) {
    const QStringList parts = caption.right(8).split(':');
    if (parts.size() != 3) return 0;
    bool ok[3] = {};
    const int h = parts[0].toInt(&ok[0]), m = parts[1].toInt(&ok[1]), s = parts[2].toInt(&ok[2]);
    return ok[0] && ok[1] && ok[2] ? h * 3600 + m * 60 + s : 0;
}

// Only the items in this table have a global. For others ResponseTime changes just the caption, so
// a new time item needs an entry here.
int* TimeOfItem(const QString& id) {
    static const std::pair<const char*, int*> times[] = {
        {"mnuLidsResponseTime", &gLidsResponseTime},
        {"mnuExternalLiftoutResponseTime", &gExtLiftoutUpstrokeTime},
        {"mnuExtLiftoutImmersionTime", &gExtLiftoutImmersionTime},
        {"mnuChainStepTime", &gChainStepTime},
        {"mnuSprayRampTime", &gSprayRampTime}};
    for (const auto& [item, time] : times)
        if (id == QLatin1String(item)) return time;
    return nullptr;
}

// Works in two ways: with a robot, the time lives in the robot and the caption is only display;
// without one, the present time comes from the caption and the new one goes to caption and global.
bool ResponseTime(ProgramMenuItems& items, const QString& id, int maximum, const QString& prompt, int robotIndex) {
    const QString title = TranslatedTag(id);
    clsRobot* robot = robotIndex > 0 ? RobotNumber(robotIndex) : nullptr;
    if (robotIndex > 0 && !robot) return false;
    int present = robot ? robot->RotationTime : CaptionSeconds(items.Caption(id));
    // The input accepts 1 and above, so a time of 0 cannot be offered and 10 is proposed instead.
    if (present == 0) present = 10;
    const int value = InputNumericValue(title, 1, maximum, present, prompt, 1);
    if (value < 1) return false;
    if (robot) {
        // Compared with the stored time and not with the proposal, so accepting the proposed 10
        // for a robot that still holds 0 counts as a change.
        const bool changed = robot->RotationTime != value;
        robot->RotationTime = value;
        items.SetCaption(id, robot->Text() + ' ' + title + QStringLiteral(" = ") + SecondsToTimeOfDay(value));
        return changed;
    }
    if (value == present) return false;
    const QString caption = title + QStringLiteral(" = ") + SecondsToTimeOfDay(value);
    items.SetCaption(id, caption);
    if (int* time = TimeOfItem(id)) *time = value;
    // The reminder appears only when response objects exist, and not for the spray ramp. Rotation
    // times have already returned above.
    if (id != QStringLiteral("mnuSprayRampTime") && gResponseObjects.Count() > 0)
        MsgBox(Translate(QStringLiteral("Do not forget to change the time in the response object!")), MsgButtons::OK,
               MsgIcon::Information, caption);
    return true;
}

void mnuSprayRampTime_Click(ProgramMenuItems& items) {
    ResponseTime(items, QStringLiteral("mnuSprayRampTime"), 60,
                 Translate(QStringLiteral("Enter Spray Ramp time in Seconds")));
}

void mnuExtLiftoutImmersionTime_Click(ProgramMenuItems& items) {
    ResponseTime(items, QStringLiteral("mnuExtLiftoutImmersionTime"), 239,
                 Translate(QStringLiteral("Enter Immersion time in seconds")));
}

void mnuRotationTime_Click(ProgramMenuItems& items, int robot) {
    clsRobot* r = RobotNumber(robot);
    // Checked here although ResponseTime looks the robot up again, because the prompt needs its
    // name first.
    if (!r) return;
    ResponseTime(items, QStringLiteral("mnuRotationTime(%1)").arg(robot), 60,
                 r->Text() + QStringLiteral(": ") + Translate(QStringLiteral("Enter time for one turn in seconds")),
                 robot);
}

// Overwrites the times of all line positions, not only the default. The old value is read first,
// because it decides both whether anything is done and how some positions are treated.
bool mnuCycle_Click(ProgramMenuItems& items) {
    const int old = DefaultResidenceSeconds(items);
    const QString title =
        Translate(QStringLiteral("Minimum Programmed Residence Time")) + QStringLiteral(" = ") + MinutesSeconds(old);
    const QString prompt =
        Translate(QStringLiteral("Enter minimum Residence time in Seconds for program creation")) + kCrLf + title +
        QStringLiteral(" (min:sec)") + kCrLf + kCrLf +
        Translate(QStringLiteral("This action will reset minimum residence time for all positions!")) + kCrLf +
        Translate(QStringLiteral(
            "If needed, you can then set specific residence times and alarms for positions and/or basket codes"));
    const int n = InputNumericValue(title, 0, 3599, old, prompt, 1);
    // 0 is a valid entry, so only negative results count as none. Entering the old value again
    // resets no position.
    if (n < 0 || n == old) return false;
    for (clsPosition* p : gLinePositions.Objects()) {
        if (p->Loading || p->Unloading) {
            p->SetMinProcess(0);
            p->SetMaxProcess(0);
            p->SetMinTime(0);
            if (old == 0) p->RegisterVisit = false;
        } else if (p->Typ() == QStringLiteral("Oven")) {
            // An oven's times scale with the baskets it holds: 3 baskets at 60 seconds give a
            // minimum of 180 and a maximum of 360. A maximum of 0 is left at 0.
            const int b = p->MaxBaskets();
            if (old == 0 || p->MinProcess() != 0) p->SetMinProcess(static_cast<double>(b) * n);
            if (p->MaxProcess() != 0) p->SetMaxProcess(2 * b * n);
            p->SetMinTime(b * n);
        } else {
            if (old == 0) p->SetMinProcess(0);
            if (p->MinProcess() != 0) p->SetMinProcess(n);
            if (p->MaxProcess() != 0) p->SetMaxProcess(2 * n);
            p->SetMinTime(n);
        }
    }
    gDefaultResidenceTime = QTime(0, 0).addSecs(n);
    items.SetCaption(QStringLiteral("mnuCycle"), TranslatedTag(QStringLiteral("mnuCycle")) + QStringLiteral(" = ") +
                                                     SecondsToTimeOfDay(n));
    // The hook may be unset, so it is tested before the call.
    if (gGeneratorHooks().showPositionPropertiesGrid) gGeneratorHooks().showPositionPropertiesGrid();
    return true;
}

void mnuCheckUS_Click(ProgramMenuItems& items, int index) {
    if (index < 0 || index > 1) return;
    // Stores index + 1, with 0 for no check. Choosing the active item again switches the check
    // off; choosing the other one switches over directly, for example from 1 to 2.
    gCheckUSandIR = gCheckUSandIR == index + 1 ? 0 : index + 1;
    NotifyGeneratorOptionsChanged();
    QString caption = TranslatedTag(QStringLiteral("mnuCheckUS_IR"));
    if (gCheckUSandIR != 0)
        caption += QStringLiteral(" = ") + TranslatedTag(QStringLiteral("mnuCheckUS(%1)").arg(gCheckUSandIR - 1));
    items.SetCaption(QStringLiteral("mnuCheckUS_IR"), caption);
    // The question comes first and the hook is tested only after a Yes, so without a hook the
    // answer has no effect.
    if (MsgBox(Translate(QStringLiteral("Remake automatic connections now?")), MsgButtons::YesNo, MsgIcon::Question,
               caption, 2) == MsgResult::Yes &&
        gGeneratorHooks().remakeDefaultConnections)
        gGeneratorHooks().remakeDefaultConnections();
}

void mnuCI_Click(ProgramMenuItems& items) {
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    // Eight per module found in the panel, so two modules give 16 and raise the input's upper
    // limit by 16. The count is stored before the question and stays renewed even when no value is
    // accepted.
    gModuleIOs = panel ? 8 * static_cast<int>(GetObjectsOfClass(QStringLiteral("IO Module"), panel).size()) : 0;
    const QString prompt =
        Translate(QStringLiteral("Enter number for Config Inputs")) + kCrLf +
        Translate(QStringLiteral("If maximum is exceeded you need to add more IO modules to the control panel."));
    const int value = InputNumericValue(items.Caption(QStringLiteral("mnuCI")), gUnitIOs, gUnitIOs + gModuleIOs,
                                        gConfigInputs, prompt, 8);
    if (value < gUnitIOs) return;
    // With exactly one robot the outputs follow the inputs; otherwise they keep their own value.
    if (gRobots.Count() == 1) gConfigOutputs = value;
    gConfigInputs = value;
    items.RefreshValues();
}

void mnuCo_Click(ProgramMenuItems& items) {
    gModuleIOs = 8 * static_cast<int>(GetObjectsOfClass(QStringLiteral("IO Module"), nullptr, true).size());
    // The configured inputs are the lower limit here, so the inputs should be set before the
    // outputs.
    const int value = InputNumericValue(items.Caption(QStringLiteral("mnuCo")), gConfigInputs, gMaxIOs,
                                        gConfigOutputs, Translate(QStringLiteral("Enter number for Config Outputs")), 8);
    if (value < gConfigInputs) return;
    gConfigOutputs = value;
    items.RefreshValues();
}

void mnuCF_Click(ProgramMenuItems& items) {
    const int value = InputNumericValue(items.Caption(QStringLiteral("mnuCF")), 0, 64, gConfigFlags,
                                        Translate(QStringLiteral("Enter number for Config Flags")), 1);
    // 0 flags is a valid choice, so only a negative result leaves the setting unchanged.
    if (value < 0) return;
    gConfigFlags = value;
    items.RefreshValues();
}

std::optional<QString> VersionInformation() {
    const QString path = ProductFolder() + QStringLiteral("/Codes/VersionInfo.txt");
    QString text;
    // A missing file and one that cannot be read get the same message. Together with the test for
    // empty text below, this means that a returned text is never empty.
    if (!QFileInfo::exists(path) || !TryReadTextFile(path, &text)) {
        MsgBox(path + kCrLf + Translate(QStringLiteral("Could not find path!")), MsgButtons::OK, MsgIcon::Exclamation);
        return std::nullopt;
    }
    if (text.isEmpty()) {
        MsgBox(path + kCrLf + Translate(QStringLiteral("The file was empty!")), MsgButtons::OK, MsgIcon::Exclamation);
        return std::nullopt;
    }
    return text;
}

} // namespace orbel
