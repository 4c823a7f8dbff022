#pragma once
// The bath of a tank: a liquid of one of the liquid types, drawn as a coloured band over
// the lower part of its position, counting the baskets that passed through it.

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelObject.h"

namespace orbel {

class clsLiquid : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Liquid");
    clsLiquid();

    bool FixedFlag = false; // kept, not stored; the liquid's own Move ignores it

    void SetTyp(const QString& value) override;
    void SetNode() override;
    double Operation() const override;
    void SetOperation(double hours) override { operation_ = hours; }
    std::int32_t BasketsCount() const override { return basketsCount_; }
    void SetBasketsCount(std::int32_t count) override { basketsCount_ = count; }
    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override { SetControlVisible(hidden_, visible); }
    QString Image() const override { return image_; }
    void SetImage(const QString& name) override;
    QString Caption() const override { return ControlCaption(); }
    void SetCaption(const QString& text) override { SetControlCaption(text); }
    std::int32_t Color() const override { return ControlColor(); }
    void SetColor(std::int32_t color) override { SetControlColor(color); }
    // Places the liquid on its position's graphic; the arguments are not used.
    void Move(float x, float y, float w, float h) override;
    void Zorder(int pos) override { ZorderControl(pos, ZorderSteps::LabelOnTop); }
    ModelObject* CopyObject(ModelObject* target) override;
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    QString image_;
    std::int32_t basketsCount_ = 0;
    double operation_ = 0;
    HiddenLabelStyles hidden_;
};

} // namespace orbel
