// How loading and saving a project grows with its size: a position with N sibling
// accessories (text and XML form) and a chain of N accessories each below the previous one
// (text form; the XML form holds at most a few hundred levels). Four times the nodes should
// cost about four times the time: compare N with 4N. The text form indents each record with
// one TAB per level, so a chain's file grows with the square of its length: the "file bytes"
// counter shows it, and time per byte is what a chain can be held to.

#include "model/files/ProjectTextFile.h"
#include "model/files/ProjectXmlFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "shell/ShellGlobals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orbel;

namespace {

ModelObject* Add(ModelObject* parent, const QString& className) {
    std::unique_ptr<ModelObject> obj = CreateObjectOfClass(className);
    return AddObjectNode(parent, parent ? tvwChild : tvwLast, obj, {}, true);
}

// nested: each accessory below the previous one; else all below the one position.
void BuildLine(int accessories, bool nested) {
    ClearInstallation();
    gLoadingInstallation = kTrue; // no default children, no questions
    ModelObject* root = Add(nullptr, QStringLiteral("Installation"));
    ModelObject* line = Add(root, QStringLiteral("Cleaning Line"));
    ModelObject* parent = Add(line, QStringLiteral("Position"));
    for (int i = 0; i < accessories; ++i) {
        ModelObject* a = Add(parent, QStringLiteral("Accessory"));
        if (nested) parent = a;
    }
    gLoadingInstallation = kFalse;
}

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

// Writes the project of the size once per benchmark and gives its path.
QString Written(int accessories, bool nested, bool xml) {
    BuildLine(accessories, nested);
    gProjectFile = Dir().path() + QStringLiteral("/Scale%1%2.qvg").arg(accessories).arg(nested ? "n" : "");
    if (xml) {
        SaveEquipmentXML(false, false, false);
        return gProjectFile + QLatin1Char('x');
    }
    SaveEquipment(false, false);
    return gProjectFile;
}

void Load(benchmark::State& state, bool nested, bool xml) {
    const int n = static_cast<int>(state.range(0));
    const QString path = Written(n, nested, xml);
    for (auto _ : state)
        benchmark::DoNotOptimize(xml ? LoadEquipmentXML(path) : LoadEquipment(path));
    state.counters["nodes"] = gNodes().Count();
    state.counters["file bytes"] = static_cast<double>(QFileInfo(path).size());
    state.SetComplexityN(n);
}

void Save(benchmark::State& state, bool nested, bool xml) {
    const int n = static_cast<int>(state.range(0));
    const QString path = Written(n, nested, xml);
    for (auto _ : state)
        benchmark::DoNotOptimize(xml ? SaveEquipmentXML(false, false, false) : SaveEquipment(false, false));
    state.counters["nodes"] = gNodes().Count();
    state.counters["file bytes"] = static_cast<double>(QFileInfo(path).size());
    state.SetComplexityN(n);
}

void BM_LoadTextSiblings(benchmark::State& s) { Load(s, false, false); }
void BM_LoadXmlSiblings(benchmark::State& s) { Load(s, false, true); }
void BM_LoadTextNested(benchmark::State& s) { Load(s, true, false); }
void BM_SaveTextSiblings(benchmark::State& s) { Save(s, false, false); }
void BM_SaveXmlSiblings(benchmark::State& s) { Save(s, false, true); }
void BM_SaveTextNested(benchmark::State& s) { Save(s, true, false); }

BENCHMARK(BM_LoadTextSiblings)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadXmlSiblings)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextNested)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTextSiblings)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXmlSiblings)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTextNested)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("XDG_CONFIG_HOME", Dir().path().toUtf8());
    gValidationRunning = kTrue; // no message boxes in a benchmark
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
