/*
 * Lets the generator's commands work on the main window's Program menu. MainWindowProgramMenu
 * translates item names into the window's actions, and AttachProgramMenu gives one shared adapter
 * to the commands, so their code needs no knowledge of the window. It also supplies the times
 * shown in captions and sets two generator hooks, which are emptied when the window is destroyed.
 * The first refresh of the captions comes last, after everything it may read has been set.
 */
#include "generator/windows/ProgramMenuCommands.h"

#include "editors/Connections.h"
#include "editors/windows/frmPositionProperties.h"
#include "generator/GeneratorHooks.h"
#include "generator/windows/frmCells.h"
#include "generator/windows/frmConfirm.h"
#include "shell/DateTimeText.h"
#include "shell/HookStatus.h"
#include "shell/MainMenuTree.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/frmReport.h"

#include <QAction>
#include <QTextEdit>
#include <memory>

namespace orbel {

// The action is looked up at each call and not kept, so items that are rebuilt are found again. An
// unknown name gives an empty caption.
QString MainWindowProgramMenu::Caption(const QString& id) const {
    QAction* a = main_.Item(id);
    return a ? a->text() : QString();
}

void MainWindowProgramMenu::SetCaption(const QString& id, const QString& caption) {
    // An unknown name is passed over without notice.
    if (QAction* a = main_.Item(id)) a->setText(caption);
}

bool MainWindowProgramMenu::Checked(const QString& id) const {
    QAction* a = main_.Item(id);
    // A missing item counts as not checked; Enabled and Visible answer false in the same way.
    return a && a->isChecked();
}

bool MainWindowProgramMenu::Enabled(const QString& id) const {
    QAction* a = main_.Item(id);
    return a && a->isEnabled();
}

bool MainWindowProgramMenu::Visible(const QString& id) const {
    QAction* a = main_.Item(id);
    return a && a->isVisible();
}

void MainWindowProgramMenu::RefreshValues() {
    main_.UpdateValueMenus();
}

void AttachProgramMenu(MainWindowHost& main) {
    auto items = std::make_shared<MainWindowProgramMenu>(main);
    MainWindowHost* window = &main;

    // The time captions show the model's times (a loaded project's too).
    main.valueInputs = [](ValueMenuInputs& in) {
        // Read from the model each time the inputs are asked for, so nothing here goes stale. An
        // item for which TimeOfItem returns null gets no entry.
        for (const char* id : {"mnuLidsResponseTime", "mnuExternalLiftoutResponseTime", "mnuExtLiftoutImmersionTime",
                               "mnuChainStepTime", "mnuSprayRampTime"})
            if (const int* seconds = TimeOfItem(QString::fromLatin1(id)))
                in.currentCaptions[QString::fromLatin1(id)] = SecondsToTimeOfDay(*seconds);
    };

    gGeneratorHooks().showPositionPropertiesGrid = [window] { ShowPositionProperties(window); };
    // "Remake automatic connections now?" answered Yes: the default wiring, already agreed.
    gGeneratorHooks().remakeDefaultConnections = [items] {
        IOSConnections(false, false, items->Caption(QStringLiteral("mnuIOSConnections")));
    };
    // Empties just the two hooks set above. generateReservedProcedure is not set here, and
    // resetting the whole structure would wipe it too.
    QObject::connect(&main, &QObject::destroyed, [] {
        gGeneratorHooks().showPositionPropertiesGrid = nullptr;
        gGeneratorHooks().remakeDefaultConnections = nullptr;
    });
    main.SetCommand(QStringLiteral("mnuCycle"), [items] {
        mnuCycle_Click(*items);
        // Shows a newly entered value in the menu at once.
        items->RefreshValues();
    });
    main.SetCommand(QStringLiteral("mnuSummary"), [items, window] { ShowSettingsSummary(*items, window); });
    // The index is captured by value; a reference to the loop variable would dangle by the time
    // the user clicks.
    for (int i = 0; i <= 1; ++i)
        main.SetCommand(MenuArrayId(QStringLiteral("mnuCheckUS"), i), [items, i] { mnuCheckUS_Click(*items, i); });
    main.SetCommand(QStringLiteral("mnuSprayRampTime"), [items] { mnuSprayRampTime_Click(*items); });
    main.SetCommand(QStringLiteral("mnuExtLiftoutImmersionTime"), [items] { mnuExtLiftoutImmersionTime_Click(*items); });
    // One rotation item per robot, rebuilt with the robots.
    constexpr int kMostRobots = 64;
    // The commands are set by name for numbers 1 to 64, whatever robots exist at this moment. A
    // robot with a higher number would have no command for its rotation item.
    for (int k = 1; k <= kMostRobots; ++k)
        main.SetCommand(MenuArrayId(QStringLiteral("mnuRotationTime"), k), [items, k] { mnuRotationTime_Click(*items, k); });
    main.SetCommand(QStringLiteral("mnuCells"), [window] { ShowHistoricCells(window); });
    main.SetCommand(QStringLiteral("mnuCI"), [items] { mnuCI_Click(*items); });
    main.SetCommand(QStringLiteral("mnuCo"), [items] { mnuCo_Click(*items); });
    main.SetCommand(QStringLiteral("mnuCF"), [items] { mnuCF_Click(*items); });
    main.SetCommand(QStringLiteral("mnuVersionInfo"), [items] {
        const std::optional<QString> text = VersionInformation();
        // No value means there is nothing to show, and the window stays as it is. An empty text is
        // still a value and opens the report.
        if (!text) return;
        const QString caption = items->Caption(QStringLiteral("mnuVersionInfo"));
        frmReport& report = ReportWindow();
        // Type, text, read-only state and title are set at each opening, since other reports may
        // have used this window in between.
        report.SetTyp(caption);
        report.Report(*text);
        report.txtBox->setReadOnly(true);
        report.setWindowTitle(caption);
        report.show();
    });
    main.UpdateValueMenus();
}

void ListProgramMenuHooks(HookList& list) {
    const GeneratorHooks& hooks = gGeneratorHooks();
    list.Add("Generator.generateReservedProcedure", hooks.generateReservedProcedure);
    list.Add("Generator.remakeDefaultConnections", hooks.remakeDefaultConnections);
    list.Add("Generator.showPositionPropertiesGrid", hooks.showPositionPropertiesGrid);
}

} // namespace orbel
