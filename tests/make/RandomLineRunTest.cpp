// Seeded random lines of one to four robots (chains, ovens, liftouts, transfers, now and then
// robots wider than a position, whose stop lights guard the transfers), each made
// from the Program menu with the make's default answers and, when the make wrote its program
// without a warning, simulated with a stack of six baskets of the line's treatments on virtual
// time: every stacked basket is unloaded with its visits in its treatment's order, none is
// invented and none is lost. A make that cannot write such a program refuses or warns.
//
// ORBEL_RANDOM_RUNS=N runs N lines (two by default: a run costs a make and up to a few
// simulated hours; 300 for the whole table; when none of them was written without a warning,
// the lines go on until one is, and fail when none is), ORBEL_RANDOM_SEED=S starts at seed S; a failure
// names the seed, what was built and where the baskets stand. The tally of the lines (made,
// refused, warned, stacked, unloaded, visits right, invented, nowhere) is printed at the end;
// ORBEL_RANDOM_RUNS_TELL=1 names each refusal's and warning's boxes and each run's outcome too,
// ORBEL_RANDOM_RUNS_DUMP=folder keeps each written program there, ORBEL_RANDOM_RUNS_DESCRIBE=1
// prints each line as built. ORBEL_RANDOM_RUNS_WARNED=1 also runs the lines whose only
// warnings leave the program able to run (times cut, doors left out, codes a reader cannot
// tell) and tallies them apart. ORBEL_RANDOM_RUNS_WIDER=1 builds wider lines (RandomLine.h):
// also what the make supports and the plain lines never have. ORBEL_RANDOM_RUNS_SHAPES=1 builds
// shaped lines (RandomLine.h): positions of two roles, lids and Hot Airs on hand-overs, visits
// twice in a row, re-dips before a multiple unloading, dips, two robots taking from one chain
// end. ORBEL_RANDOM_RUNS_FULL=1 keeps each line full: eighteen baskets stacked in place of six,
// over a bound three times as long. ORBEL_RANDOM_RUNS_TABLE=1 only counts what fails (no test
// failure) and prints the table: lines refused by each message (and whether it was the only
// critical one), warned, written, through, stacked baskets lost, basket objects on no holder and
// those of code 0, execution errors, and each shape's lines. The table of 1,000 shaped lines
// (one command line):
//
//   ORBEL_RANDOM_RUNS=1000 ORBEL_RANDOM_RUNS_SHAPES=1 ORBEL_RANDOM_RUNS_TABLE=1
//     build/dev/tests/test_make --gtest_filter=RandomLineRuns.EveryProgramWrittenWithoutAWarning*

#include "RandomLine.h"

