#include "generator/windows/CoordinatesWiring.h"

#include "editors/Layout.h"
#include "editors/windows/CoordinateDrawing.h"
#include "editors/windows/GraphicsMenus.h"
#include "generator/CoordinateCommands.h"
#include "generator/CoordinateCreation.h"
#include "generator/windows/frmCoordinates.h"
#include "model/InstallationServices.h"
#include "app/windows/frmMain.h"

#include <QPointer>

namespace orbel {

void AttachCoordinates(frmMain& main) {
    QPointer<frmMain> owner(&main);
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
    // After a change of language renamed the objects: asks, then rewrites the descriptions.
    main.onRetranslateCoordinates = [] { RetranslateCoordinateTags(true); };
}

} // namespace orbel
