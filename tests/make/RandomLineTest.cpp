// Seeded random lines through Program > Automatic Program: every make either refuses with a
// message or writes a program whose every instruction matches its version's pattern, and a
// call of routine 00 only follows the box of the section that ran out. A program the make
// calls runnable is simulated for a few minutes with stacked baskets: its units never stop
// at an execution error.
//
// ORBEL_RANDOM_LINES=N makes N lines (100 by default, dealt to four tests that ctest runs
// side by side), ORBEL_RANDOM_SEED=S starts at seed S; a failure names its seed and what
// was built. ORBEL_RANDOM_SIMULATED=N simulates the first N written programs of each test (5
// by default, -1 every one), ORBEL_RANDOM_SIMULATED_MINUTES=M for M simulated minutes (2 by
// default, 0 none). ORBEL_RANDOM_LINES_DUMP=folder keeps each written program (from its first unit
// block on) and the texts shown, one file per seed, to compare two builds.
// ORBEL_RANDOM_LINES_SHAPES=1 makes shaped lines (RandomLine.h).

#include "RandomLine.h"

#include "LineChecks.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgrammerVersions.h"

#include "shell/Translate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace orbel::test {
namespace {

// The box of the shortage that leaves a call of routine 00: the section the call names.
QString RunOutOfSectionCalled(const QString& call) {
    const QChar kind = call.size() == 6 ? call.at(3) : call.front();
    const char* section = kind == QLatin1Char('P')   ? "Procedures"
                          : kind == QLatin1Char('C') ? "Subroutines"
                                                     : "Reserved Subroutines";
    return TranslateMake(QStringLiteral("Run out of")) + QLatin1Char(' ') +
           TranslateMake(QString::fromLatin1(section));
}

// Each check names what it finds wrong in one made line, nothing when the line is right.
using LineCheck = QStringList (*)(const MadeLine&);

// A make that writes nothing says why.
QStringList RefusalsAreTold(const MadeLine& made) {
    if (!made.program.isEmpty()) return {};
    for (const auto& s : made.shown)
        if (s.kind == ScriptedPrompter::Shown::Message) return {};
    return {QStringLiteral("no program and no message")};
}

// The make's own check of the lines never fires (every cause is mended), and every written
// instruction matches its version's pattern.
QStringList LinesMatchTheirPatterns(const MadeLine& made) {
    QStringList problems;
    for (const auto& s : made.shown)
        if (s.text.contains(Translate(QStringLiteral("The unit would refuse these lines:"))))
            problems << s.text.left(1500);
    if (made.program.isEmpty()) return problems;
    const OrderedDictionary<QString> codes = ChosenProgrammerCodes();
    for (const ProgramBlock& block : ReadProgramBlocks(made.program))
        for (const ProgramRoutine& routine : block.routines)
            for (const ProgramLine& l : routine.lines)
                if (!MatchesProgrammerCodes(codes, l.instruction))
                    problems << block.unit + QLatin1Char(' ') + routine.header + QStringLiteral(": ") +
                                    l.text;
    return problems;
}

// A call of routine 00 only stands where its section ran out, and the make said so.
QStringList CallsOfZeroFollowTheirShortage(const MadeLine& made) {
    QStringList problems;
    for (const ProgramBlock& block : ReadProgramBlocks(made.program))
        for (const ProgramRoutine& routine : block.routines)
            for (const ProgramLine& l : routine.lines)
                if (CallsRoutineZero(l.instruction) && !made.Saw(RunOutOfSectionCalled(l.instruction)))
                    problems << block.unit + QLatin1Char(' ') + routine.header +
                                    QStringLiteral(": a call of 00 with no shortage told: ") + l.text;
    return problems;
}

// The default connections gave no input or output to two objects.
QStringList NoIOServesTwoObjects(const MadeLine& made) {
    return made.ioConnectedTwice;
}

// Every routine a unit's program calls is in that unit's program (a call of 00 stands for a
// routine a shortage left without a number: the check above answers for those).
QStringList EveryCallNamesARoutineOfItsUnit(const MadeLine& made) {
    if (made.program.isEmpty()) return {};
    QStringList problems;
    for (const QString& call : CallsWithoutRoutine(made.program))
        if (!call.endsWith(QStringLiteral(" 00"))) problems << call;
    return problems;
}

// A program the make wrote without saying it cannot run runs in the emulated units, with
// stacked baskets, without stopping at an execution error.
QStringList UnitsRunWithoutExecutionError(const MadeLine& made) {
    return made.executionErrors;
}

const LineCheck kChecks[] = {RefusalsAreTold,
                             LinesMatchTheirPatterns,
                             CallsOfZeroFollowTheirShortage,
                             NoIOServesTwoObjects,
                             EveryCallNamesARoutineOfItsUnit,
                             UnitsRunWithoutExecutionError};

class RandomLines : public RandomLineMake, public ::testing::WithParamInterface<int> {
protected:
    // One line made and checked: empty when it passed, otherwise what went wrong.
    QString MakeOne(std::uint64_t seed) {
        const MadeLine made = Make(seed);
        if (made.simulated) ++simulated;
        Dump(made);
        QStringList problems;
        for (LineCheck check : kChecks)
            problems << check(made);
        if (problems.isEmpty()) return {};
        problems.removeDuplicates();
        if (problems.size() > 8) problems = problems.mid(0, 8) << QStringLiteral("...");
        QStringList shown;
        for (const auto& s : made.shown)
            shown << s.text;
        return made.built + QStringLiteral("\n  ") + problems.join(QStringLiteral("\n  ")) +
               QStringLiteral("\n  shown while building: ") +
               made.shownBuilding.join(QStringLiteral(" | ")).left(300) + QStringLiteral("\n  shown: ") +
               shown.join(QStringLiteral(" | ")).left(600) + QStringLiteral("\n  shown while simulating: ") +
               made.shownSimulating.join(QStringLiteral(" | ")).left(600);
    }