#include "support/LineRun.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace orbel::test {
namespace {

// A make's box as the table counts it: the names of the line's positions, numbers and what
// stands in parentheses left out, so that one rule is one message whatever line it refuses.
QString MessageOf(const QString& text) {
    static const QRegularExpression parentheses(QStringLiteral("\\([^()]*\\)"));
    static const QRegularExpression numbers(QStringLiteral("\\d+"));
    QString key = text.simplified();
    std::vector<QString> names;
    for (const clsPosition* p : gLinePositions.Objects())
        names.push_back(p->Text().simplified());
    // The longest first: "10 Tank" is no "1" followed by "0 Tank".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // A name without a number ("Loading") is a word of the messages too.
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (const QString& n : names)
        if (n.contains(digit) && key.contains(n))
            key.replace(QRegularExpression(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(n) +
                                           QStringLiteral("(?!\\w)")),
                        QStringLiteral("<position>"));
    key.replace(parentheses, QString());
    key.replace(numbers, QStringLiteral("#"));
    return key.simplified().left(110);
}

// A line's text without what names one line's sequence or treatment in front ("Incorrect:
// 0123-3456: ", "01-02: "): each word without blanks before a colon.
QString WithoutLeadingName(QString line) {
    for (qsizetype colon = line.indexOf(QStringLiteral(": "));
         colon > 0 && !line.left(colon).contains(QLatin1Char(' ')); colon = line.indexOf(QStringLiteral(": ")))
        line = line.mid(colon + 2);
    return line;
}

// The messages of the make's warning and critical boxes from `from` on, and of those the
// critical ones (what refuses a make): each refusal under "The program cannot be made:" on its
// own (its robot left out), each further head in that box ending in a colon without the lines
// it lists, any other box by its first line (its title too, unless a robot's name).
struct Messages {
    std::set<QString> all, critical;
};
Messages MessagesShown(const std::vector<ScriptedPrompter::Shown>& shown, std::size_t from) {
    QStringList robots;
    for (const clsRobot* r : gRobots.Objects())
        robots << r->Text().simplified();
    static const QRegularExpression treatment(QStringLiteral("^\\d+-\\d+: "));
    const QString head = QStringLiteral("The program cannot be made:");
    Messages out;
    const auto add = [&out](const QString& message, bool critical) {
        out.all.insert(message);
        if (critical) out.critical.insert(message);
    };
    for (std::size_t k = from; k < shown.size(); ++k) {
        const auto& s = shown[k];
        if (s.kind != ScriptedPrompter::Shown::Message ||
            (s.icon != MsgIcon::Exclamation && s.icon != MsgIcon::Critical))
            continue;
        const bool critical = s.icon == MsgIcon::Critical;
        const QStringList lines =
            QString(s.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(head);
        if (at >= 0) {
            bool listing = false; // the lines a head lists
            for (qsizetype i = at + 1; i < lines.size() && !lines[i].trimmed().isEmpty(); ++i) {
                QString line = lines[i].trimmed();
                if (line.contains(treatment)) continue;
                const qsizetype colon = line.indexOf(QStringLiteral(": "));
                if (colon >= 0 && robots.contains(line.left(colon).simplified())) {
                    line = line.mid(colon + 2);
                    listing = false;
                } else if (listing) {
                    continue;
                }
                if (line.endsWith(QLatin1Char(':'))) listing = true;
                add(MessageOf(line), critical);
            }
            continue;
        }
        const QString title = s.title.simplified();
        const QString first = lines.value(0).trimmed();
        add(MessageOf(WithoutLeadingName(robots.contains(title) || title.isEmpty()
                                             ? first
                                             : title + QStringLiteral(": ") + first)),
            critical);
    }
    return out;
}

struct Tally {
    int lines = 0, refused = 0, warned = 0, run = 0, through = 0, authorized = 0, authorizedThrough = 0;
    int stacked = 0, unloaded = 0, visitsRight = 0, phantom = 0, nowhere = 0;
    int warnedRun = 0, warnedThrough = 0;
    int linesLost = 0, loose = 0, looseCodeZero = 0, linesWithCodeZero = 0, linesWithErrors = 0;
    int linesPuttingOntoOccupied = 0, linesInventing = 0;
    // By message: the lines refused (or warned) with it, and those refused by it alone.
    struct ByMessage {
        int lines = 0, alone = 0;
    };
    std::map<QString, ByMessage> refusedBy, warnedBy;
    // By shape (RandomLine::ShapeNames): lines, refused, warned, run, through.
    struct ByShape {
        int lines = 0, refused = 0, warned = 0, run = 0, through = 0;
    };
    std::vector<ByShape> shapes;

    // A line refused (or, made, warned): each message once; by it alone when it is the only
    // critical one.
    void Refused(const Messages& messages, bool made) {
        auto& by = made ? warnedBy : refusedBy;
        for (const QString& m : messages.all) {
            ByMessage& b = by[m];
            ++b.lines;
            if (messages.critical.size() == 1 && messages.critical.count(m) == 1) ++b.alone;
        }
    }
    // Which shapes a line had and what became of it: 0 refused, 1 warned, 2 run, 3 through.
    void Shaped(const std::vector<bool>& had, int outcome) {
        if (shapes.size() < had.size()) shapes.resize(had.size());
        for (std::size_t k = 0; k < had.size(); ++k) {
            if (!had[k]) continue;
            ByShape& s = shapes[k];
            ++s.lines;
            s.refused += outcome == 0 ? 1 : 0;
            s.warned += outcome == 1 ? 1 : 0;
            s.run += outcome >= 2 ? 1 : 0;
            s.through += outcome == 3 ? 1 : 0;
        }
    }

    void Add(const LineRunReport& r, bool authorization, bool warned) {
        if (warned) {
            // Counted apart: the goal holds for lines written without a warning.
            ++warnedRun;
            warnedThrough += r.AllThrough() ? 1 : 0;
            return;
        }
        ++run;
        through += r.AllThrough() ? 1 : 0;
        authorized += authorization ? 1 : 0;
        authorizedThrough += authorization && r.AllThrough() ? 1 : 0;
        stacked += r.stacked;
        unloaded += r.unloaded;
        visitsRight += r.visitsRight;
        phantom += r.phantom;
        nowhere += r.nowhere;
        linesLost += r.nowhere > 0 || r.loose > 0 ? 1 : 0;
        loose += r.loose;
        looseCodeZero += r.looseCodeZero;
        linesWithCodeZero += r.looseCodeZero > 0 ? 1 : 0;
        linesWithErrors += r.errors.isEmpty() ? 0 : 1;
        const bool ontoOccupied = std::any_of(r.errors.begin(), r.errors.end(), [](const QString& e) {
            return e.contains(QLatin1String("Basket put onto an occupied position"));
        });
        linesPuttingOntoOccupied += ontoOccupied ? 1 : 0;
        linesInventing += r.phantom > 0 ? 1 : 0;
    }
    void Print(std::uint64_t first) const {
        std::printf("%d random lines from seed %llu: %d refused, %d written with a warning, %d written and run "
                    "(%d carried every basket through; with basket authorization %d, %d through): %d stacked, "
                    "%d unloaded, %d with visits in order, %d invented, %d nowhere\n",
                    lines, static_cast<unsigned long long>(first), refused, warned, run, through, authorized,
                    authorizedThrough, stacked, unloaded, visitsRight, phantom, nowhere);
        if (warnedRun > 0)
            std::printf("written with a warning that leaves them able to run: %d run, %d through\n", warnedRun,
                        warnedThrough);
    }
    // The whole table: the counts, the refusals and warnings by message, the shapes.
    void PrintTable(std::uint64_t first, const QStringList& shapeNames) const {
        std::printf("\n| %d lines from seed %llu | lines |\n|---|---:|\n", lines,
                    static_cast<unsigned long long>(first));
        const std::pair<const char*, int> rows[] = {
            {"refused", refused},
            {"written with a warning", warned},
            {"written without a warning (run)", run},
            {"through (every basket, none lost, no error)", through},
            {"lines that lost baskets", linesLost},
            {"lines with basket objects of code 0 on no holder", linesWithCodeZero},
            {"lines whose units stopped at an execution error", linesWithErrors},
            {"of those, at a put onto an occupied position", linesPuttingOntoOccupied},
            {"lines that invented baskets (written or standing beyond the stack)", linesInventing}};
        for (const auto& [name, n] : rows)
            std::printf("| %s | %d |\n", name, n);
        std::printf("\n| baskets of the lines run | count |\n|---|---:|\n| stacked | %d |\n| unloaded | %d |\n"
                    "| with visits in order | %d |\n| invented | %d |\n| lost (stacked, nowhere) | %d |\n"
                    "| objects on no position and no robot | %d |\n| of those, code 0 | %d |\n",
                    stacked, unloaded, visitsRight, phantom, nowhere, loose, looseCodeZero);
        const auto byMessage = [](const char* what, const std::map<QString, ByMessage>& by) {
            std::vector<std::pair<QString, ByMessage>> sorted(by.begin(), by.end());
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const auto& a, const auto& b) { return a.second.lines > b.second.lines; });
            std::printf("\n| %s by message | lines | the only critical one |\n|---|---:|---:|\n", what);
            for (const auto& [message, b] : sorted)
                std::printf("| %s | %d | %d |\n", qPrintable(message), b.lines, b.alone);
        };
        byMessage("refused", refusedBy);
        byMessage("warned", warnedBy);
        if (shapes.empty()) return;
        std::printf("\n| shape | lines | refused | warned | run | through |\n|---|---:|---:|---:|---:|---:|\n");
        for (std::size_t k = 0; k < shapes.size(); ++k)
            std::printf("| %s | %d | %d | %d | %d | %d |\n", qPrintable(shapeNames.value(static_cast<qsizetype>(k))),
                        shapes[k].lines, shapes[k].refused, shapes[k].warned, shapes[k].run, shapes[k].through);
    }
};

