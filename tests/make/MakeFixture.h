#pragma once
// The program started as main starts it, with lines built by the new-installation wizard,
// a project path in a private folder, and the desktop opener recorded. Questions of the
// make are answered from the script; the confirmation window is accepted when it shows.
// The line's run end to end (made with default answers) goes through `line`
// (support/LineRun.h).

#include "support/LineRun.h"
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "editors/Connections.h"
#include "emulator/Simulation.h"
#include "generator/MakeDriver.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/windows/frmConfirm.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "model/wiring/DefaultWiring.h"
#include "platform/DesktopOpen.h"
#include "platform/TextFile.h"
#include "shell/MessageHelpers.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>
#include <cstdio>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orbel::test {

class RecordingOpener : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override {
        opened << url.toLocalFile();
        return true;
    }
    bool StartProgram(const QString& program, const QStringList&, const QString&) override {
        opened << program;
        return true;
    }
    QStringList opened;
};

class MakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
        program.EnterSupervisorMode();
        SetDesktopLauncher(&opener);
        // The tool is absent; each test links anew.
        ResetProgrammingToolLink();
        answers.shown.clear();
    }
    void TearDown() override {
        SetDesktopLauncher(nullptr);
        gCreateBasketAuthorization = false;
        gIncludeBasketAuthorization = 0;
        gParticularPositions.clear();
        gCheckUSandIR = 0;
        // A text shown once stays unshown for the rest of the session: the next test would
        // not see the box its own line shows.
        gShownMessages.clear();
        // The rules a refused make fired stay noted until the next make starts: a test that
        // reads them before making would see another test's.
        ResetFiredRefusalRules();
    }

    // Robots and positions as the wizard's answers (the first position loads, the last
    // unloads); the project path is Plant.qvg in the test's folder.
    void BuildLine(int robots, int positions, const QString& version = QStringLiteral("Ver 12.01.qvs")) {
        answers.AnswerInput(QString::number(robots));
        answers.AnswerInput(QString::number(positions));
        ASSERT_TRUE(NewInstallation());
        SelectProgrammerVersion(version);
        DefineRobots();
        gProjectFile = folder.filePath(QStringLiteral("Plant.qvg"));
        answers.shown.clear();
    }
    // The default connections made and the project taken as saved: the make asks neither.
    static void WireAndSave() {
        IOSConnections(false, false, QString());
        gSavedProjectText = GetInstallationString(false);
    }
    // Every robot of the first model with its first grip, as the user chooses them.
    static void DefineRobots() {
        gLoadingInstallation = kTrue;
        for (clsRobot* r : gRobots.Objects()) {
            if (r->Typ().isEmpty()) r->SetTyp(r->Types().value(0));
            if (r->Grip().isEmpty()) r->SetGrip(r->Grips().value(0));
        }
        gLoadingInstallation = kFalse;
    }
    static clsMasterBasket* AddTreatment(const QString& sequence, const QString& codes) {
        clsMasterBasket* mb = AddMasterBasket(true);
        if (!mb) return nullptr;
        gLoadingInstallation = kTrue;
        mb->SetCodes(codes);
        gLoadingInstallation = kFalse;
        mb->SetSequence(sequence);
        mb->CalculatePseudos();
        RenumberAllSequencs();
        return mb;
    }
    // Each sequence one treatment, coded 01-01, 02-02 and so on in turn.
    static void AddTreatments(const std::vector<const char*>& sequences) {
        int code = 1;
        for (const char* s : sequences) {
            const QString codes = QStringLiteral("%1-%1").arg(code, 2, 10, QLatin1Char('0'));
            ++code;
            ASSERT_NE(AddTreatment(Seq(QString::fromLatin1(s)), codes), nullptr);
        }
    }
    // One line of a fixture line's run, for reading the whole table's output side by side.
    static void TellRun(const char* name, const LineRunReport& run) {
        std::printf("%-44s stacked %2d, unloaded %2d, visits right %2d, phantom %d, nowhere %d, %5d s\n", name,
                    run.stacked, run.unloaded, run.visitsRight, run.phantom, run.nowhere, run.seconds);
    }
    // A sequence of stored IDs from line indexes typed as digits ("0123" the first four
    // positions; "(" ")" "-" "[" "]" "*" stay).
    static QString Seq(const QString& indexes) {
        QString out;
        for (QChar c : indexes)
            out += c.isDigit() ? gASSP.at(c.digitValue()) : c;
        return out;
    }
    static clsPosition* Pos(int lineIndex) { return gLinePositions.At(lineIndex - 1); }
    QString ProgramPath() const { return folder.filePath(QStringLiteral("Plant.qve")); }
    // Program > Automatic Program with the save dialog answered by ProgramPath(), the other
    // questions as scripted.
    void MakeFromMenu() { line.Make(ProgramPath(), false); }
    // The sample project opened, its robots defined and its program made from the menu; the
    // first basket code of its treatments (0 when something failed).
    int MakeSample() {
        if (!program.OpenSample()) return 0;
        DefineRobots();
        gSavedProjectText = GetInstallationString(false);
        MakeFromMenu();
        if (!QFileInfo::exists(ProgramPath())) return 0;
        for (const QString& code : Simulation::GetCodes().split(QLatin1Char('|'), Qt::SkipEmptyParts))
            if (code.toInt() != 0) return code.toInt();
        return 0;
    }
    // The written file as the bytes decode (Windows-1252).
    QString Written() const {
        QString text;
        return TryReadTextFile(ProgramPath(), &text) ? text : QString();
    }

    // As scripted (first button, cancel) unless a step of `line` answers at the defaults.
    DefaultAnswers answers{false};
    RunningProgram program{answers};
    RecordingOpener opener;
    QTemporaryDir folder;
    LineRun line{program, answers};
    // The confirmation of the settings and a grid the user is sent to are left with OK.
    ModalAcceptor& acceptor = line.Acceptor();
};

} // namespace orbel::test
