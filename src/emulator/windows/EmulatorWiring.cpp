#include "emulator/windows/EmulatorWiring.h"

#include "emulator/windows/frmRobotSplash.h"
#include "model/clsRobot.h"
#include "shell/windows/MainWindowHost.h"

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
}

} // namespace orbel