class RandomLineRuns : public RandomLineMake {
protected:
    static constexpr int kStacked = 6;
    // The bound of a run of six baskets, longer in proportion for a fuller stack.
    static constexpr int kBoundSeconds = 4 * 3600;
    // A run that moves no basket for this long stands still for good.
    static constexpr int kStillSeconds = 1800;

    // Whether a program written with these warnings still runs: minimum times cut to what the
    // unit holds, doors left out of the program, display messages left without a number (the
    // unit's box; the make's last word names it when the program cannot run), codes a
    // loading's reader cannot tell (then `readable` is the highest code every reader tells).
    // Any other warning: no run.
    static bool StillRuns(const QStringList& warnings, int& readable) {
        static const QRegularExpression upTo(QStringLiteral("read the codes up to (\\d+)"));
        readable = std::numeric_limits<int>::max();
        for (const QString& w : warnings) {
            if (w.contains(QLatin1String("Minimum times longer than the unit can hold were cut")) ||
                w.contains(QLatin1String("Some Doors could not be included")) ||
                (w.endsWith(QLatin1String(": Run out of Messages")) &&
                 !w.contains(QLatin1String("cannot run as written"))))
                continue;
            if (!w.contains(upTo)) return false;
            for (auto it = upTo.globalMatch(w); it.hasNext();)
                readable = std::min(readable, it.next().captured(1).toInt());
        }
        return true;
    }

