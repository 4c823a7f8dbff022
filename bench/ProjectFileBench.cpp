// Saving and loading a large project text file: the large line of LargeLine.h (its 4 master
// baskets cover all 64 basket codes, so every position writes 64 code groups).

#include "BenchMain.h"
#include "support/LargeLine.h"

#include "generator/ProgrammerVersions.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInput.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsOutput.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orbel;

namespace {

using test::BuildLargeLine;

// Times three operations on one large project: producing its text in memory, saving it and loading
// it. The fixture builds the line once and saves it to a temporary folder, and the benchmarks
// share that file. The model and gProjectFile are global, so the text and save benchmarks load the
// file before their loops instead of relying on what ran earlier. The configuration folder is
// redirected before the line is built, which keeps settings stored there apart from the user's
// own.
struct Fixture {
    Fixture() {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        BuildLargeLine();
        path = dir.path() + QStringLiteral("/Large.qvg");
        gProjectFile = path;
        SaveEquipment(false, false);
        bytes = ReadTextFile(path).size();
    }
    QTemporaryDir dir;
    QString path;
    qsizetype bytes = 0;
};

// Built on first use, which is after main has created the application object.
Fixture& TheFixture() {
    static Fixture f;
    return f;
}

void BM_BuildProjectText(benchmark::State& state) {
    Fixture& f = TheFixture();
    LoadEquipment(f.path);
    // A load gives back the text that was saved.
    const QString saved = ReadTextFile(f.path);
    // Compares only the beginning, so the file may hold more after the installation's text. This
    // runs before the loop and is not timed.
    if (!saved.startsWith(GetInstallationString(false))) state.SkipWithError("load and save differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetInstallationString(false));
    state.counters["nodes"] = gNodes().Count();
    state.counters["bytes"] = static_cast<double>(f.bytes);
}

void BM_SaveProject(benchmark::State& state) {
    Fixture& f = TheFixture();
    LoadEquipment(f.path);
    for (auto _ : state) {
        // SaveEquipment is given no path, so the target is set again on every pass, whatever the
        // load or the previous save left there.
        gProjectFile = f.path;
        benchmark::DoNotOptimize(SaveEquipment(false, false));
    }
}

void BM_LoadProject(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadEquipment(f.path));
    // Read after the loop, so the counts describe the model as the last load left it.
    state.counters["robots"] = gRobots.Count();
    state.counters["positions"] = gLinePositions.Count();
}

BENCHMARK(BM_BuildProjectText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return orbel::bench::RunCoreBenchmarks(argc, argv);
}
