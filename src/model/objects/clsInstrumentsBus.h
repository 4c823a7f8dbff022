#pragma once
// The serial line on which the installation's instruments are polled. It hangs below the
// control panel; instruments are connected to it, not placed below it. Every bus shares
// the one instruments port.

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

namespace orbel {

// The instruments' port control (the first element of the serial ports' list), shared by
// every bus: the port number read last is the one it holds.
struct InstrumentsPort {
    int PortNumber = 0;
};
inline InstrumentsPort gInstrumentsPort;

class clsInstrumentsBus : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Instruments Bus");
    clsInstrumentsBus();
    ~clsInstrumentsBus() override;

    QString Name;      // kept; not stored
    QString FilesPath; // kept; not stored
    ObjectRef<ModelObject> User;
    bool PortAssigned = false; // the shared port's number was set through this bus
    int PortNumber() const { return gInstrumentsPort.PortNumber; }
    void SetPortNumber(int port);

    // The instruments polled on the bus, in connection order.
    ObjectRefList<ModelObject> Connections;
    // Kept empty by the bus; made on first use.
    ObjectRefList<ModelObject> Instruments;
    // Appends the instrument unless it is connected already; the instrument knows it is.
    virtual void ConnectTo(ModelObject* instrument);
    void RemoveConnectionTo(ModelObject* instrument);

    void SetNode() override;
    // The installation's hours; the control panel's basket count.
    std::int32_t BasketsCount() const override;
    ModelObject* CopyObject(ModelObject* target) override;
    void Remove() override;
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;
};

// The bus created last; polling starts on its port.
inline ObjectRef<clsInstrumentsBus> gInstrumentsBus;

} // namespace orbel