    // `stacked` baskets of the line's treatments, in turn (only codes up to `readable`).
    QString Stack(int readable = std::numeric_limits<int>::max()) const {
        return LineRun::CodesInTurn(stacked, readable);
    }

    // Runs until every basket is through, the bound passes or nothing moves any more.
    LineRunReport RunBounded() {
        LineRunReport report;
        QStringList before;
        int still = 0, seconds = 0;
        const int bound = kBoundSeconds / kStacked * std::max(stacked, kStacked);
        while (seconds < bound) {
            report = line.Run(600);
            seconds += report.seconds;
            report.seconds = seconds;
            if (report.unloaded >= report.stacked || !gSimulation) break;
            QStringList now = report.standing;
            now << QString::number(report.baskets.size());
            still = now == before ? still + 600 : 0;
            if (still >= kStillSeconds) break;
            before = now;
        }
        return report;
    }

    static bool WiderLines() { return EnvironmentNumber("ORBEL_RANDOM_RUNS_WIDER", 0) != 0; }
    static bool ShapedLines() { return EnvironmentNumber("ORBEL_RANDOM_RUNS_SHAPES", 0) != 0; }

    // The baskets stacked on each line run: six, or with ORBEL_RANDOM_RUNS_FULL=1 the line
    // kept full.
    int stacked = EnvironmentNumber("ORBEL_RANDOM_RUNS_FULL", 0) != 0 ? LineRun::kFullStack : kStacked;
    bool shaped = ShapedLines();

    // One line (a wider one when wider): empty when it passed, else its seed's story. A line
    // written with warnings that leave it able to run is run when runWarned.
    QString RunOne(std::uint64_t seed, Tally& tally, bool wider = WiderLines(),
                   bool runWarned = qEnvironmentVariableIsSet("ORBEL_RANDOM_RUNS_WARNED")) {
        QFile::remove(ProgramPath());
        gParticularPositions.clear();
        gIncludeBasketAuthorization = 0;
        AllowSeededBoxes();
        // The option outlives a cleared installation; a wider line may have switched it on.
        gAcceptMoreThanOneBasket = false;
        RandomLine built(seed, 4, 30, wider, shaped);
        built.Build([this](int robots, int positions, const QString& version) {
            BuildLine(robots, positions, version);
        });
        ++tally.lines;
        // The authorization a take waits for is answered by the maker's service mode.
        if (gCreateBasketAuthorization) program.EnterServiceMode();
        const std::size_t before = answers.shown.size();
        const bool made = line.Make(ProgramPath());
        const QStringList warnings = Warnings(before);
        if (qEnvironmentVariableIsSet("ORBEL_RANDOM_RUNS_DESCRIBE"))
            std::printf("%s\n", qPrintable(built.Describe()));
        const QString dump = qEnvironmentVariable("ORBEL_RANDOM_RUNS_DUMP");
        if (made && !dump.isEmpty()) {
            QDir().mkpath(dump);
            QFile::copy(ProgramPath(), QDir(dump).filePath(QStringLiteral("%1.qve").arg(seed)));
        }
        int readable = std::numeric_limits<int>::max();
        const bool warned = !warnings.isEmpty();
        const std::vector<bool> shapes = built.ShapesHad();
        if (!made || warned) {
            tally.Refused(MessagesShown(answers.shown, before), made);
            tally.Shaped(shapes, made ? 1 : 0);
            if (qEnvironmentVariableIsSet("ORBEL_RANDOM_RUNS_TELL"))
                std::printf("seed %llu %s: %s\n", static_cast<unsigned long long>(seed),
                            made ? "warned" : "refused", qPrintable(warnings.join(QStringLiteral(" | "))));
            ++(made ? tally.warned : tally.refused);
            if (!made || !runWarned || !StillRuns(warnings, readable) ||
                Stack(readable).isEmpty())
                return {};
        }
        answers.AnswerInput(QStringLiteral("10")); // residence times at 10 %
        LineRunReport report;
        if (line.Simulate(ProgramPath())) {
            line.Stack(Stack(readable));
            line.StartAll();
            report = RunBounded();
            line.Stop();
        }
        gOrbelMode = kFalse;
        tally.Add(report, gCreateBasketAuthorization, warned);
        if (!warned) tally.Shaped(shapes, report.AllThrough() ? 3 : 2);
        if (qEnvironmentVariableIsSet("ORBEL_RANDOM_RUNS_TELL"))
            std::printf("seed %llu ran: %s%s%s\n", static_cast<unsigned long long>(seed),
                        report.AllThrough() ? "through" : "stalled",
                        gCreateBasketAuthorization ? " (basket authorization)" : "", warned ? " (warned)" : "");
        if (report.AllThrough()) return {};
        return built.Describe() + QStringLiteral("\n") + QString::fromStdString(report.Describe());
    }
};

