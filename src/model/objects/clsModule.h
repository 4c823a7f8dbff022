#pragma once
// clsModule: a machine section of the cleaning line, stored class name "Module". Type
// "Module" (an ordinary section) or "Carello" (a loading or unloading carriage).

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

namespace orbel {

class clsAccessory;

class clsModule : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Module");
    clsModule();

    std::int32_t Baskets = 0;               // baskets that entered the module
    ObjectRefList<clsAccessory> Agitations; // filled by the default wiring
    bool CommonAgitation = false;
    int CarrelloBasketsCounter = 0;

    std::int32_t BasketsCount() const override { return Baskets; }
    void SetBasketsCount(std::int32_t count) override { Baskets = count; }
    double Operation() const override; // the root's
    void SetTyp(const QString& value) override;
    void SetNode() override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;
    void RemoveChildren() override { RemoveAllChildren(); }
    void Remove() override;
    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override;
    ModelObject* CopyObject(ModelObject* target) override;
    void Move(float x, float y, float w, float h) override;
    bool Fixed() const override { return ControlFixed(); }
    void SetFixed(bool fixed) override { SetControlFixed(fixed); }
    std::int32_t Color() const override { return ControlColor(); }
    void SetColor(std::int32_t color) override { SetControlColor(color); }
    void Zorder(int pos) override;
    QString MakeData() override;
    void ReadData(const QString& rest) override;

    // Accessories of type typ directly below: «Pump 1, Module A», or «Door, Module A» when alone.
    void RenameAccessories(const QString& typ);
    // RenameAccessories for every accessory type except "User Accessory" and "User Object".
    void RenameAllAccessories();
    // Lays out the accessories of the positions directly below.
    void MoveAccessories();

private:
    HiddenLabelStyles hidden_;
};

// Moves an instrument's display to its new left and top (the instrument display is the
// instruments subsystem's; by default it moves the instrument's control); a fixed
// instrument stays.
void MoveInstrumentControl(ModelObject* instrument, float left, float top);

} // namespace orbel
