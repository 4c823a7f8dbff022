/*
 * Ties the sequence and master baskets windows to the rest of the program through replaceable
 * functions. AttachSequenceWindows installs the handlers and the two menu commands;
 * OpenPositionProperties and EditTreeDescription call whatever is installed. The caller's
 * follow-up work travels as done, so it runs after the window closes or, with no handler, at once.
 * When the main window is destroyed the handlers are emptied, and these defaults apply again.
 */
#include "generator/windows/SequenceWindows.h"

#include "editors/TreeEditing.h"
#include "editors/windows/frmPositionProperties.h"
#include "generator/LineSequenceCheck.h"
#include "generator/windows/SequenceWindowOpenings.h"
#include "generator/windows/frmMasterBaskets.h"
#include "generator/windows/frmSequence.h"
#include "model/objects/clsMasterBasket.h"
#include "shell/HookStatus.h"
#include "shell/windows/MainWindowHost.h"

namespace orbel {

// A static inside the function is built on first use, so callers need not care about the order in
// which globals are initialised.
SequenceWindowOpenings& gSequenceWindowOpenings() {
    static SequenceWindowOpenings openings;
    return openings;
}

void OpenPositionProperties(QWidget* owner, std::function<void()> done) {
    const auto& open = gSequenceWindowOpenings().openPositionProperties;
    // A handler takes over done and must run it itself. Callers can therefore put everything that
    // has to follow into done, whether or not a window opens.
    if (open)
        open(owner, std::move(done));
    else if (done)
        done();
}

void EditTreeDescription(ModelObject* node, std::function<void()> done) {
    const auto& edit = gSequenceWindowOpenings().editTreeDescription;
    if (edit)
        edit(node, std::move(done));
    else if (done)
        done();
}

void ListSequenceHooks(HookList& list) {
    list.Add("MasterBaskets.checkLineSequence", gMasterBasketHooks().checkLineSequence);
    list.Add("MasterBaskets.showSequenceWindow", gMasterBasketHooks().showSequenceWindow);
    list.Add("SequenceWindows.openPositionProperties", gSequenceWindowOpenings().openPositionProperties);
    list.Add("SequenceWindows.editTreeDescription", gSequenceWindowOpenings().editTreeDescription);
}

void AttachSequenceWindows(MainWindowHost& main) {
    MasterBasketHooks& hooks = gMasterBasketHooks();
    // The hook passes a fourth argument, which this check does not use.
    hooks.checkLineSequence = [](const QString& sequence, const QString& pseudo, clsMasterBasket* mb, int) {
        return eCheckLineSequence(sequence, pseudo, mb);
    };
    hooks.showSequenceWindow = [](clsMasterBasket* mb) { ShowSequenceWindow(mb, false); };
    // From the installation tree (a double-click, the basket's Edit item): modeless, so that
    // clicks on the tree and on the graphic add positions while it is open.
    gTreeEditingHooks().openSequence = [](clsMasterBasket* mb) { ShowSequenceWindow(mb, false); };
    // The basket position properties grid runs modal and returns when it closes.
    gSequenceWindowOpenings().openPositionProperties = [](QWidget* owner, std::function<void()> done) {
        ShowPositionProperties(owner);
        // Runs after the modal call has returned. The test is needed because calling an empty
        // std::function throws.
        if (done) done();
    };
    // The tree's description entry, modal, on the node the caller selected.
    gSequenceWindowOpenings().editTreeDescription = [](ModelObject* node, std::function<void()> done) {
        mnuDesc_Click(node);
        if (done) done();
    };
    MainWindowHost* w = &main;
    main.SetCommand(QStringLiteral("mnuMaster"), [w] { mnuMaster_Click(*w); });
    main.SetCommand(QStringLiteral("mnuMasterBaskets"), [w] { mnuMasterBaskets_Click(*w); });
    // The handlers live in globals that outlast the window, so they are taken out here. Assigning
    // {} empties both openings together.
    QObject::connect(w, &QObject::destroyed, [] {
        gMasterBasketHooks().checkLineSequence = nullptr;
        gMasterBasketHooks().showSequenceWindow = nullptr;
        gTreeEditingHooks().openSequence = nullptr;
        gSequenceWindowOpenings() = {};
    });
}

} // namespace orbel
