/*
 * Keeps a bus's list of connected instruments and passes its port number on to the one shared
 * port. Connecting and disconnecting change the list and the instrument's Connected flag together.
 * Beyond the common record head, the text record carries just the port number, not the
 * connections.
 */
#include "model/objects/clsInstrumentsBus.h"

#include "model/objects/ModelHooks.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsInstrument.h"
#include "shell/Translate.h"

#include <memory>

namespace orbel {

static const ClassRegistration regInstrumentsBus{QStringLiteral("Instruments Bus"),
                                                 [] { return std::make_unique<clsInstrumentsBus>(); }};

clsInstrumentsBus::clsInstrumentsBus() : ModelObject(kClassName) {
    gInstrumentsBus = this;
    RegisterAllowedObjects(ClassName(), {});
}

clsInstrumentsBus::~clsInstrumentsBus() = default;

void clsInstrumentsBus::SetPortNumber(int port) {
    gInstrumentsPort.PortNumber = port;
    PortAssigned = true;
}

void clsInstrumentsBus::ConnectTo(ModelObject* instrument) {
    // Null and repeated instruments are skipped, so the polling order stays that of the first
    // connection.
    if (instrument && !Connections.Contains(instrument)) Connections.Add(instrument);
    if (auto* i = dynamic_cast<clsInstrument*>(instrument)) i->Connected = true;
}

void clsInstrumentsBus::RemoveConnectionTo(ModelObject* instrument) {
    Connections.RemoveAll(instrument);
    if (auto* i = dynamic_cast<clsInstrument*>(instrument)) i->Connected = false;
}

void clsInstrumentsBus::SetNode() {
    SetText(Translate(kClassName));
}

std::int32_t clsInstrumentsBus::BasketsCount() const {
    return Parent() ? Parent()->BasketsCount() : 0;
}

ModelObject* clsInstrumentsBus::CopyObject(ModelObject* target) {
    return CopyCommonSettings(target, false);
}

void clsInstrumentsBus::Remove() {
    // The hook runs while the bus is still whole; after RemoveNodeAndDestroy no member may be
    // touched.
    HookMarkObjectRemoved(this);
    Connections.Clear();
    Instruments.Clear();
    RemoveNodeAndDestroy();
}

QString clsInstrumentsBus::MakeData() {
    // A bus that never had a port set through it writes 0, even when another bus has set the
    // shared number.
    return MakeRecordHead(*this, kClassName, Typ()) +
           FieldWriter().Add(PortAssigned ? PortNumber() : 0).Text();
}

void clsInstrumentsBus::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this, [this](const QString& type) { StoreTyp(type); })) return;
    if (auto f = reader.Next()) {
        const int port = Whole32(*f);
        // 0 stands for no port, so it must not overwrite the number another bus gave the shared
        // port.
        if (port != 0) SetPortNumber(port);
    }
}

} // namespace orbel
