// The whole make of the large line (7 robots, 120 positions, 64 basket codes) from the
// Program menu's command to the written program file, with the command's questions
// answered by the scripted prompter; the time of each phase is reported as counters
// (milliseconds per make, summed over the robots).

#include "BenchMain.h"
#include "LargeLine.h"

#include "generator/MakeDriver.h"
#include "generator/ProgrammingToolLink.h"
#include "platform/DesktopOpen.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <cstdio>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orbel;

namespace {

// The written file is not handed to the desktop.
class NoLaunch : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl&) override { return true; }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return true; }
};

struct Fixture {
    Fixture() {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        bench::BuildLargeLine();
        // The robots' model and grip, as the user chooses them before a make.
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
        // The programming tool is absent; its one report is made here, outside the timing.
        LinkProgrammingTool();
    }
    QTemporaryDir dir;
    QString program;
    ScriptedPrompter answers;
    NoLaunch launcher;
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

void BM_MakeAutomaticProgram(benchmark::State& state) {
    Fixture& f = TheFixture();
    std::map<QString, double> phases;
    int makes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.answers.shown.clear();
        f.answers.fileRequests.clear();
        f.answers.AnswerFile(f.program);
        gSavedProjectText = GetInstallationString(false);
        gMakePhaseTimes = &phases;
        state.ResumeTiming();
        const QString written = mnuAutomaticProgram_Click();
        state.PauseTiming();
        gMakePhaseTimes = nullptr;
        if (written != f.program) {
            fprintf(stderr, "%s\n", qPrintable(f.answers.Texts().join(QStringLiteral(" | "))));
            state.SkipWithError("no program file written");
            break;
        }
        ++makes;
        state.ResumeTiming();
    }
    for (const auto& [name, ms] : phases)
        state.counters[name.toStdString()] = ms / std::max(makes, 1);
    state.counters["file bytes"] = static_cast<double>(QFileInfo(f.program).size());
}

BENCHMARK(BM_MakeAutomaticProgram)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return orbel::bench::RunGuiBenchmarks(argc, argv);
}
