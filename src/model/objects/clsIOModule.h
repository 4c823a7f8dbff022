#pragma once
// clsIOModule: stored class name "IO Module". Eight inputs and eight outputs that follow the
// programming units' own in the numbering, shared by all robots. It hangs below the control
// panel, has no graphic and no children.

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"
#include "model/objects/clsExtInput.h"
#include "model/objects/clsExtOutput.h"

#include <memory>
#include <vector>

namespace orbel {

class clsIOModule : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("IO Module");
    static constexpr int kIOs = 8;
    clsIOModule();
    ~clsIOModule() override;

    int id = 0; // place among the control panel's IO modules, from 1

    // External input / output b (1..8), or nullptr.
    virtual clsExtInput* Input(int b) const;
    virtual clsExtOutput* Output(int b) const;
    std::vector<clsExtInput*> Inputs() const;
    std::vector<clsExtOutput*> Outputs() const;

    // A non-empty type also becomes the node text, translated.
    void SetTyp(const QString& value) override;
    void SetNode() override;
    GraphicControl* Control() const override { return nullptr; }
    ModelObject* CopyObject(ModelObject* target) override;
    void RemoveChildren() override { RemoveAllChildren(); }
    void Remove() override;
    // Each connected accessory is switched off and taken out of the outputs' connections.
    void RemoveConnections();
    // Every input loses its object.
    void RemoveInputConnections();

    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    std::vector<std::unique_ptr<clsExtOutput>> outputs_;
    std::vector<std::unique_ptr<clsExtInput>> inputs_;
};

} // namespace orbel
