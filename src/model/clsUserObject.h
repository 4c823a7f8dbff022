#pragma once
// A free object the engineer adds to complete the picture of the machine or to group
// equipment: a symbol with a picture of his choice that can carry instruments,
// accessories, maintenance objects and further user objects.

#include "model/EquipmentGraphics.h"
#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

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
    bool Visible() const override { return control_ && control_->ImageVisible; }
    void SetVisible(bool visible) override;
    bool Fixed() const override { return control_ && control_->Fixed; }
    void SetFixed(bool fixed) override;
    QString Image() const override { return image_; }
    void SetImage(const QString& name) override;
    QString Caption() const override { return control_ ? control_->Caption : QString(); }
    void SetCaption(const QString& text) override;
    std::int32_t Color() const override { return control_ ? control_->BackColor : 0; }
    void SetColor(std::int32_t color) override;
    bool Stretch() const { return control_ && control_->Stretch; }
    void SetStretch(bool stretch);
    void Move(float x, float y, float w, float h) override;
    void Zorder(int pos) override;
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
