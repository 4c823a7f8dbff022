#include "records/windows/RecordsWiring.h"

#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "model/BasketsDatabase.h"
#include "model/ClearInstallation.h"
#include "model/ProjectTextFile.h"
#include "platform/Sound.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "records/LoggingDatabases.h"
#include "records/windows/BasketLabelView.h"
#include "shell/HookStatus.h"
#include "shell/MenuInputs.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QPointer>

namespace orbel {

void AttachRecords(const RecordsSeams& seams) {
    gClearInstallationHooks().removeBaskets = [] { gBaskets().Remove(); };
    gClearInstallationHooks().resetAlarms = [] {
        for (clsAlarm* a : gAlarms().Objects())
            a->Remove();
        gAlarms().Clear();
    };
    gProjectFileHooks().saveAlarms = [] { SaveAlarms(true); };
    if (seams.fillPostIndex) *seams.fillPostIndex = [] { FillPostIndex(); };
    if (seams.checkDatabaseSize) *seams.checkDatabaseSize = [] { CheckDatabaseSize(); };
    gFrameInputsEvent().Connect(
        [](FrameInputs& in) { in.basketsDatabaseOpen = gBasketsDatabase() != nullptr; },
        QStringLiteral("records"));
    ConnectVisitRecording();
    // The baskets' labels are drawn on the main graphic while it lives.
    if (MainGraphic* graphic = gMainGraphic()) {
        auto* labels = new BasketLabelView(graphic->Scene());
        QObject::connect(graphic, &QObject::destroyed, [labels] { delete labels; });
    }
    AlarmHooks& alarms = gAlarmHooks();
    if (MainWindowHost* main = seams.mainWindow) {
        QPointer<MainWindowHost> window(main);
        alarms.audible = [window] {
            const QAction* item = window ? window->Item(QStringLiteral("mnuAudible")) : nullptr;
            return item && item->isChecked();
        };
    }
    const QString* trigger = seams.triggerSound;
    const QString* reset = seams.resetSound;
    if (trigger && reset)
        alarms.playSound = [trigger, reset](bool triggered) { PlaySoundFile(triggered ? *trigger : *reset); };
}

void ListRecordsHooks(HookList& list) {
    list.Add(QStringLiteral("Records.audible"), gAlarmHooks().audible);
    list.Add(QStringLiteral("Records.playSound"), gAlarmHooks().playSound);
}

} // namespace orbel
