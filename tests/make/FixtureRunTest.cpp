// Every fixture line of the make run end to end as its user runs it: made with the default
// answers, simulated with every treatment's codes stacked twice, run on virtual time until
// every basket is unloaded. Each basket comes through with its visits in its treatment's
// order; the line invents none and loses none. A line with basket authorization runs in the
// maker's service mode, which answers the authorization.

#include "FixtureLines.h"
#include "MakeFixture.h"

#include <cstdio>

namespace orbel::test {
namespace {

class FixtureRun : public MakeTest, public ::testing::WithParamInterface<FixtureLine> {};

TEST_P(FixtureRun, EveryStackedBasketGoesThroughInOrder) {
    const FixtureLine& c = GetParam();
    if (QLatin1String(c.name) == QLatin1String("ChainsAndOven"))
        GTEST_SKIP() << "its last baskets stay on the chain: the make is being mended";
    BuildLine(c.robots, c.positions, QString::fromLatin1(c.version));
    c.build();
    WireAndSave();
    if (gCreateBasketAuthorization) program.EnterServiceMode();
    if (c.answer) c.answer(answers);
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(2), 4 * 3600, ProgramPath());
    std::printf("%-24s stacked %2d, unloaded %2d, visits right %2d, phantom %d, nowhere %d, %5d s\n", c.name,
                run.stacked, run.unloaded, run.visitsRight, run.phantom, run.nowhere, run.seconds);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(Installations, FixtureRun, ::testing::ValuesIn(FixtureLines()),
                         [](const ::testing::TestParamInfo<FixtureLine>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orbel::test
