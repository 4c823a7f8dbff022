/*
 * Carries signals between programming-unit or module I/O and the accessories of the model.
 * Connecting fills an output's list; a later SetValue passes each change through Drive, which
 * turns the Action text into lid, liftout or plain value changes, and then raises gOutputSwitched.
 * Inputs point the other way, at the one object they read, and each change of that object raises
 * gModelRevision so that kept lookups are renewed. Wiring an input to an output records the link
 * on both sides.
 */
#include "model/objects/IOConnections.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsExtInput.h"
#include "model/objects/clsInput.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <algorithm>

namespace orbel {

namespace {
const QString kBusyPicture = QStringLiteral("SqCyan_Yellow");
constexpr int kLidClosed = 0, kLidOpening = 1, kLidOpened = 2, kLidClosing = 3;

ModelObject* PositionOf(ModelObject* node) {
    return node ? FindParentOfClass(node, QStringLiteral("Position")) : nullptr;
}
} // namespace

// --- inputs ------------------------------------------------------------------------------

OutputBase* InputBase::ObjectOutput() const {
    // Null both for an input that reads nothing and for one that reads an installation object.
    return dynamic_cast<OutputBase*>(object_.get());
}

// The revision grows even when the same object is set again. With an object given, Action stays as
// it was, so the caller sets it separately.
void InputBase::SetObject(WeakTarget* object) {
    object_ = object;
    ++gModelRevision;
    if (!object) Action.clear();
}

void InputBase::ClearObject() {
    object_.reset();
    ++gModelRevision;
}

void InputBase::Remove() {
    object_.reset();
    ++gModelRevision;
    Action.clear();
}

IOPanel* PanelOfInput(const InputBase* input, bool firstEmulated) {
    if (!input) return nullptr;
    const clsProgrammer* unit = nullptr;
    // A unit input finds its own unit and ignores firstEmulated; the flag only decides for other
    // inputs, which know no unit here.
    if (auto* own = dynamic_cast<const clsInput*>(input)) {
        unit = own->Parent();
    } else if (firstEmulated) {
        const auto emulated = gEmulators.Objects();
        unit = emulated.empty() ? nullptr : emulated.front();
    } else {
        const auto robots = gRobots.Objects();
        unit = robots.empty() ? nullptr : robots.front()->Programmer();
    }
    return unit ? unit->IOs : nullptr;
}

// --- outputs -----------------------------------------------------------------------------

std::vector<clsAccessory*> OutputBase::ConnectedAccessories() const {
    std::vector<clsAccessory*> out;
    for (WeakTarget* t : connections_.Objects())
        if (auto* a = dynamic_cast<clsAccessory*>(t)) out.push_back(a);
    return out;
}

void OutputBase::SetValue(bool v) {
    // An unchanged value returns before the timer fields are touched, so a running pulse goes on.
    // A real change clears both, so a pulse's Interval and start time have to be set after the
    // switch.
    if (v == value_) return;
    timerStarted_ = 0;
    Interval = 0;
    value_ = v;
    // The new value is stored before the accessories are driven, and listeners are told last, when
    // the accessories have already reacted.
    for (clsAccessory* a : ConnectedAccessories())
        Drive(a, v);
    gOutputSwitched(*this);
}

namespace {
// The responses of a liftout that answer on a "Cycle Ended" input, while units are emulated.
std::vector<clsResponseObject*> CycleEndedResponses(clsAccessory* a) {
    std::vector<clsResponseObject*> out;
    // Outside simulation, or with no emulated unit, the list is empty, so the strokes in Drive
    // only step the liftout.
    if (!gSimulation || gEmulators.Count() == 0) return out;
    for (clsResponseObject* ro : a->ResponseObjects())
        if (InputBase* in = ro->InputO.get(); in && in->Action == io::CycleEnded) out.push_back(ro);
    return out;
}
} // namespace

void OutputBase::Drive(clsAccessory* a, bool on) {
    if (Action == io::Opening || Action == io::Closing) {
        if (on) {
            const bool opening = Action == io::Opening;
            const int moving = opening ? kLidOpening : kLidClosing;
            const int done = opening ? kLidOpened : kLidClosed;
            // A lid already at its end passes through the movement once more.
            const bool atEnd = a->LidStatus() == done;
            // An opened lid told to open goes 2, 1, 2; a closed one goes from 0 to 1 and is left
            // moving, as nothing here completes the movement.
            a->SetLidStatus(moving);
            if (atEnd) a->SetLidStatus(done);
        }
        a->SetNodeImage(kBusyPicture);
    } else if (Action == io::Downstroke) {
        if (on) {
            // The cycle-ended inputs are switched off before the liftout is stepped down.
            for (clsResponseObject* ro : CycleEndedResponses(a))
                if (IOPanel* panel = PanelOfInput(ro->InputO.get(), true))
                    panel->SetInput(ro->InputIndex, false);
            a->LiftoutIncrement(false, 1, false);
        }
        a->SetNodeImage(kBusyPicture);
    } else if (Action == io::Upstroke) {
        if (on) {
            for (clsResponseObject* ro : CycleEndedResponses(a)) {
                IOPanel* panel = PanelOfInput(ro->InputO.get(), true);
                // Only a response whose input is still off is activated; one already on is left
                // alone.
                if (panel && !panel->Input(ro->InputIndex)) ro->SetActivateValue(true);
            }
            a->LiftoutIncrement(false, -1, false);
        }
        a->SetNodeImage(kBusyPicture);
    } else if (Action == io::DisablingDevice) {
        a->SetValue(!on);
    } else {
        // Any other action text, an empty one included, passes the value on unchanged.
        a->SetValue(on);
    }
}

void OutputBase::SetTimerStarted(double t) {
    timerStarted_ = t;
    // A nonzero time is only recorded. Zero always causes a switch, because SetValue receives the
    // opposite of the current value and cannot return early.
    if (t == 0) {
        SetValue(!value_);
        Interval = 0;
    }
}

bool OutputBase::ConnectTo(clsAccessory* o, bool warn) {
    if (!o || connections_.Contains(o)) return false;
    connections_.Add(o);
    // The count includes wired inputs, but the position check below looks at accessories only.
    if (gLoadingInstallation || connections_.Count() == 1 || !warn) return true;

    ModelObject* position = nullptr;
    // The null position is filled in with that of the first connected accessory and then named in
    // the text. With accessories at A, B and B, position becomes A and both at B are listed.
    const auto others = OutputAccessoriesAtOtherPositions(this, position, {}, nullptr, true);
    if (others.empty()) return true;

    auto tr = [this](const QString& s) { return TranslatesMessages() ? Translate(s) : s; };
    QString text =
        tr(QStringLiteral("The following accessories do not belong to the same parent as the first "
                          "connected accessory")) +
        QLatin1Char(' ') + (position ? position->Text() : QString()) + QLatin1Char(':');
    bool first = true;
    for (ModelObject* n : others) {
        text += first ? QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n");
        text += n->Text();
        first = false;
    }
    const QString title = tr(QStringLiteral("Connecting Output")) + QLatin1Char(' ') +
                          QString::number(Index) + QLatin1Char(' ') + tr(QStringLiteral("to")) +
                          QLatin1Char(' ') + o->Text();
    // The message only informs: the accessory is already connected and stays so.
    MsgBox(text, MsgButtons::OK, MsgIcon::Information, title);
    return true;
}

void OutputBase::RemoveConnectionTo(const WeakTarget* object) {
    connections_.RemoveAll(object);
    // Wired inputs count as well, so Action survives the last accessory while an input remains.
    if (connections_.Count() == 0) Action.clear();
}

void OutputBase::ConnectInput(InputBase* input) {
    if (!input || connections_.Contains(input)) return;
    connections_.Add(input);
    // Both sides must be recorded, since the output finds the input in its list and the input
    // finds the output through its object. Both actions are overwritten, even if accessories were
    // connected under another one.
    input->SetObject(this);
    Action = io::InputConnection;
    input->Action = io::OutputConnection;
}

void OutputBase::SwitchOffAndDisconnectAll() {
    for (WeakTarget* t : connections_.Objects()) {
        // Accessories get false directly, not through Drive, so the output's action plays no part;
        // its value and Action stay unchanged.
        if (auto* a = dynamic_cast<clsAccessory*>(t)) a->SetValue(false);
        connections_.RemoveAll(t);
    }
}

std::vector<ModelObject*> OutputAccessoriesAtOtherPositions(const OutputBase* output, ModelObject*& position,
                                                            const QString& type,
                                                            std::vector<ModelObject*>* positions,
                                                            bool anyType) {
    std::vector<ModelObject*> nodes;
    if (!output) return nodes;
    const auto accessories = output->ConnectedAccessories();
    if (accessories.empty()) return nodes;
    // The reference comes from the first accessory whatever its type, before the type filter
    // applies. Without a position there the result is empty.
    if (!position) position = PositionOf(accessories.front());
    std::vector<ModelObject*> met;
    if (position) {
        for (clsAccessory* a : accessories) {
            if (!anyType && a->Typ() != type) continue;
            ModelObject* p = PositionOf(a);
            // An accessory outside any position is neither reported nor counted as met.
            if (!p) continue;
            if (p != position) nodes.push_back(a);
            // The reference position itself is among those met when an accessory there passes the
            // filter.
            if (std::find(met.begin(), met.end(), p) == met.end()) met.push_back(p);
        }
    }
    if (positions) *positions = met;
    return nodes;
}

} // namespace orbel
