#pragma once
// clsInstallation: the installation root, stored class name "Installation". One per project,
// held in gInstallation from its construction until it is destroyed.

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

#include <QDateTime>
#include <vector>

namespace orbel {

class clsCleaningLine;
class clsPanel;
class clsMasterBasket;

class clsInstallation : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Installation");
    clsInstallation();
    ~clsInstallation() override;

    // Fields.
    QDateTime Started;        // hours of this run are counted from here
    std::int32_t Baskets = 0; // baskets loaded into the line (BasketsCount)
    bool Defined = false;     // position IDs are fixed

    clsCleaningLine* CleaningLine() const;
    clsPanel* Panel() const;
    // Instrument family drivers are subsystem 6's; this is where they are set up.
    void InitializeFamilies();

    void SetTyp(const QString& value) override;
    void SetNode() override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;
    QString PicturePath() const { return picturePath_; }
    void SetPicturePath(const QString& path);
    // Hours since Started.
    double CurrentOperation() const;
    double Operation() const override { return storedOperation_ + CurrentOperation(); }
    void SetOperation(double hours) override { storedOperation_ = hours; }
    std::int32_t BasketsCount() const override { return Baskets; }
    void SetBasketsCount(std::int32_t count) override { Baskets = count; }
    void RemoveChildren() override { RemoveAllChildren(); }
    QString MakeData() override;
    void ReadData(const QString& rest) override;

    // Renaming. node nullptr means the root.
    void RenameAllChildren(ModelObject* node, bool ask);
    void RenameAllInstruments(ModelObject* node);
    void RenameAllLiquids(ModelObject* node);
    void RenameAllMaintenances(ModelObject* node);

    // Master baskets (non-template direct children, in reverse tree order) and the template.
    std::vector<clsMasterBasket*> GetAllMasterBaskets() const;
    clsMasterBasket* GetDefaultMasterBasket() const;

    // The alarm timer's periodic checks of the instruments and the maintenance objects; the
    // instruments and the maintenances fill them. CheckAllInstruments appends each failed
    // check's text and CR LF to message and answers whether every check passed.
    virtual bool CheckAllInstruments(QString& message) {
        (void)message;
        return true;
    }
    virtual void CheckAllMaintenances();

private:
    void RenameWithParentText(ModelObject* node, const QString& className, bool translatedTyp);
    QString picturePath_;
    double storedOperation_ = 0;
};

} // namespace orbel
