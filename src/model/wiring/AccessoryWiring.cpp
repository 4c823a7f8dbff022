// The members of clsAccessory that the wiring drives: its on/off value, the liftout stroke
// and its list of response objects.
#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/queries/IOLookups.h"
#include "shell/ShellGlobals.h"

#include <algorithm>

namespace orbel {

namespace {
// Types that answer to their movement (LidStatus, liftout stroke), not to their value.
bool AnswersToMovement(const QString& typ) {
    // Built once, at the first call. The texts must match a type to the letter; SetLidStatus
    // ignores accessories of other types.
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

// Outputs() hands back a list of its own, so connections can be taken off while walking it. An
// output may drive several accessories and loses just this one; an input has a single object and
// is left with null.
void clsAccessory::DisconnectFromIOs() {
    for (OutputBase* o : Outputs())
        o->RemoveConnectionTo(this);
    for (InputBase* i : InputsInSearchOrder())
        if (i->Object() == this) i->SetObject(nullptr);
}

// While the simulation or the logger runs, the argument can switch on but not off by itself: it is
// ORed with the state of each connected output, so SetValue(false) leaves a lamp on as long as one
// output still drives it. Otherwise the argument alone decides.
void clsAccessory::SetValue(bool on) {
    const bool running = gSimulation || gLoggerRunning;
    bool v = on;
    if (running)
        for (OutputBase* o : Outputs())
            v = v || (o->Action == io::DisablingDevice ? !o->Value() : o->Value());
    if (running) SetNodeImage(v ? QStringLiteral("SqCyan_Green") : QStringLiteral("SqCyan_Red"));
    // Drawing, reporting and responses follow a change only; the node image above is set on every
    // running call.
    if (v != value_) {
        value_ = v;
        // The look of the value: a lamp's fill, or the label filled and bordered while on.
        if (lamp_) {
            lamp_->FillColor = v ? ActivatedColor : color_;
        } else if (GraphicControl* c = Control()) {
            c->BackStyle = v ? 1 : backstyle_;
            c->BackColor = v ? ActivatedColor : color_;
            c->BorderStyle = v ? 1 : borderstyle_;
        }
        GraphicChanged();
        if (running && ReportValues) gAccessorySwitched(*this);
        if (gSimulation && !AnswersToMovement(Typ()))
            for (clsResponseObject* ro : ResponseObjects())
                ro->SetActivateValue(v);
    }
    // Stands outside the change test, so each running call reaches the agitation hook with the
    // value now stored.
    if (running && Typ() == QLatin1String("Agitation")) Agitate(!value_);
}

AccessoryMotionHooks& gAccessoryMotionHooks() {
    static AccessoryMotionHooks hooks;
    return hooks;
}

void clsAccessory::LiftoutIncrement(bool abort, int direction, bool removeBasket) {
    if (const auto& step = gAccessoryMotionHooks().liftoutIncrement)
        step(*this, abort, direction, removeBasket);
}

void clsAccessory::LidIncrement() {
    if (const auto& step = gAccessoryMotionHooks().lidIncrement) step(*this);
}

void clsAccessory::Agitate(bool stopped) {
    if (const auto& step = gAccessoryMotionHooks().agitate) step(*this, stopped);
}

// States run from 0 to 3 and a higher one wraps to 0, so 3 + 1 = 4 becomes 0. In state 1 the lid
// moves towards opened, in state 3 towards closed; both are drawn yellow, 0 red and 2 green.
void clsAccessory::SetLidStatus(int state) {
    if (!AnswersToMovement(Typ())) return;
    lidStatus_ = state > 3 ? 0 : state;
    if (GraphicControl* c = Control()) {
        static constexpr std::int32_t kRed = 255, kGreen = 256 * 255, kYellow = 255 + 256 * 255;
        c->BackColor = lidStatus_ == 0 ? kRed : lidStatus_ == 2 ? kGreen : kYellow;
        GraphicChanged();
    }
    // A liftout takes the state and its colour, but neither the responses of a lid nor a lid step.
    if (Typ() == QLatin1String("External Liftout")) return;
    if (gSimulation && (lidStatus_ == 1 || lidStatus_ == 3)) {
        for (clsResponseObject* ro : ResponseObjects()) {
            InputBase* in = ro->InputO.get();
            if (!in) continue;
            const bool opened = in->Action == io::Opened;
            if (!opened && in->Action != io::Closed) continue;
            // State 1 activates the response of an Opened input and deactivates that of a Closed
            // one; state 3 does the reverse.
            ro->SetActivateValue(opened ? lidStatus_ == 1 : lidStatus_ == 3);
            // The sensor of the end the lid leaves goes off at once.
            const bool leaving = opened ? lidStatus_ == 3 : lidStatus_ == 1;
            if (leaving)
                if (IOPanel* panel = ro->User()) panel->SetInput(ro->InputIndex, false);
        }
    }
    LidIncrement();
}

void clsAccessory::SetAlarmState(bool on) {
    alarmState_ = on;
}

// Ownership passes to the caller, so the object is destroyed if the result is dropped. An object
// that is not in this accessory's list gives null and leaves the list as it was.
std::unique_ptr<clsResponseObject> clsAccessory::TakeResponseObject(const clsResponseObject* ro) {
    auto it = std::find_if(ors_.begin(), ors_.end(), [ro](const auto& p) { return p.get() == ro; });
    if (it == ors_.end()) return nullptr;
    std::unique_ptr<clsResponseObject> taken = std::move(*it);
    ors_.erase(it);
    return taken;
}

} // namespace orbel
