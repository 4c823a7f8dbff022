#pragma once
// An optical basket code reader: one to six optical sensors that read a basket's code,
// hung below a position or a module. Its type says how many sensors it has and chooses
// its picture.

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

namespace orbel {

class clsBasketCodeReader : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Optical Basket Code Reader");
    clsBasketCodeReader();

    // The picture of a type: "Optical Basket code Reader x " + its number of sensors + ".ico".
    static QString PictureOfType(const QString& type);
    // The sensors a type names ("3 sensors"): 0 to 6. Its code is read in binary, so n sensors
    // tell the codes 1 to 2^n - 1.
    static int SensorsOfType(const QString& type);

    void SetTyp(const QString& value) override;
    void SetNode() override;
    std::int32_t BasketsCount() const override { return basketsCount_; }
    void SetBasketsCount(std::int32_t count) override { basketsCount_ = count; }
    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override;
    bool Fixed() const override { return ControlFixed(); }
    void SetFixed(bool fixed) override { SetControlFixed(fixed); }
    QString Image() const override { return mImage_; }
    void SetImage(const QString& name) override;
    bool Stretch() const { return ControlStretch(); }
    void SetStretch(bool stretch) { SetControlStretch(stretch); }
    void Move(float x, float y, float w, float h) override;
    void Zorder(int pos) override;
    void RemoveChildren() override { RemoveAllChildren(); }
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    void PlacePicture();

    QString mImage_;
    std::int32_t basketsCount_ = 0;
};

} // namespace orbel