    int simulated = 0; // the lines whose program ran in the emulated units

    static void Dump(const MadeLine& made) {
        const QString folder = qEnvironmentVariable("ORBEL_RANDOM_LINES_DUMP");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        const qsizetype units = made.program.indexOf(QStringLiteral("\r\n[") + QChar(27));
        QFile program(QDir(folder).filePath(QStringLiteral("%1.qve").arg(made.seed)));
        if (program.open(QIODevice::WriteOnly))
            program.write(made.program.mid(std::max<qsizetype>(units, 0)).toUtf8());
        QStringList shown;
        for (const auto& s : made.shown)
            shown << s.text;
        QFile texts(QDir(folder).filePath(QStringLiteral("%1.txt").arg(made.seed)));
        if (texts.open(QIODevice::WriteOnly)) texts.write(shown.join(QStringLiteral("\n---\n")).toUtf8());
    }
};

// The seeds are dealt to a few tests in turn, so that ctest runs them side by side.
constexpr int kShards = 4;

TEST_P(RandomLines, EveryMakeRefusesWithAMessageOrWritesLinesItsUnitAccepts) {
    const int count = EnvironmentNumber("ORBEL_RANDOM_LINES", 100);
    const auto first = static_cast<std::uint64_t>(EnvironmentNumber("ORBEL_RANDOM_SEED", 1));
    const auto end = first + static_cast<std::uint64_t>(std::max(count, 0));
    int failures = 0, made = 0, written = 0;
    QElapsedTimer timer;
    timer.start();
    for (std::uint64_t seed = first + static_cast<std::uint64_t>(GetParam()); seed < end && failures < 10;
         seed += kShards) {
        const QString problem = MakeOne(seed);
        ++made;
        if (!problem.isEmpty()) {
            ++failures;
            ADD_FAILURE() << "ORBEL_RANDOM_SEED=" << seed << " ORBEL_RANDOM_LINES=1\n"
                          << problem.toStdString();
        }
        if (QFile::exists(ProgramPath())) ++written;
    }
    std::printf("%d random lines (seeds from %llu, every %d-th): %d programs written, %d simulated, %lld ms\n",
                made, static_cast<unsigned long long>(first) + static_cast<unsigned long long>(GetParam()),
                kShards, written, simulated, static_cast<long long>(timer.elapsed()));
    // The programs the make calls runnable run in the emulated units: a simulation that never
    // started has shown nothing of them.
    if (simulatedLines_ > 0) {
        EXPECT_GT(simulated, 0) << simulatedLines_ << " programs to simulate, none started";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomLines, ::testing::Range(0, kShards));

} // namespace
} // namespace orbel::test
