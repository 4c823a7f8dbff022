#pragma once
// A piece of the line that is no basket position (a gap, a passage, a stretch of frame),
// drawn as a box of its own among the positions.

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

namespace orbel {

class clsSpacer : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Spacer");
    clsSpacer();

    int MaxBaskets = 1; // kept in memory, not stored
    ObjectRefList<WeakTarget> Baskets;
    void RemoveBasket(const WeakTarget* basket) { Baskets.RemoveAll(basket); }

    void SetNode() override;
    void SetOperation(double hours) override { operation_ = hours; } // written only
    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override { SetControlVisible(hidden_, visible); }
    bool Fixed() const override { return ControlFixed(); }
    void SetFixed(bool fixed) override { SetControlFixed(fixed); }
    QString Image() const override { return image_; }
    void SetImage(const QString& name) override;
    QString Caption() const override { return ControlCaption(); }
    void SetCaption(const QString& text) override { SetControlCaption(text); }
    std::int32_t Color() const override { return ControlColor(); }
    void SetColor(std::int32_t color) override { SetControlColor(color); }
    void Move(float x, float y, float w, float h) override;
    void Zorder(int pos) override;
    ModelObject* CopyObject(ModelObject* target) override;
    void RemoveChildren() override { RemoveAllChildren(); }
    void Remove() override;
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    QString image_;
    double operation_ = 0;
    HiddenLabelStyles hidden_;
};

} // namespace orbel
