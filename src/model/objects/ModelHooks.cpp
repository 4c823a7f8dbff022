/*
 * Forwards the model's requests to whichever functions the owners have put into one shared set of
 * hooks. Each wrapper tests its field at call time, so hooks may be installed or replaced between
 * calls, and an empty one falls back to doing nothing, false, a fixed caption or the built-in
 * number prompt.
 */
#include "model/objects/ModelHooks.h"

#include "shell/NumericInput.h"

namespace orbel {

// Built on the first call, so it is usable even from other files' static initialisers.
ModelHooks& gModelHooks() {
    static ModelHooks hooks;
    return hooks;
}

void HookMarkObjectRemoved(ModelObject* object) {
    if (gModelHooks().markObjectRemoved) gModelHooks().markObjectRemoved(object);
}
void HookRedrawMain() {
    if (gModelHooks().redrawMain) gModelHooks().redrawMain();
}
void HookUpdateValueMenus() {
    if (gModelHooks().updateValueMenus) gModelHooks().updateValueMenus();
}
bool HookShowPositionIds() {
    return gModelHooks().showPositionIds ? gModelHooks().showPositionIds() : false;
}
void HookSetShowPositionIds(bool on) {
    if (gModelHooks().setShowPositionIds) gModelHooks().setShowPositionIds(on);
}
bool HookRenameAfterChanges() {
    return gModelHooks().renameAfterChanges ? gModelHooks().renameAfterChanges() : false;
}
QString HookRenameAllCaption() {
    return gModelHooks().renameAllCaption ? gModelHooks().renameAllCaption()
                                          : QStringLiteral("Rename all Objects");
}
// A nested instance reads false here because the outer one has already switched the IDs off, so
// its destructor restores nothing.
PositionIdsOff::PositionIdsOff() : wasOn_(HookShowPositionIds()) {
    if (wasOn_) HookSetShowPositionIds(false);
}
PositionIdsOff::~PositionIdsOff() {
    if (wasOn_) HookSetShowPositionIds(true);
}

void HookSetBusy(bool busy) {
    if (gModelHooks().setBusy) gModelHooks().setBusy(busy);
}

std::optional<double> HookInputNumericValue(const QString& title, const QString& text, double min, double max,
                                            double proposed, double step, bool refuseFraction) {
    if (gModelHooks().inputNumericValue)
        return gModelHooks().inputNumericValue(title, text, min, max, proposed, step);
    const int v =
        InputNumericValue(title, static_cast<int>(min), static_cast<int>(max), static_cast<int>(proposed),
                          text, static_cast<int>(step), nullptr, false, refuseFraction);
    // An answer below min counts as no entry: with min 1, 0 gives nullopt while 1 is returned.
    if (v < min) return std::nullopt;
    return v;
}

} // namespace orbel
