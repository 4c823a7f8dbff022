/*
 * Changes the generator's options and reports the changes through NotifyGeneratorOptionsChanged,
 * so that the menus can follow. Some changes reach into the model: switching off several baskets
 * per position may reset positions, the trolley width marks the robots and asks for a new layout,
 * and a programmer version sets the unit sizes.
 */
#include "model/installation/GeneratorOptions.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ProgrammerVersionChoice.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "model/wiring/DefaultWiring.h"
#include "platform/Prompter.h"
#include "shell/MessageHelpers.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>

namespace orbel {

void NotifyGeneratorOptionsChanged() {
    if (gGeneratorOptionsChanged) gGeneratorOptionsChanged();
}

void ClearGeneratorOptions() {
    gCheckUSandIR = 0;
    gCloseLids = false;
    gCreateBasketAuthorization = false;
    gIncludeBasketAuthorization = 0;
    gParticularPositions.clear();
    gDefaultCellAssociations.clear();
    NotifyGeneratorOptionsChanged();
}

namespace {
const QString kAcceptCaption = QStringLiteral("Accept More than one Basket");

// Flips the option first and asks afterwards. A refusal calls the function again with undoing set,
// which flips the option back, notifies a second time and returns before any question, so the
// recursion goes one level deep.
void ToggleAccept(int defaultButton, bool undoing) {
    gAcceptMoreThanOneBasket = !gAcceptMoreThanOneBasket;
    NotifyGeneratorOptionsChanged();
    // Questions belong to the user's own toggle: a project being read keeps its option.
    if (gValidationRunning || gLoadingInstallation || undoing) return;
    const QString caption = Translate(kAcceptCaption);
    if (gAcceptMoreThanOneBasket) {
        const QString text =
            Translate(
                QStringLiteral("Disabling this option requires manual editing of the automatic program!")) +
            QStringLiteral("\r\n") +
            Translate(QStringLiteral("It permits to place more than one basket in a position.")) +
            QStringLiteral("\r\n") +
            Translate(QStringLiteral("The robot will take all baskets from the position and put them down in "
                                     "the destination position.")) +
            QStringLiteral("\r\n\r\n") +
            Translate(QStringLiteral("Are you sure you want to disable the option?"));
        const int answer = MsgBoxOnce(text, caption, MsgButtons::YesNo, MsgIcon::Question);
        if (answer == static_cast<int>(MsgResult::No)) ToggleAccept(defaultButton, true);
        return;
    }
    std::vector<clsPosition*> many;
    // Ovens are left out and keep their capacity. The positions are collected before the question,
    // so that nobody is asked when there is nothing to reset.
    for (clsPosition* p : gLinePositions.Objects())
        if (p->Typ() != QStringLiteral("Oven") && p->MaxBaskets() > 1) many.push_back(p);
    if (many.empty()) return;
    const MsgResult answer = MsgBox(
        Translate(QStringLiteral("This will reset your settings for maximum baskets in positions to one "
                                 "basket!")) +
            QStringLiteral("\r\n") + caption,
        MsgButtons::OKCancel, MsgIcon::Information, QString(), 2);
    if (answer == MsgResult::OK) {
        // Reached only after consent; on refusal the capacities have not been touched, so flipping
        // the option back restores everything.
        for (clsPosition* p : many)
            p->SetMaxBaskets(1);
    } else {
        ToggleAccept(defaultButton, true);
    }
}
} // namespace

void ToggleAcceptMoreThanOneBasket(int defaultButton) {
    ToggleAccept(defaultButton, false);
}

void SetRobotsWidth(int index) {
    // An index outside 0 to 2 is ignored without a notification.
    if (index < 0 || index > 2) return;
    if (index != gRobotsWidth) {
        gRobotsWidth = index;
        for (clsRobot* r : gRobots.Objects())
            r->Wide = true;
        if (gMoveRobotsAndAccessories) gMoveRobotsAndAccessories();
    }
    // Also runs when the width stays the same, so that a menu can refresh its check mark; the
    // layout hook is called only for a real change.
    NotifyGeneratorOptionsChanged();
}

void SelectProgrammerVersion(const QString& fileName) {
    ChooseProgrammerVersion(fileName);
    gProgrammerVersionChosen();
    gUnitIOs = 16;
    gMaxCells = 64;
    // The flags follow the number of robots at this moment: one robot gives 0, two give 48, and so
    // does a project with no robot yet. A robot added later does not change them here.
    gConfigFlags = gRobots.Count() == 1 ? 0 : 48;
    NotifyGeneratorOptionsChanged();
}

QStringList ProgrammerVersionNames() {
    QStringList names;
    for (const QString& path : gProgrammerVersionFiles)
        names << QFileInfo(path).fileName();
    return names;
}

} // namespace orbel
