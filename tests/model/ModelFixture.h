/*
 * Gives model tests an empty global model and helpers that build a tree from the root down.
 * MakeLine has to come first, because it sets root, under which AddMasterBasket places its nodes;
 * AddPositions then fills the line.
 */
#pragma once
// A small hand-built installation for model tests, in a private product folder.

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orbel::test {

class ModelTest : public ::testing::Test {
protected:
    // The model lives in globals shared by all tests, so it is emptied on both sides of a test.
    // The product member is still alive when the destructor body runs.
    ModelTest() : product(false) { ClearModel(); }
    ~ModelTest() override { ClearModel(); }

    static void ClearModel() {
        gNodes().Clear();
        ResetModelGlobals();
    }

    // The type is set before the object enters the tree. Without a parent the object becomes a
    // top-level node, and the result is null if the class made is not a T.
    template <class T = ModelObject>
    T* Add(ModelObject* parent, const QString& cls, const QString& typ = {}) {
        auto o = CreateObjectOfClass(cls);
        EXPECT_TRUE(o) << cls.toStdString();
        if (!typ.isEmpty()) o->SetTyp(typ);
        return dynamic_cast<T*>(AddObjectNode(parent, parent ? tvwChild : tvwLast, o));
    }

    // Root and cleaning line, no panel (its bus would take keys).
    clsCleaningLine* MakeLine() {
        root = Add<clsInstallation>(nullptr, QStringLiteral("Installation"));
        return Add<clsCleaningLine>(root, QStringLiteral("Cleaning Line"));
    }

    // Positions of the given types below parent, in order.
    std::vector<clsPosition*> AddPositions(ModelObject* parent, const QStringList& types) {
        std::vector<clsPosition*> out;
        for (const QString& t : types)
            out.push_back(Add<clsPosition>(parent, QStringLiteral("Position"), t));
        return out;
    }

    // The sequence is set before Template, so it is stored while the object still counts as an
    // ordinary master basket.
    clsMasterBasket* AddMasterBasket(const QString& sequence, bool isTemplate = false) {
        auto* m = Add<clsMasterBasket>(root, QStringLiteral("Master Basket"));
        m->SetSequence(sequence);
        m->Template = isTemplate;
        return m;
    }

    static QStringList Texts(const std::vector<clsPosition*>& ps) {
        QStringList out;
        for (auto* p : ps)
            out << p->Text();
        return out;
    }

    TestProduct product;
    clsInstallation* root = nullptr;
};

} // namespace orbel::test
