#pragma once
// clsBarCodeReader: stored class name "Bar Code Reader". A barcode reader on its own serial
// line at the loading station; a fixed reader is triggered through its activator accessory,
// a manual one has none.

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"
#include "model/clsAccessory.h"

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
    // Removes the activator accessory when there is one (a manual reader needs none).
    void RemoveActivator();

    int PortNumber = 0;
    bool PortAssigned = false; // a port number was given in the project
    bool UseAssociations = false;
    QString Label; // the last label read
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
    // Reads the port number: one above 0 is assigned.
    void ReadPort(int port);
    ObjectRef<clsAccessory> activator_;
    bool manual_ = false;
    QString image_;
};

} // namespace orbel
