#include "emulator/windows/EmulatorWiring.h"

#include "emulator/AccessorySimulation.h"
#include "emulator/EmulatedUnit.h"
#include "emulator/RunTimeClock.h"
#include "emulator/windows/frmRobotSplash.h"
#include "model/files/ProjectTextFile.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsRobot.h"
#include "records/AlarmList.h"
#include "shell/HookStatus.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/frmReport.h"

namespace orbel {

void AttachEmulator(MainWindowHost& main) {
    main.onShowRobotMessages = [](bool shown) {
        if (shown)
            ShowRobotMessages();
        else
            UnloadRobotMessages();
    };
    // The caption event outlives a main window: the listener goes with it.
    const EventConnection captions =
        gRobotCaptionChanged.Connect([](clsRobot&) { ShowRobotMessages(); }, QStringLiteral("emulator"));
    QObject::connect(&main, &QObject::destroyed, [captions] { gRobotCaptionChanged.Disconnect(captions); });
    // A unit's report (the calls of an overflowing call stack) in the report window.
    const EventConnection report = EmulatedUnit::reportRequested.Connect(
        [](const QString& caption, const QString& text) {
            frmReport& window = ReportWindow();
            window.SetTyp(caption);
            window.Report(text);
            window.setWindowTitle(caption);
            window.show();
            window.raise();
        },
        QStringLiteral("emulator"));
    QObject::connect(&main, &QObject::destroyed,
                     [report] { EmulatedUnit::reportRequested.Disconnect(report); });
    // The run-time clock has no window: it is made here, and a loaded project gets its
    // robot and liftout timers.
    gRunTimeClock();
    gProjectFileHooks().refreshRobotTimers = [] { gRunTimeClock().RefreshRobotTimers(); };
    gAlertTimerWork = [] { gRunTimeClock().AlertChecks(); };
    AttachAccessorySimulation();
}

void ListEmulatorHooks(HookList& list) {
    const AccessoryMotionHooks& motion = gAccessoryMotionHooks();
    list.Add("Accessory.lidIncrement", motion.lidIncrement);
    list.Add("Accessory.liftoutIncrement", motion.liftoutIncrement);
    list.Add("Accessory.agitate", motion.agitate);
    list.AddEvent(QStringLiteral("EmulatedUnit.reportRequested"), EmulatedUnit::reportRequested,
                  {QStringLiteral("emulator")});
}

} // namespace orbel