// Seeds whose lines once stalled or mixed up treatments, each for a fault of the make: the
// basket at an oven's end left for the oven to start against it (157), a FIFO whose take dips
// without deposit on its way held its counters for good (263), a basket dipped without
// deposit left on the hook for another treatment's take (265), baskets out of an oven that
// reached a tank shared with another treatment without a code, and an oven started against
// the basket at its end while its next tank was full (86), a lid of a transfer position that
// the next robot opened just as it had closed, the putting robot still waiting to see it
// closed (4808), a basket dipped without deposit on its way whose procedure checked the
// positions with a maximum time again once it had found its destination free: the basket the
// check moved there had the dipped one put on top of it, and one of them was lost (6670), a
// take from a chain's end into a FIFO whose chain stepped the next basket to the end: the
// FIFO's next place took that basket too, as if of the first one's treatment (6348), a chain
// loaded by one robot and emptied by the next, whose step waited for the loading robot's claim
// while holding its own: the loading robot claimed in between and waited for the step's claim
// to go, both for good (4544, once the basket taken from the chain's end got its own times);
// robots wider than a position, the middle one of three starting its take from the previous
// transfer position beside the next one, where it still held the stop light of its put there:
// it waited for the next robot's flag, set to take that basket, holding its own (37151).
// Wider lines: a chain that loads the line, a FIFO after it, whose counter was given the cell
// of the chain's first place, where the code read waits for the chain to step: counted down,
// the code became another treatment's (1044); robots two positions wide, one of which unhooked
// its basket on the transfer position and went back over its centre to close the lid, asking
// for the next robot's stop light again while holding its own: both waited for good (5171).
// Robots with more messages than their unit holds, whose takes, puts and visits were left
// without a number and never reached the logger, which lost their baskets (27008, 27762): the
// make warns only of display messages left at 00 (`warned`), and the line runs.
// Refused now, by the name of what to change: a lid on a transfer position whose outputs the
// wiring ran out of, driven on output 00 by both robots, so that it never opened (26091); an
// oven left through a FIFO of each treatment's own, its take chosen by a code the oven does not
// keep, so that no take was chosen and the baskets stayed in it (37205).
TEST_F(RandomLineRuns, LinesThatShowedAFaultCarryEveryBasketThrough) {
    struct Seed {
        std::uint64_t seed;
        bool wider;
        bool warned = false;
    };
    static constexpr Seed kSeeds[] = {{86, false},   {157, false},  {263, false},  {265, false},
                                      {4808, false}, {6670, false}, {6348, false}, {4544, false},
                                      {37151, false}, {1044, true},  {5171, true},  {27008, false, true},
                                      {27762, false, true}};
    static constexpr Seed kRefused[] = {{26091, true}, {37205, false}};
    Tally tally;
    for (const Seed& s : kSeeds) {
        const QString failure = RunOne(s.seed, tally, s.wider, s.warned);
        EXPECT_TRUE(failure.isEmpty()) << "ORBEL_RANDOM_SEED=" << s.seed
                                       << (s.wider ? " ORBEL_RANDOM_RUNS_WIDER=1" : "") << "\n"
                                       << failure.toStdString();
    }
    const auto warned = std::count_if(std::begin(kSeeds), std::end(kSeeds), [](const Seed& s) { return s.warned; });
    EXPECT_EQ(tally.run, static_cast<int>(std::size(kSeeds) - static_cast<std::size_t>(warned)))
        << "each line but the warned ones is written without a warning and run";
    EXPECT_EQ(tally.warnedRun, static_cast<int>(warned)) << "each warned line is still run";
    for (const Seed& s : kRefused) {
        const int before = tally.refused;
        const QString failure = RunOne(s.seed, tally, s.wider);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(tally.refused, before + 1) << "ORBEL_RANDOM_SEED=" << s.seed
                                             << (s.wider ? " ORBEL_RANDOM_RUNS_WIDER=1" : "");
    }
}

