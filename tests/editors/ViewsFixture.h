#pragma once
// Shared set-up of the view tests: a private product folder, the sample line opened from
// the staged product, and a small tree built by hand.

#include "support/TestProduct.h"

#include "editors/Selection.h"
#include "generator/ProgrammerVersions.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace orbel::test {

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInstallation();
        gProgrammerVersionFiles = {product.Path(QStringLiteral("Codes/Ver 12.01.qvs"))};
    }
    void TearDown() override {
        SelectObject(nullptr);
        ClearInstallation();
        gProgrammerVersionFiles.clear();
        gSupervisorMode = kFalse;
        QApplication::processEvents();
    }
    void LoadSample() {
        ASSERT_TRUE(LoadEquipment(product.Path(QStringLiteral("Installations/Sample Line.qvg"))));
    }
    // Adds a node as a project reader does (no reactions, no default children).
    static ModelObject* Add(ModelObject* relative, int relationship, const QString& className,
                            const QString& text) {
        gLoadingInstallation = kTrue;
        std::unique_ptr<ModelObject> obj = CreateObjectOfClass(className);
        ModelObject* node = AddObjectNode(relative, relationship, obj, text);
        gLoadingInstallation = kFalse;
        return node;
    }
    // The first node whose text is text.
    static ModelObject* Node(const QString& text) {
        for (ModelObject* n : gNodes().Nodes())
            if (n->Text() == text) return n;
        return nullptr;
    }
    static ModelObject* NodeOfClass(const QString& className) {
        for (ModelObject* n : gNodes().Nodes())
            if (n->ClassName() == className) return n;
        return nullptr;
    }
    TestProduct product;
};

} // namespace orbel::test
