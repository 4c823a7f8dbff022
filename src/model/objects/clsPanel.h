#pragma once
// clsPanel: the control panel below the installation root, stored class name "Control Panel".
// Owns the IO modules that extend the units' inputs and outputs and the instruments bus.

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

#include <memory>
#include <vector>

namespace orbel {

class clsIOModule;
class clsExtInput;
class clsExtOutput;

class clsPanel : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Control Panel");
    clsPanel();

    // How many IO modules the panel takes: (gMaxIOs - gUnitIOs) / 8 at construction.
    int IOModuleCapacity() const { return capacity_; }

    std::int32_t BasketsCount() const override; // the root's; setting is ignored
    std::int32_t Color() const override { return ControlColor(); }
    void SetColor(std::int32_t color) override { SetControlColor(color); }
    double Operation() const override;
    void SetOperation(double hours) override { storedOperation_ = hours; }

    // Adds an IO module that is already in the tree; refused with "Could not add more IO
    // modules" when the panel is full. False when refused.
    bool AddIOModule(clsIOModule* module);
    // Adds a new IO module, hung in as the panel's last child; nullptr when refused.
    clsIOModule* AddIOModule(std::unique_ptr<clsIOModule> module);
    // The IO modules at or below the panel in tree order, numbered by their id 1, 2, ...
    std::vector<clsIOModule*> IOmodules();
    // Panel-wide numbers above gUnitIOs map to IO module inputs and outputs, eight per module.
    clsExtInput* GetInput(int number);
    clsExtOutput* GetOutput(int number, clsIOModule** module = nullptr);

    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override;
    bool Fixed() const override { return ControlFixed(); }
    void SetFixed(bool fixed) override { SetControlFixed(fixed); }
    QString Caption() const override { return ControlCaption(); }
    void SetCaption(const QString& text) override { SetControlCaption(text); }
    QString Image() const override { return image_; }
    void SetImage(const QString& name) override;
    void SetTyp(const QString& value) override;
    void SetNode() override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;
    void Remove() override;
    void Move(float x, float y, float w, float h) override;
    ModelObject* CopyObject(ModelObject* target) override;
    void Zorder(int pos) override;
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    // Every node below the panel gets the translated base name of its node image.
    void RenameDescendants();

private:
    bool AddIOModule(clsIOModule* module, std::unique_ptr<clsIOModule>* owned);
    int capacity_ = 0;
    double storedOperation_ = 0;
    QString image_;
    std::vector<ObjectRef<clsIOModule>> ioModules_;
    HiddenLabelStyles hidden_;
};

} // namespace orbel
