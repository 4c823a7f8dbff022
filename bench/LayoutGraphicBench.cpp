// The automatic layout of the large line (7 robots, 120 positions with their accessories)
// with the main graphic attached as the program attaches it: every object redraws itself
// when it moves and the picture settles once afterwards. For comparison, the same layout
// with a whole redraw of the picture after each position's move.

#include "support/LargeLine.h"

#include "editors/Layout.h"
#include "editors/windows/MainGraphic.h"
#include "model/objects/ModelHooks.h"
#include "model/queries/InstallationServices.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orbel;

namespace {

struct Fixture {
    Fixture() {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        test::BuildLargeLine();
        graphic = std::make_unique<MainGraphic>();
        graphic->resize(1200, 700);
        gPictureArea = {1200 * 15.0, 700 * 15.0};
        gLineOrderHooks().drawTransferMarks = [this](const std::vector<clsPosition*>& marked) {
            graphic->DrawTransferMarks(marked);
        };
    }
    QTemporaryDir dir;
    std::unique_ptr<MainGraphic> graphic;
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

void Run(benchmark::State& state, std::function<void()> redrawMain) {
    Fixture& f = TheFixture();
    gModelHooks().redrawMain = std::move(redrawMain);
    for (auto _ : state) {
        DefaultPositioning(true);
        QCoreApplication::processEvents(); // the picture settles
    }
    gModelHooks().redrawMain = nullptr;
    state.counters["positions"] = gLinePositions.Count();
    state.counters["robots"] = gRobots.Count();
    state.counters["nodes"] = gNodes().Count();
    (void)f;
}

void BM_DefaultPositioning(benchmark::State& state) {
    MainGraphic* g = TheFixture().graphic.get();
    Run(state, [g] { g->RefreshLater(); });
}

void BM_DefaultPositioningWholeRedrawPerMove(benchmark::State& state) {
    MainGraphic* g = TheFixture().graphic.get();
    Run(state, [g] { g->Redraw(); });
}

BENCHMARK(BM_DefaultPositioning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultPositioningWholeRedrawPerMove)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
