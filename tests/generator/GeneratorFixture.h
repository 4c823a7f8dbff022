#pragma once
// A wizard-built line for the generator's tests, with the make-time state of a robot set up
// the way the make does it, and every piece of generator state reset afterwards.

#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "shell/MessageHelpers.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>
#include <ostream>

// Program texts show their control characters as escapes in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    QString shown = text;
    shown.replace(QChar(2), QStringLiteral("<STX>")).replace(QChar(13), QStringLiteral("<CR>\n"));
    *os << '"' << shown.toStdString() << '"';
}

namespace orbel::test {

class GeneratorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMakeCounters();
        gKeepNumbering = gTakeSnapshot = false;
        gSectionSnapshots.clear();
        gMaxCells = 64;
    }
    void TearDown() override {
        gMakeRobot.reset();
        gMakeRobotNumber = 0;
        gPRG = gSUB = gSBX = gPRC = gSBR = gNNN = gCCC = gMMM = gPRN = gXXX = gYYY = gHCR = gTMR = gOOO = gIII =
            gFFF = nullptr;
        gRobotPrograms.clear();
        gKeepNumbering = gTakeSnapshot = false;
        gSectionSnapshots.clear();
        gLoggerMessages.clear();
        gLoggerMessagesFirst.clear();
        gTrapErrors = kTrue;
        gValidationRunning = kFalse;
        gProjectFile.clear();
        gConfigFlags = 0;
        gVer1104 = gVer1106 = gVer1200 = gVer1201 = false;
        gNodes().Clear();
        ResetModelGlobals();
        gNewInstallationHooks() = {};
        gShownMessages.clear();
    }
    // Robots and positions as the wizard's answers; prompts shown so far are forgotten.
    void BuildLine(int robots, int positions) {
        gNodes().Clear();
        ResetModelGlobals();
        product.prompter.AnswerInput(QString::number(robots));
        product.prompter.AnswerInput(QString::number(positions));
        ASSERT_TRUE(NewInstallation());
        product.prompter.shown.clear();
    }
    static clsRobot* Robot(int n) {
        const auto robots = gRobots.Objects();
        return n >= 1 && n <= static_cast<int>(robots.size()) ? robots[static_cast<std::size_t>(n - 1)] : nullptr;
    }
    // The make's first phases for every robot's sections, then robot n made current.
    static void StartMake() {
        ResetMakeCounters();
        for (clsRobot* r : gRobots.Objects())
            r->Programmer()->InitializeDescriptions();
        DimensionRobotPrograms(gRobots.Count());
    }
    static void MakeRobot(int n) {
        gMakeRobot = Robot(n);
        gMakeRobotNumber = n;
        InitializePrgItems();
    }
    int Messages() const { return static_cast<int>(product.prompter.shown.size()); }

    TestProduct product;
};

} // namespace orbel::test