// The shaped lines of a few seeds have every shape the table counts: a draw that never comes
// would leave its row at 0 and the table silent about it.
TEST_F(RandomLineRuns, ShapedLinesHaveEveryShape) {
    const QStringList names = RandomLine::ShapeNames();
    std::vector<int> lines(static_cast<std::size_t>(names.size()), 0);
    AllowSeededBoxes();
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        RandomLine built(seed, 4, 30, false, true);
        built.Build([this](int robots, int positions, const QString& version) {
            BuildLine(robots, positions, version);
        });
        const std::vector<bool> had = built.ShapesHad();
        ASSERT_EQ(had.size(), lines.size());
        for (std::size_t k = 0; k < had.size(); ++k)
            lines[k] += had[k] ? 1 : 0;
    }
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_GT(lines[k], 0) << names.value(static_cast<qsizetype>(k)).toStdString();
}

// The lines go on past the ones asked for, up to this many more, until one was written without a
// warning and run: most lines are refused or warned, and a test that ran no line has shown
// nothing.
constexpr int kMoreSeedsForARun = 40;

TEST_F(RandomLineRuns, EveryProgramWrittenWithoutAWarningCarriesEveryBasketThrough) {
    const int count = EnvironmentNumber("ORBEL_RANDOM_RUNS", 2);
    const auto first = static_cast<std::uint64_t>(EnvironmentNumber("ORBEL_RANDOM_SEED", 1));
    // The table's run counts what fails: the lines of the causes still open are its figures.
    const bool table = EnvironmentNumber("ORBEL_RANDOM_RUNS_TABLE", 0) != 0;
    const auto end = first + static_cast<std::uint64_t>(std::max(count, 0));
    Tally tally;
    for (std::uint64_t seed = first; seed < end || (tally.run == 0 && seed < end + kMoreSeedsForARun);
         ++seed) {
        const QString failure = RunOne(seed, tally);
        if (failure.isEmpty()) continue;
        if (!table)
            ADD_FAILURE() << "ORBEL_RANDOM_SEED=" << seed << " ORBEL_RANDOM_RUNS=1\n" << failure.toStdString();
        else if (qEnvironmentVariableIsSet("ORBEL_RANDOM_RUNS_TELL"))
            std::printf("seed %llu failed:\n%s\n", static_cast<unsigned long long>(seed), qPrintable(failure));
    }
    tally.Print(first);
    if (table) tally.PrintTable(first, RandomLine::ShapeNames());
    EXPECT_GT(tally.run, 0) << "no line from seed " << first << " to "
                            << first + static_cast<std::uint64_t>(tally.lines) - 1
                            << " was written without a warning and run";
}

// The first lines of the seeds, plain and shaped, kept full: eighteen baskets stacked where the
// other runs stack six, so that ovens, chains and FIFOs fill behind the baskets those measure. A
// line that carried six baskets through may stand once full (a robot keeping a basket before
// an oven whose entry is never freed). The lines go on until two of each kind were written
// without a warning and run.
TEST_F(RandomLineRuns, LinesKeptFullCarryEveryBasketThrough) {
    stacked = LineRun::kFullStack;
    for (const bool withShapes : {false, true}) {
        shaped = withShapes;
        Tally tally;
        std::uint64_t seed = 1;
        for (; tally.run < 2 && seed <= static_cast<std::uint64_t>(kMoreSeedsForARun); ++seed) {
            const QString failure = RunOne(seed, tally, false, false);
            EXPECT_TRUE(failure.isEmpty())
                << "ORBEL_RANDOM_SEED=" << seed << " ORBEL_RANDOM_RUNS=1 ORBEL_RANDOM_RUNS_FULL=1"
                << (withShapes ? " ORBEL_RANDOM_RUNS_SHAPES=1" : "") << "\n"
                << failure.toStdString();
        }
        EXPECT_EQ(tally.run, 2) << (withShapes ? "shaped" : "plain") << " lines from seed 1 to " << seed - 1;
        EXPECT_EQ(tally.stacked, 2 * LineRun::kFullStack);
    }
}

} // namespace
} // namespace orbel::test
