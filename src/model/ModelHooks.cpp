/*
 * Passes the model's requests on to whichever functions are set in one shared ModelHooks object.
 * An unset hook does nothing or gives a fixed answer, so callers need no test of their own.
 * Numeric input goes further and falls back on a plain text prompt.
 */
#include "model/ModelHooks.h"

#include "platform/Prompter.h"

#include <cmath>

namespace orbel {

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
void HookSetBusy(bool busy) {
    if (gModelHooks().setBusy) gModelHooks().setBusy(busy);
}

std::optional<double> HookInputNumericValue(const QString& title, const QString& text, double min, double max,
                                            double proposed, double step) {
    if (gModelHooks().inputNumericValue)
        return gModelHooks().inputNumericValue(title, text, min, max, proposed, step);
    // Without a hook, a cancelled, blank or unreadable answer gives an empty result.
    auto answer = InputBoxEx(text, title, QString::number(proposed));
    if (!answer || answer->trimmed().isEmpty()) return std::nullopt;
    QString t = answer->trimmed();
    t.replace(',', '.');
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    // Rounds to the nearest step counted from min: with min 1 and step 0.5, "2,3" becomes 1 +
    // round(2.6) * 0.5 = 2.5. The limits follow because rounding can pass max.
    if (step > 0) v = min + std::round((v - min) / step) * step;
    if (v < min) v = min;
    if (v > max) v = max;
    return v;
}

} // namespace orbel
