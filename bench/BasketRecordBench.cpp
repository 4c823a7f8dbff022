// One basket's record as it leaves the line: its row, 8 visits with 3 instrument values and 2
// accessory exposures each, 2 alarms and their links, in one transaction on the shipped schema
// (WAL, full synchronisation: every commit waits for the disk). Reported per commit: median,
// 95th percentile and maximum over 200 commits; beside it one row in a transaction of its
// own, the floor that the disk's synchronisation sets.

#include "BenchMain.h"

#include "model/installation/ClearInstallation.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsPosition.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "records/Alarms.h"
#include "records/BasketRecord.h"
#include "records/Baskets.h"
#include "shell/ShellGlobals.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace orbel;

namespace {

// Compares the time SaveBasket takes with that of a single-row insert, each on its own new
// database in a temporary folder. The basket benchmark builds one small installation, then for
// each iteration makes a basket from the pointers kept in Line, saves it under a stopwatch and
// removes it with the timing paused. The installation, the baskets, their database and
// gLoggerRunning are global, so they are set up in a fixed order and taken down in reverse. Both
// benchmarks gather their own milliseconds and hand them to Report.
ModelObject* Add(ModelObject* parent, const QString& className, const QString& type = {}) {
    std::unique_ptr<ModelObject> obj = CreateObjectOfClass(className);
    if (!type.isEmpty()) obj->SetTyp(type);
    return AddObjectNode(parent, parent ? tvwChild : tvwLast, obj);
}

// A project database made from the shipped schema.
std::unique_ptr<Database> ShippedDatabase(const QString& path) {
    OpenOptions create;
    create.create = true;
    auto db = Database::Open(path, QString(), create);
    const QString sql =
        ReadTextFile(QStringLiteral(ORBEL_SOURCE_PRODUCT "/Orbel Project/Logger Master.qvb.sql"));
    // Only a semicolon at the end of a line separates statements, so one in the middle of a line
    // does not split. The schema must not have a line ending in a semicolon inside a statement.
    for (const QString& statement : sql.split(QStringLiteral(";\n"))) {
        QString body;
        // Comment lines go before the test for an empty body, so a piece holding nothing but
        // comments is not executed.
        for (const QString& line : statement.split('\n'))
            if (!line.trimmed().startsWith(QStringLiteral("--"))) body += line + '\n';
        if (!body.trimmed().isEmpty()) db->Exec(body);
    }
    db->SetWalFullSync(true);
    return db;
}

// Borrowed pointers into the installation tree, usable only until the tree is cleared.
struct Line {
    std::vector<clsPosition*> positions;
    // Position p owns entries p * 3 to p * 3 + 2; position 2 has 6, 7 and 8.
    std::vector<clsInstrument*> instruments; // three per position
};

Line EightTanks() {
    ClearInstallation();
    Line line;
    ModelObject* root = Add(nullptr, QStringLiteral("Installation"));
    ModelObject* cleaning = Add(root, QStringLiteral("Cleaning Line"));
    for (int p = 0; p < 8; ++p) {
        auto* tank =
            dynamic_cast<clsPosition*>(Add(cleaning, QStringLiteral("Position"), QStringLiteral("Tank")));
        tank->RegisterVisit = true;
        for (int i = 0; i < 3; ++i) {
            auto* instrument = dynamic_cast<clsInstrument*>(Add(tank, QStringLiteral("Instrument")));
            instrument->ReportValues = true;
            line.instruments.push_back(instrument);
        }
        for (const char* type : {"Ultrasound", "Pump"}) {
            auto* accessory = dynamic_cast<clsAccessory*>(
                Add(tank, QStringLiteral("Accessory"), QString::fromLatin1(type)));
            accessory->ReportValues = true;
        }
        line.positions.push_back(tank);
    }
    return line;
}

// The basket belongs to gBaskets(), and the caller has to remove it there. Each instrument gets
// three readings, which makes 9 per visit and 72 for eight tanks. The number n keeps alarm texts
// apart between baskets: n = 5 gives "Bench 5 0" and "Bench 5 1".
clsBasket* MakeBasket(const Line& line, int n) {
    clsBasket* b = gBaskets().Add();
    b->SetCode(1);
    b->TimeInLine = 0.01;
    for (std::size_t p = 0; p < line.positions.size(); ++p) {
        clsVisit* v = b->Visits().Add(line.positions[p]);
        // A refused visit is skipped while p still advances, so the instrument index stays in
        // step.
        if (!v) continue;
        for (std::size_t i = 0; i < 3; ++i)
            for (double value : {10.0, 20.0, 30.0})
                v->NewValue(*line.instruments[p * 3 + i], value);
    }
    // The Contains test keeps an alarm from being linked twice, should RaiseAlarm have linked it
    // to b already.
    for (int a = 0; a < 2; ++a)
        if (clsAlarm* alarm =
                RaiseAlarm(line.positions[0], 7, QStringLiteral("Bench %1 %2").arg(n).arg(a), b))
            if (!b->Alarms.Contains(alarm)) b->Alarms.Add(alarm);
    return b;
}

// Takes a copy because it sorts. With 200 samples the median is index 100, the 95th percentile
// index 190 and the maximum index 199. Without samples no counters are set.
void Report(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["max_ms"] = ms.back();
}

void BasketRecordPerCommit(benchmark::State& state) {
    QTemporaryDir folder;
    const Line line = EightTanks();
    SetBasketsDatabase(ShippedDatabase(folder.filePath(QStringLiteral("Bench.qvb"))));
    gLoggerRunning = kTrue;
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clsBasket* b = MakeBasket(line, ++n);
        state.ResumeTiming();
        // A stopwatch of its own for each save, since the percentiles need single samples and the
        // library's timer gives a total.
        QElapsedTimer t;
        t.start();
        const BasketSaved saved = SaveBasket(*b);
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (saved != BasketSaved::Written) state.SkipWithError("the basket was not written");
        // Without the removal the collection would grow by one basket per iteration, up to 200.
        gBaskets().RemoveItem(b);
        SaveAlarms(true);
        state.ResumeTiming();
    }
    Report(state, ms);
    gLoggerRunning = kFalse;
    // Must come before folder goes out of scope, because its destructor deletes the directory
    // holding the database file.
    CloseBasketsDatabase();
    ClearInstallation();
}
BENCHMARK(BasketRecordPerCommit)->Iterations(200)->Unit(benchmark::kMillisecond);

void OneRowPerCommit(benchmark::State& state) {
    QTemporaryDir folder;
    // Declared after folder, so the database is destroyed before the directory is deleted.
    auto db = ShippedDatabase(folder.filePath(QStringLiteral("Row.qvb")));
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The stopwatch spans the whole call, so the commit is part of the sample.
        db->RunInTransaction([&] {
            db->Exec(QStringLiteral("INSERT INTO \"Session\" (\"Operator\", \"Mode\") VALUES (?, 1)"),
                     {QStringLiteral("Bench")});
        });
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    Report(state, ms);
}
BENCHMARK(OneRowPerCommit)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return orbel::bench::RunCoreBenchmarks(argc, argv);
}
