#pragma once
// An installation root with a cleaning line, master baskets of chosen codes, and a round
// trip through the text records: the objects below a container are written with MakeData,
// removed, and made again from their records as the project loader does (class name from
// the record, hung below the parent of the stored key, ReadData with the rest).

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace orbel::test {

class EquipmentTest : public ::testing::Test {
protected:
    EquipmentTest() : product(false) {
        Clear();
        QDir().mkpath(product.InstallFolder() + QStringLiteral("/Images"));
        root = Add<clsInstallation>(nullptr, QStringLiteral("Installation"));
        line = Add<clsCleaningLine>(root, QStringLiteral("Cleaning Line"));
    }
    ~EquipmentTest() override { Clear(); }

    static void Clear() {
        gNodes().Clear();
        ResetModelGlobals();
        ResetObjectKindTypes();
    }

    template <class T = ModelObject>
    T* Add(ModelObject* parent, const QString& cls, const QString& typ = {}) {
        auto o = CreateObjectOfClass(cls);
        EXPECT_TRUE(o) << cls.toStdString();
        if (!o) return nullptr;
        if (!typ.isEmpty()) o->SetTyp(typ);
        return dynamic_cast<T*>(AddObjectNode(parent, parent ? tvwChild : tvwLast, o));
    }

    // A master basket (not a template) covering the codes "FF-TT"; it stands before the line.
    clsMasterBasket* AddCodes(const QString& codes) {
        auto mb = CreateObjectOfClass(QStringLiteral("Master Basket"));
        auto* m = dynamic_cast<clsMasterBasket*>(AddObjectNode(line, tvwPrevious, mb));
        EXPECT_TRUE(m);
        if (m) m->SetCodes(codes);
        return m;
    }

    // A picture file in the installation's images folder (2 x 3 pixels: 30 x 45 twips).
    QString MakePicture(const QString& name) {
        const QString path = product.InstallFolder() + QStringLiteral("/Images/") + name;
        QImage image(2, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The records of everything below container, depth first.
    static QString RecordsBelow(ModelObject* container) {
        QString text;
        for (ModelObject* child : container->Children())
            child->Walk([&](ModelObject* o) { text += o->MakeData(); });
        return text;
    }

    // A record text to compare and print: ESC as "|", CR LF as a line break.
    static std::string Readable(QString text) {
        text.replace(kEsc, u'|');
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', QStringLiteral("<CR>"));
        text.replace(QChar(5), QStringLiteral("<5>"));
        return text.toStdString();
    }

    // The part of a record that ReadData receives: from the key on.
    static QString RestOf(const QString& record) {
        const qsizetype first = record.indexOf(kEsc);
        const qsizetype second = record.indexOf(kEsc, first + 1);
        return record.mid(second + 1);
    }

    // Writes the objects below container, removes them and reads them back from the records.
    // Returns the text written.
    QString RoundTrip(ModelObject* container) {
        const QString text = RecordsBelow(container);
        while (ModelObject* child = container->FirstChild())
            child->Remove();
        ReadRecords(text);
        return text;
    }

    void ReadRecords(const QString& text) {
        gLoadingInstallation = kTrue;
        for (const QString& record : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const qsizetype first = record.indexOf(kEsc);
            const qsizetype second = record.indexOf(kEsc, first + 1);
            ASSERT_GT(first, 0);
            ASSERT_GT(second, first);
            const long parentKey = record.left(first).toLong();
            const QString className = record.mid(first + 1, second - first - 1).trimmed();
            ModelObject* parent = gNodes().FindByKey(QString::number(parentKey) + u'K');
            ASSERT_TRUE(parent) << record.toStdString();
            auto o = CreateObjectOfClass(className);
            ASSERT_TRUE(o) << className.toStdString();
            ModelObject* added = AddObjectNode(parent, tvwChild, o);
            ASSERT_TRUE(added);
            added->ReadData(record.mid(second + 1));
            RaiseNodeKeyCounter(added->Key());
        }
        gLoadingInstallation = kFalse;
    }

    TestProduct product;
    clsInstallation* root = nullptr;
    clsCleaningLine* line = nullptr;
};

} // namespace orbel::test
