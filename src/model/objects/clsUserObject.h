#pragma once
// A free object the engineer adds to complete the picture of the machine or to group
// equipment: a symbol with a picture of his choice that can carry instruments,
// accessories, maintenance objects and further user objects.

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

namespace orbel {

class clsUserObject : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("User Object");
    // The class name and type its text record carries (older projects' name).
    static inline const QString kRecordName = QStringLiteral("Not Connectable");
    clsUserObject();

    void SetTyp(const QString& value) override;
    void SetNode() override;
    double Operation() const override;
    void SetOperation(double hours) override { operation_ = hours; }
    std::int32_t BasketsCount() const override { return basketsCount_; }
    void SetBasketsCount(std::int32_t count) override { basketsCount_ = count; }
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
    bool Stretch() const { return ControlStretch(); }
    void SetStretch(bool stretch) { SetControlStretch(stretch); }
    void Move(float x, float y, float w, float h) override;
    void Zorder(int pos) override { ZorderControl(pos, ZorderSteps::LabelOnTop); }
    ModelObject* CopyObject(ModelObject* target) override;
    void RemoveChildren() override { RemoveAllChildren(); }
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

    // Older names of the type that stand for "User Object".
    static QString MapOldType(const QString& type);

private:
    QString image_;
    std::int32_t basketsCount_ = 0;
    double operation_ = 0;
    HiddenLabelStyles hidden_;
};

} // namespace orbel
