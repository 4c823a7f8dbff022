#include "model/clsBarCodeReader.h"

#include "model/ModelQueries.h"
#include "model/ModelTree.h"
#include "model/ObjectKinds.h"
#include "model/clsAccessory.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regBarCodeReader{QStringLiteral("Bar Code Reader"),
                                                [] { return std::make_unique<clsBarCodeReader>(); }};

clsBarCodeReader::clsBarCodeReader() : ModelObject(kClassName) {
    CreateControl();
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                        });
}

namespace {
const QString kActivator = QStringLiteral("Activator");
clsAccessory* ActivatorChild(ModelObject* reader) {
    const auto found = ObjectsOfClass<clsAccessory>(clsAccessory::kClassName, reader, false, kActivator);
    return found.empty() ? nullptr : found.front();
}
} // namespace

clsAccessory* clsBarCodeReader::Activator() {
    if (Manual) return nullptr;
    if (clsAccessory* a = activator_.get()) return a;
    if (clsAccessory* a = ActivatorChild(this)) return a;
    if (!HasNode()) return nullptr;
    auto made = std::make_unique<clsAccessory>();
    made->SetTyp(kActivator);
    return AddObjectNode(this, tvwChild, std::move(made));
}

void clsBarCodeReader::RemoveActivator() {
    if (clsAccessory* a = ActivatorChild(this)) a->Remove();
}

} // namespace orbel
