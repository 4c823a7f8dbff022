#pragma once
// clsCleaningLine: the line below the installation root, stored class name "Cleaning Line";
// held in gCleaningLine. It has no graphic control.

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

namespace orbel {

class clsPosition;

class clsCleaningLine : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Cleaning Line");
    clsCleaningLine();
    ~clsCleaningLine() override;

    // Baskets held by the line itself (subsystem 7 fills it).
    ObjectRefList<WeakTarget> Baskets;

    // Character position (from 1) of the two-character basket code in a barcode label; 0 none.
    int BasketCodePosition() const { return basketCodePosition_; }
    void SetBasketCodePosition(int value) { basketCodePosition_ = value; }

    std::int32_t BasketsCount() const override; // the root's
    void RemoveChildren() override { RemoveAllChildren(); }
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

    // «Module A», «Module B» ... in tree order; each module renames its accessories.
    void RenameAllModules();
    // Sets every line position's Enumerator and, with rename, its node text (see the .cpp).
    void RenameAllPositions(clsPosition* start, bool includeFollowing, bool rename);

private:
    int basketCodePosition_ = 0;
};

} // namespace orbel
