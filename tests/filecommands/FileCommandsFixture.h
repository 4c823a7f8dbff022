#pragma once
// A private product folder with a small installation built by the new-installation wizard
// and saved as a project beside its logging database, for the file-command tests.

#include "app/FileCommands.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelTree.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "records/MasterDatabase.h"
#include "records/ProjectDatabase.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <deque>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orbel::test {

class FileCommandsTest : public ::testing::Test {
protected:
    FileCommandsTest() {
        AttachProjectDatabase(); // as the program's wiring does
        ResetRunningState();
        folder = product.ProductFolder() + QStringLiteral("/Plants");
        QDir().mkpath(folder);
        gModelHooks().inputNumericValue = [this](const QString&, const QString&, double, double, double,
                                                 double) -> std::optional<double> {
            if (numbers.empty()) return std::nullopt;
            const double n = numbers.front();
            numbers.pop_front();
            return n;
        };
    }
    ~FileCommandsTest() override {
        QFile::setPermissions(folder, QFile::permissions(folder) | QFile::WriteOwner);
        ClearInstallation();
        ResetRunningState();
        gModelHooks().inputNumericValue = nullptr;
    }

    static void ResetRunningState() {
        ClearInstallation();
        gProjectFile.clear();
        gSavedProjectText.clear();
        gBackupProjectText.clear();
        gProjectLocked = kFalse;
        gLatestRevisionOpen = kFalse;
        gSupervisorMode = kFalse;
        gValidationRunning = kFalse;
        gXmlEnabled = kFalse;
        gLoggerRunning = kFalse;
        gSimulation = kFalse;
        gOperator = QStringLiteral("Tester");
        // A version chosen while another test offered it would be written into this test's
        // projects and then not be found when they are read back.
        gSelectedProgrammerVersion.clear();
    }

    QString Path(const QString& name) const { return folder + QLatin1Char('/') + name; }

    // A fresh installation of one robot and positions, not yet saved.
    void BuildInstallation(int positions = 3) {
        numbers = {1, static_cast<double>(positions)};
        ClearInstallation();
        ASSERT_TRUE(NewInstallation());
        ASSERT_GT(gNodes().Count(), 0);
        product.prompter.shown.clear(); // the wizard's own questions
    }

    // Builds an installation and saves it as name with a fresh database; it stays open.
    void MakeProject(const QString& name, int positions = 3) {
        BuildInstallation(positions);
        gProjectFile = Path(name);
        ASSERT_TRUE(CreateProjectDatabase(gProjectFile));
        ASSERT_TRUE(SaveEquipment(false, false));
    }

    // A change of the open project that every serialisation shows.
    static void ChangeProject(const QString& text = QStringLiteral("Changed Plant")) {
        gNodes().Root()->SetText(text);
    }

    static QString Read(const QString& path) {
        QString text;
        EXPECT_TRUE(TryReadTextFile(path, &text)) << path.toStdString();
        return text;
    }

    static bool ReadOnly(const QString& path) { return !(QFile::permissions(path) & QFile::WriteOwner); }

    TestProduct product;
    FileCommands commands;
    QString folder;
    std::deque<double> numbers;
};

} // namespace orbel::test
