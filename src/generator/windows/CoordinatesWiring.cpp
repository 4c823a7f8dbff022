#include "generator/windows/CoordinatesWiring.h"

#include "editors/Layout.h"
#include "editors/windows/GraphicsMenus.h"
#include "generator/CoordinateCommands.h"
#include "generator/CoordinateCreation.h"
#include "generator/CoordinateScale.h"
#include "generator/windows/CoordinateDrawing.h"
#include "generator/windows/frmCoordinates.h"
#include "model/queries/InstallationServices.h"
#include "shell/HookStatus.h"
#include "shell/Translate.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QPointer>

namespace orbel {

void AttachCoordinates(MainWindowHost& main) {
    QPointer<MainWindowHost> owner(&main);
    main.SetCommand(QStringLiteral("mnuCoordinatesLoc"), [owner] {
        if (!owner) return;
        frmCoordinates& window = CoordinatesWindow(owner);
        window.FillCoordinateTrees();
        window.show();
        window.raise();
    });
    gGraphicsMenuHooks().drawCoordinates = [](bool on) {
        if (on) {
            HideEquipmentGraphics(true);
            DrawCoordinates(true);
        } else {
            ClearCoordinateLabels();
            HideEquipmentGraphics(false);
            MarkTransferPositions();
        }
    };
    gLayoutHooks().clearCoordinateLabels = [] { ClearCoordinateLabels(); };
    // A recalculation or an exchange shows in the coordinates window when it is open.
    gCoordinateScaleHooks().refreshTrees = [] {
        if (CoordinatesWindowExists()) CoordinatesWindow(nullptr).FillCoordinateTrees();
    };
    // A recalculation in the debug error mode shows its figures in the window, which it loads
    // when needed; its question is titled with the window's item.
    gCoordinateScaleHooks().showInfo = [owner](const QString& info) {
        if (owner) CoordinatesWindow(owner).ShowInfo(info);
    };
    gCoordinateScaleHooks().recalculateCaption = [] {
        QAction* item = CoordinatesWindowExists()
                            ? CoordinatesWindow().Action(QStringLiteral("mnuRecalculateAll"))
                            : nullptr;
        return item ? item->text() : Translate(QStringLiteral("Recalculate all Coordinates"));
    };
    // After a change of language renamed the objects: asks, then rewrites the descriptions.
    main.onRetranslateCoordinates = [] { RetranslateCoordinateTags(true); };
}

void ListCoordinateHooks(HookList& list) {
    const CoordinateScaleHooks& scale = gCoordinateScaleHooks();
    list.Add("CoordinateScale.refreshTrees", scale.refreshTrees);
    list.Add("CoordinateScale.showInfo", scale.showInfo);
    list.Add("CoordinateScale.recalculateCaption", scale.recalculateCaption);
}

} // namespace orbel
