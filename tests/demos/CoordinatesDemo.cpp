// Shows the robots' coordinates on the sample line, for screenshots:
//   coordinates_demo window | drawing
// The program runs on a private copy of the staged product folder.
#include "support/TestProduct.h"

#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "editors/windows/frmTree.h"
#include "generator/CoordinateCreation.h"
#include "generator/ProgrammerVersions.h"
#include "generator/windows/frmCoordinates.h"
#include "model/files/ProjectTextFile.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QTimer>

using namespace orbel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window");
    test::TestProduct product;
    gProgrammerVersionFiles = {product.Path(QStringLiteral("Codes/Ver 12.01.qvs"))};
    frmMain main;
    auto* tree = new frmTree;
    WireProgram(main, tree);
    main.resize(1400, 900);
    main.show();
    if (!LoadEquipment(product.Path(QStringLiteral("Installations/Sample Line.qvg")))) return 1;
    QApplication::processEvents();
    CreateCoordinates();
    // Graphics and Program are Supervisor Mode's menus.
    gSupervisorMode = kTrue;
    main.EnableControls();
    if (mode == QLatin1String("drawing")) {
        tree->hide();
        product.prompter.AnswerMessage(MsgResult::Yes); // both axes
        main.Click(QStringLiteral("mnuPaintCoordinates"));
    } else {
        main.Click(QStringLiteral("mnuCoordinatesLoc"));
        CoordinatesWindow().move(20, 20);
    }
    QTimer::singleShot(20000, &app, &QApplication::quit);
    return QApplication::exec();
}
