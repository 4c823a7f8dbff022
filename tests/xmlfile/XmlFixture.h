#pragma once
// A private product folder (with "Process.xsd") and a small installation built in code: two
// robots, six line positions with their default children, master baskets with codes, default
// wiring and responses, coordinates, descriptions over two lines and per-code residence
// values. The model is emptied again afterwards.

#include "generator/ProgrammerVersions.h"
#include "model/files/ProjectTextFile.h"
#include "model/files/ProjectXmlFile.h"
#include "model/files/XmlDocumentServices.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "model/wiring/DefaultWiring.h"
#include "shell/Folders.h"
#include "shell/ProjectSettings.h"
#include "support/TestProduct.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orbel::test {

class XmlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInstallation();
        gXmlEnabled = ToVBool(LoadProcessSchema(ProcessSchemaPath()));
        gProgrammerVersionFiles = ReadCodesFiles(product.Path(QStringLiteral("Codes"))).files;
    }
    void TearDown() override {
        ClearInstallation();
        gNewInstallationHooks() = {};
        gValidationRunning = kFalse;
        gXmlEnabled = kFalse;
        gProgrammerVersionFiles.clear();
        gSelectedProgrammerVersion.clear();
    }

    QString Install(const QString& name) const { return product.InstallFolder() + QLatin1Char('/') + name; }

    static clsRobot* Robot(int n) {
        const auto robots = gRobots.Objects();
        return n >= 1 && n <= static_cast<int>(robots.size()) ? robots[static_cast<std::size_t>(n - 1)]
                                                              : nullptr;
    }
    static clsPosition* Position(int lineIndex) { return gLinePositions.At(lineIndex - 1); }

    // The installation of the note at the top.
    void BuildInstallation() {
        product.prompter.AnswerInput(QStringLiteral("2"));
        product.prompter.AnswerInput(QStringLiteral("6"));
        ASSERT_TRUE(NewInstallation());
        ASSERT_FALSE(gProgrammerVersionFiles.isEmpty());
        SelectProgrammerVersion(ProgrammerVersionNames().front());
        // One of each further drawn class: a module with a spacer, a user object and an
        // optical basket code reader on a position.
        ModelObject* line = gCleaningLine;
        ASSERT_NE(line, nullptr);
        AddOfClass(line, QStringLiteral("Module"));
        AddOfClass(line, QStringLiteral("Spacer"));
        AddOfClass(line, QStringLiteral("User Object"));
        AddOfClass(Position(2), QStringLiteral("Optical Basket Code Reader"), QStringLiteral("2 sensors"));
        clsMasterBasket* a = AddMasterBasket(true);
        ASSERT_NE(a, nullptr);
        a->SetCodes(QStringLiteral("01-03"));
        clsMasterBasket* b = AddMasterBasket(true);
        ASSERT_NE(b, nullptr);
        b->SetCodes(QStringLiteral("05-05"));
        b->SetDescription(QStringLiteral("first line\r\nsecond line"));
        gLoadingInstallation = kTrue; // no questions while the test sets values
        MakeDefaultConnections();
        MakeDefaultResponses(false);
        clsPosition* tank = Position(3);
        // Two responses of the tank's first accessory: one on a unit input, one user-defined
        // on an IO module input.
        auto accessories = ObjectsOfClass<clsAccessory>(clsAccessory::kClassName, tank, false);
        ASSERT_FALSE(accessories.empty());
        clsAccessory* acc = accessories.front();
        ASSERT_NE(CreateResponseObject(nullptr, acc, tank, Robot(1)->Programmer()->Input(16),
                                       QStringLiteral("00:00:05"), false, true, true, false),
                  nullptr);
        gLoadingInstallation = kFalse; // the module gets its key
        clsIOModule* io =
            gInstallation->Panel()->AddIOModule(CreateObject<clsIOModule>(clsIOModule::kClassName));
        gLoadingInstallation = kTrue;
        ASSERT_NE(io, nullptr);
        clsResponseObject* user = CreateResponseObject(nullptr, acc, tank, io->Input(2),
                                                       QStringLiteral("00:00:01"), true, false, false, true);
        ASSERT_NE(user, nullptr);
        user->UserDefined = true;
        io->Output(3)->ConnectTo(acc, false);
        io->Output(3)->Action = QStringLiteral("Activation");
        acc->ReportValues = true;
        tank->SetDescription(QStringLiteral("tank\r\nwith two lines"));
        tank->SetMinProcess(120);
        tank->SetMaxProcess(600);
        tank->SetMinTime(180);
        tank->SetRespectMax(900);
        for (int code : {1, 2, 3, 5}) {
            tank->SetCodeMin(code, 120);
            tank->SetCodeMax(code, 600);
            tank->SetCodeMinTime(code, 180);
        }
        tank->SetCodeMin(2, 0);   // no alarm for code 2 although the default has one
        tank->SetCodeMax(3, 700); // a value of its own
        tank->SetCodeRespectMax(5, 950);
        clsRobot* r1 = Robot(1);
        clsCoordinate* x = r1->Coord(0, 3);
        x->SetTyp(1);
        x->Loc = 1234.5;
        x->Position = Position(3);
        x->Graph = 4000;
        clsCoordinate* y = r1->Coord(1, 2);
        y->SetTyp(clsCoordinate::kUser);
        y->Loc = 250;
        y->SetTag(QStringLiteral("Low"));
        gLoadingInstallation = kFalse;
        gAcceptMoreThanOneBasket = true;
        gParticularPositions = QStringLiteral("3");
        gIncludeBasketAuthorization = 7;
        gCloseLids = false;
        gRobotsWidth = 1;
        gDefaultResidenceTime = QTime(0, 5);
        gMaxDatabaseSize = 250;
        gInstrumentsTimerInterval = 700;
        gAlertsTimerInterval = 30000;
        product.prompter.shown.clear();
    }

    static ModelObject* AddOfClass(ModelObject* parent, const QString& cls, const QString& typ = {}) {
        auto o = CreateObjectOfClass(cls);
        EXPECT_TRUE(o) << cls.toStdString();
        if (!o) return nullptr;
        ModelObject* added = AddObjectNode(parent, tvwChild, o);
        if (added && !typ.isEmpty()) added->SetTyp(typ);
        return added;
    }

public:
    ScriptedPrompter& Prompter() { return product.prompter; }

    // Runs xmllint with the schema on the file; its exit code (-1 when it did not run) and
    // its messages.
    static int Xmllint(const QString& schema, const QString& file, QString* messages = nullptr) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"),
                                            QStringLiteral("--schema"), schema, file});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return -1;
        if (messages) *messages = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    static QString ReadUtf8(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static void WriteUtf8(const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

protected:
    TestProduct product;
};

} // namespace orbel::test
