// Shows one of the shell's windows on the staged product folder, for screenshots:
//   shell_demo help | report | tips | shortcuts | symbols | about
// The program runs on a temporary copy of the staged product folder, and the settings go
// to a temporary folder, never to the user's own.
#include "platform/windows/QtPrompter.h"
#include "shell/Folders.h"
#include "shell/ReportText.h"
#include "shell/ShortcutTable.h"
#include "shell/windows/frmAbout.h"
#include "shell/windows/frmHelp.h"
#include "shell/windows/frmReport.h"
#include "shell/windows/frmShortcuts.h"
#include "shell/windows/frmSymbols.h"
#include "shell/windows/frmTip.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace orbel;

namespace {

// The tree is put together from the leaves up. Nodes enter a parent's list by copy, so a node has
// to have its children, type and grip set before its parent lists it; a later change to us or r1
// would not reach the tree.
StructureNode DemoInstallation() {
    // The description defaults to empty; the robots' type and grip are not parameters and are set
    // on the node afterwards.
    auto node = [](QString text, QString cls, QString desc = {}) {
        StructureNode n;
        n.text = std::move(text);
        n.className = std::move(cls);
        n.description = std::move(desc);
        return n;
    };
    StructureNode r1 = node("Robot 1", "Robot");
    r1.robotTyp = "R200";
    r1.robotGrip = "Fork";
    StructureNode r2 = node("Robot 2", "Robot", "Serves the rinses and the dryer");
    r2.robotTyp = "R300";
    r2.robotGrip = "Hook";
    StructureNode load = node("Loading 1", "Position");
    StructureNode us = node("Ultrasound Tank 2", "Position", "Alkaline degreasing, 60 degrees");
    us.children = {node("Ultrasound 1", "Accessory"), node("Pump 1", "Accessory"), node("Lid 1", "Accessory"),
                   node("Degreaser", "Liquid")};
    StructureNode rinse = node("Rinse 3", "Position");
    rinse.children = {node("Pump 2", "Accessory")};
    StructureNode dryer = node("Dryer 4", "Position");
    StructureNode unload = node("Unloading 5", "Position");
    StructureNode panel = node("Control Panel 1", "Control Panel");
    panel.children = {node("Module 1", "Module")};
    StructureNode line = node("Cleaning Line A", "Cleaning Line", "Two-robot line, five positions");
    line.children = {panel, r1, r2, load, us, rinse, dryer, unload};
    StructureNode root = node("Installation", "Installation");
    root.children = {line};
    return root;
}

// The middle column repeats node texts from DemoInstallation, such as "Lid 1" and "Pump 2", so
// renaming a node there means renaming it here. A mode other than "Outputs" or "Inputs" gets the
// thermometer row.
std::vector<ConnectionRow> DemoConnections(const QString& mode) {
    if (mode == "Outputs")
        return {{"Robot 1 Output 1", "Ultrasound 1", "Activation"},
                {"Robot 1 Output 2", "Pump 1", "Activation"},
                {"Robot 1 Output 3", "Lid 1", "Activation"},
                {"Robot 2 Output 1", "Pump 2", "Activation"}};
    if (mode == "Inputs")
        return {{"Robot 1 Input 1", "Lid 1", "Opened"},
                {"Robot 1 Input 2", "Lid 1", "Closed"},
                {"Robot 1 Input 3", "Loading 1", "Detected Basket"}};
    return {{"Thermometer 1", "Ultrasound Tank 2", "Address 1, 0 to 100 degrees"}};
}

// A private copy of the staged product folder, so that what the windows write (the help
// pictures' mark, captures) never reaches the build's own product folder.
bool CopyProduct(const QString& from, const QString& to) {
    // Hidden entries are listed too, and leaving out "." and ".." keeps the walk inside the source
    // folder.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        // The path below the source is kept: from/a/b.txt becomes to/a/b.txt.
        const QString dst = to + '/' + QDir(from).relativeFilePath(src);
        // Folders are created in their own right so that empty ones are copied too. The file
        // branch creates its parent itself and so does not depend on the folder being listed
        // first. QFile::copy refuses to overwrite, so the target must start out empty.
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(dst)) return false;
        } else if (!QDir().mkpath(QFileInfo(dst).absolutePath()) || !QFile::copy(src, dst)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir config;
    // Set before QApplication exists and before the shortcuts are read, so that nothing looks up
    // the user's configuration folder first.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("help");
    QTemporaryDir product;
    // A failed copy ends the program with exit code 1 before a window opens.
    if (!CopyProduct(QStringLiteral(ORBEL_STAGED_PRODUCT), product.path())) return 1;
    SetInstallationPathForTests(product.path() + QStringLiteral("/Orbel Project"));
    QtPrompter prompter;
    // Only the address is handed over; the prompter lives in main's frame and so lasts until the
    // event loop has returned.
    SetPrompter(&prompter);
    gReadShortcuts();
    InstallHelpWindows();

    if (what == "report") {
        // Both report sources are put in place before ShowReport is called, so the report is asked
        // for with the demo data already there.
        gStructureReportSource().tree = [] { return std::optional<StructureNode>(DemoInstallation()); };
        gStructureReportSource().connections = DemoConnections;
        ShowReport(QStringLiteral("Structure"));
        ReportWindow().setGeometry(60, 40, 900, 700);
    } else if (what == "tips") {
        ShowTips(nullptr)->move(200, 150);
    } else if (what == "shortcuts") {
        frmReport* report = new frmReport();
        gShowShortCuts(report);
        ShortcutsWindow().setGeometry(60, 40, 800, 400);
    } else if (what == "symbols") {
        (new frmSymbols())->show();
    } else if (what == "about") {
        (new frmAbout())->show();
    } else {
        // Also reached by "help", by no argument and by an unknown word. The help window is then
        // found by its object name among the top-level widgets to give it its size.
        ShowHelpTopic({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmHelp") w->setGeometry(60, 40, 420, 760);
    }
    return app.exec();
}
