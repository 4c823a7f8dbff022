#pragma once
// clsBarCodeReader: stored class name "Bar Code Reader". A barcode reader on its own serial
// line at the loading station; a fixed reader is triggered through its activator accessory,
// a manual one has none.

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"
#include "model/objects/clsAccessory.h"

#include <utility>

namespace orbel {

class clsBarCodeReader : public ModelObject, public ActivatorOwner {
public:
    static inline const QString kClassName = QStringLiteral("Bar Code Reader");
    clsBarCodeReader();

    // The reader's accessory of type "Activator"; an activator's record sets it again when it
    // is read.
    clsAccessory* Activator() const { return activator_.get(); }
    void SetActivator(clsAccessory* activator) override { activator_ = activator; }
    bool Manual() const { return manual_; }
    // A manual reader shows "Barcode1.ico", a fixed one "Barcode2.ico".
    void SetManual(bool manual);
    // A fixed reader's activator, made as a child node of the reader when there is none (or
    // its node was removed); a manual reader's is the one held, if any.
    clsAccessory* EnsureActivator();
    // Removes the activator accessory when there is one (a manual reader needs none).
    void RemoveActivator();

    int PortNumber = 0;
    bool PortAssigned = false; // a port number was given in the project
    bool UseAssociations = false;
    QString Label;        // the last good reading after association
    int LabelCount = 0;   // baskets that took this label; 0 at each good reading
    QString AssSeparator; // one character: ends the physical basket number in an associated label
    // A reading made up in simulation, waiting to be read; taking it empties it.
    QString SimBuffer;
    QString TakeSimBuffer() { return std::exchange(SimBuffer, QString()); }
    bool Obligatory = false; // no longer used; reset when an old project is read
    std::int32_t ActivatedColor = 0;

    void SetTyp(const QString& value) override;
    void SetNode() override;
    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override;
    bool Fixed() const override { return ControlFixed(); }
    void SetFixed(bool fixed) override { SetControlFixed(fixed); }
    bool Stretch() const { return ControlStretch(); }
    void SetStretch(bool stretch) { SetControlStretch(stretch); }
    QString Image() const override { return image_; }
    void SetImage(const QString& name) override;
    void RemoveChildren() override { RemoveAllChildren(); }
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    // Keeps the stored port number: one above 0 is assigned.
    void SetStoredPort(int port);
    ObjectRef<clsAccessory> activator_;
    bool manual_ = false;
    QString image_;
};

} // namespace orbel
