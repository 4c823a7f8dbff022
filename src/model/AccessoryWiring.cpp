// The members of clsAccessory that the wiring drives: its on/off value, the liftout stroke
// and its list of response objects.
#include "model/IOConnections.h"
#include "model/IOLookups.h"
#include "model/ModelGlobals.h"
#include "model/clsAccessory.h"
#include "shell/ShellGlobals.h"

#include <algorithm>

namespace orbel {

namespace {
// Types that answer to their movement (LidStatus, liftout stroke), not to their value.
bool AnswersToMovement(const QString& typ) {
    static const QStringList types{QStringLiteral("Lid"), QStringLiteral("Internal Lid"),
                                   QStringLiteral("External Liftout"), QStringLiteral("Vertical Door before"),
                                   QStringLiteral("Vertical Door after")};
    return types.contains(typ);
}
} // namespace

std::vector<OutputBase*> clsAccessory::Outputs() const {
    std::vector<OutputBase*> out;
    for (OutputBase* o : OutputsInSearchOrder())
        if (o->IsConnectedTo(this)) out.push_back(o);
    return out;
}

// Outputs() gives a separate vector, filled before the first connection is removed, so the
// removals don't disturb the loop.
void clsAccessory::DisconnectFromIOs() {
    for (OutputBase* o : Outputs())
        o->RemoveConnectionTo(this);
    for (InputBase* i : InputsInSearchOrder())
        if (i->Object() == this) i->SetObject(nullptr);
}

// During simulation or logging the argument is ignored and the value is worked out from the
// connected outputs: one active output is enough, and a DisablingDevice output counts as active
// while its own value is off. With one such output off and nothing else connected, the result is
// true; with no outputs it is false.
void clsAccessory::SetValue(bool on) {
    bool v = on;
    if (gSimulation || gLoggerRunning) {
        v = false;
        for (OutputBase* o : Outputs())
            v = v || (o->Action == io::DisablingDevice ? !o->Value() : o->Value());
    }
    // An unchanged value ends here, so reports and responses follow changes only.
    if (v == value_) return;
    value_ = v;
    if ((gSimulation || gLoggerRunning) && ReportValues) gAccessorySwitched(*this);
    if (gSimulation && !AnswersToMovement(Typ()))
        for (clsResponseObject* ro : ResponseObjects())
            ro->SetActivateValue(v);
}

void clsAccessory::LiftoutIncrement(bool abort, int direction, bool removeBasket) {
    (void)abort, (void)direction, (void)removeBasket;
}

// Hands ownership to the caller and drops the emptied slot; an object not in this accessory's list
// gives nullptr.
std::unique_ptr<clsResponseObject> clsAccessory::TakeResponseObject(const clsResponseObject* ro) {
    auto it = std::find_if(ors_.begin(), ors_.end(), [ro](const auto& p) { return p.get() == ro; });
    if (it == ors_.end()) return nullptr;
    std::unique_ptr<clsResponseObject> taken = std::move(*it);
    ors_.erase(it);
    return taken;
}

} // namespace orbel
