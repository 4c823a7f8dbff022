#pragma once
// The large line as a user has it before a make: the robots with a model and a grip, the
// project saved in a folder of its own, the make's questions answered by a script, nothing
// handed to the desktop and the programming tool's one report made beforehand.

#include "support/LargeLine.h"

#include "generator/MakeDriver.h"
#include "generator/ProgrammingToolLink.h"
#include "link/InstrumentLink.h"
#include "platform/DesktopOpen.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>
#include <cstdio>

namespace orbel::test {

class NoLaunch : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl&) override { return true; }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return true; }
};

class LargeLineProject {
public:
    LargeLineProject() {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        // The instrument families, as the program's start attaches them before any line is
        // built: a new instrument takes the next free bus number of its family.
        AttachInstrumentRecords();
        BuildLargeLine();
        gLoadingInstallation = kTrue;
        for (clsRobot* r : gRobots.Objects()) {
            if (r->Typ().isEmpty()) r->SetTyp(QStringLiteral("TQ52"));
            if (r->Grip().isEmpty()) r->SetGrip(r->Grips().value(0, QStringLiteral("Hook")));
        }
        gLoadingInstallation = kFalse;
        gProjectFile = dir.path() + QStringLiteral("/Large.qvg");
        SaveEquipment(false, false);
        program = dir.path() + QStringLiteral("/Large.qve");
        SetPrompter(&answers);
        SetDesktopLauncher(&launcher);
        LinkProgrammingTool();
    }
    // Nothing is asked or opened through the project's doubles once it has gone.
    ~LargeLineProject() {
        SetPrompter(nullptr);
        SetDesktopLauncher(nullptr);
    }
    LargeLineProject(const LargeLineProject&) = delete;
    LargeLineProject& operator=(const LargeLineProject&) = delete;

    // Program > Automatic Program, its file chosen by the script. False when no program file
    // was written; what the make showed goes to the error output.
    bool Make() {
        PrepareMake();
        return RunMake();
    }
    // The two halves of Make, for a benchmark that times the make alone.
    void PrepareMake() {
        answers.shown.clear();
        answers.fileRequests.clear();
        answers.AnswerFile(program);
        gSavedProjectText = GetInstallationString(false);
    }
    bool RunMake() {
        if (mnuAutomaticProgram_Click() == program) return true;
        fprintf(stderr, "%s\n", qPrintable(answers.Texts().join(QStringLiteral(" | "))));
        return false;
    }
    // The syntax table of the version the line chose, from a product folder.
    static void ReadShippedCodes(const QString& product) {
        ReadCodesTableText(ReadTextFile(product + QStringLiteral("/Codes/Ver 12.01.qvs")));
    }

    QTemporaryDir dir;
    QString program;
    ScriptedPrompter answers;
    NoLaunch launcher;
};

} // namespace orbel::test
