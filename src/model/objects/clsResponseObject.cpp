/*
 * Turns an accessory's switching into a delayed change of one panel input. SetActivateValue stores
 * the final value and the start moment, RefreshResponseObjects compares the elapsed time with the
 * delay, and SetActivated(0) writes the input. The start moment doubles as the pending flag, and a
 * count shared by the responses lets the refresh return early.
 */
#include "model/objects/clsResponseObject.h"

#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "platform/ProfilingCounters.h"
#include "shell/Translate.h"

#include <cmath>

namespace orbel {

clsResponseObject::~clsResponseObject() {
    // A response destroyed while pending must leave the shared count, or the refresh would go on
    // walking the list for it.
    StoreActivated(0);
}

void clsResponseObject::StoreActivated(double t) {
    // Only a change between zero and non-zero counts, so activating a pending response again
    // restarts its delay without counting it twice.
    if ((activated_ != 0) != (t != 0)) pending_ += t != 0 ? 1 : -1;
    activated_ = t;
}

IOPanel* clsResponseObject::User() const {
    if (user_) return user_;
    return PanelOfInput(InputO.get(), false);
}

void clsResponseObject::SetActivateValue(bool v) {
    IOPanel* panel = User();
    if (!panel) return;
    if (!((v && OL) || (!v && OH))) return;
    StoreActivated(ResponseClockSeconds());
    // With Inverted and v true, final is false: SetOnActivation puts the input to true at once,
    // and completion puts it to false.
    const bool final = Inverted ? !v : v;
    activateValue_ = final ? -1 : 0;
    if (SetOnActivation) panel->SetInput(InputIndex, !final);
    if (Timer == 0) SetActivated(0);
}

void clsResponseObject::SetActivated(double t) {
    IOPanel* panel = User();
    // Without a panel the pending moment stays, so the next refresh tries again.
    if (!panel) return;
    StoreActivated(t);
    if (t != 0) return;
    panel->SetInput(InputIndex, activateValue_ != 0);
}

void clsResponseObject::Remove() {
    clsAccessory* parent = Parent.get();
    Parent.reset();
    InputO.reset();
    Output.reset();
    Robot.reset();
    user_ = nullptr;
    if (parent) parent->TakeResponseObject(this); // destroys this when the accessory owned it
}

QString clsResponseObject::LongString() const {
    const clsAccessory* parent = Parent.get();
    QString s = (parent ? parent->Text() : QString()) + QStringLiteral(" -> ") +
                Translate(QStringLiteral("Input")) + QLatin1Char(' ') + QString::number(InputIndex);
    if (OL) s += QStringLiteral(" OL");
    if (OH) s += QStringLiteral(" OH");
    if (SetOnActivation) s += QStringLiteral(" SOA");
    if (Inverted) s += QStringLiteral(" INV");
    if (Timer != 0)
        s += QStringLiteral(" (") + QString::number(std::llround(DelaySeconds())) + QLatin1Char(' ') +
             Translate(QStringLiteral("seconds")) + QLatin1Char(')');
    return s;
}

double ResponseClockSeconds() {
    return static_cast<std::int32_t>(timeGetTime()) / 1000.0;
}

void RefreshResponseObjects() {
    CpuTimeScope scope(CpuCounter::Responses);
    // Building the list of responses costs a lookup of each: none to complete, nothing to do.
    if (clsResponseObject::PendingCount() == 0) return;
    const double factor = gSimFactor > 0 ? gSimFactor : 1.0;
    for (clsResponseObject* ro : gResponseObjects.Objects()) {
        if (ro->Activated() == 0) continue;
        // With a factor of 0.5, 2.5 real seconds count as 5, so a 5 second delay completes just
        // before that.
        const double elapsed = (ResponseClockSeconds() - ro->Activated()) / factor;
        const double delay = ro->DelaySeconds();
        // The test for a zero delay comes first and keeps the division from running on it.
        if (delay <= 0 || elapsed / delay > 0.99) ro->SetActivated(0);
    }
}

ResponseObjectsClock::ResponseObjectsClock() {
    timer_.SetHandler(RefreshResponseObjects);
    timer_.SetInterval(kIntervalMs);
}

} // namespace orbel
