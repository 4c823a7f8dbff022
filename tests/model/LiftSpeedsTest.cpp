/*
 * Checks the lift speed tables made for a model name and the text-to-number helpers used for
 * reading record fields. The table tests compare exact floats at chosen steps, then walk whole
 * tables for order and rounding. The field tests cover rounding, limiting with its shared counter,
 * and reading separated fields up to the first one that is missing.
 */
#include "model/objects/LiftSpeeds.h"
#include "model/objects/RecordFields.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace orbel;

namespace {

struct Step {
    const char* model;
    int step;
    float value;
};

} // namespace

TEST(LiftSpeeds, TablesAtTheTellingSteps) {
    const Step steps[] = {
        {"TQ52", 1, 0.2f},
        {"TQ52", 2, 0.204f},
        {"TQ52", 3, 0.207f},
        {"TQ52", 10, 0.236f},
        {"TQ52", 127, 1.982f},
        {"TQ52", 128, 2.018f},
        {"TQ52", 200, 7.484f},
        {"TQ52", 253, 19.639f},
        {"TQ52", 254, 20.0f},
        {"LM30CJ", 200, 7.484f},
        {"LM50", 1, 0.2f},
        {"LM50", 3, 0.209f},
        {"LM50", 10, 0.243f},
        {"LM50", 127, 3.128f},
        {"LM50", 128, 3.197f},
        {"LM50", 200, 15.387f},
        {"LM50", 253, 48.921f},
        {"LM50", 254, 50.0f},
        {"", 254, 50.0f},
        {"TQ52S", 1, 1.0f},
        {"TQ52S", 2, 1.025f},
        {"TQ52S", 3, 1.05f},
        {"TQ52S", 10, 1.247f},
        {"TQ52S", 127, 22.088f},
        {"TQ52S", 128, 22.637f},
        {"TQ52S", 200, 132.71f},
        {"TQ52S", 253, 487.868f},
        {"TQ52S", 254, 500.0f},
        // Built step by step; the closed-form power would give 216.902 here.
        {"TQ52S", 220, 216.901f},
    };
    for (const Step& s : steps) {
        const LiftSpeedTable table = MakeLiftSpeeds(QString::fromLatin1(s.model));
        // The comparison is exact, without a tolerance, so a change in float arithmetic or in the
        // order of rounding can fail here.
        EXPECT_EQ(table[s.step], s.value) << s.model << " step " << s.step;
    }
}

TEST(LiftSpeeds, TablesRiseStrictlyAndStayRoundedToThreeDecimals) {
    for (const char* model : {"TQ52", "TQ52S", "LM80Q"}) {
        const LiftSpeedTable table = MakeLiftSpeeds(QString::fromLatin1(model));
        // Starts at 2 because each step is compared with the one before and the first speed is at
        // index 1.
        for (int i = 2; i <= kLiftSpeedSteps; ++i) {
            ASSERT_GT(table[i], table[i - 1]) << model << " step " << i;
            // A float cannot hold most decimals exactly, so the value is rounded to whole
            // thousandths and turned back into the nearest float. A properly rounded entry, such
            // as 0.207, comes back unchanged.
            const double scaled = std::nearbyint(static_cast<double>(table[i]) * 1000.0);
            ASSERT_EQ(table[i], static_cast<float>(scaled / 1000.0)) << model << " step " << i;
        }
    }
}

TEST(RecordFields, WholeNumbersRoundHalfToEvenAndStayInRange) {
    EXPECT_EQ(WholeNumber(QStringLiteral("2.5")), 2);
    EXPECT_EQ(WholeNumber(QStringLiteral("3.5x")), 4);
    // The counter is global and may already be above zero, so only the increase counts: four
    // limited values follow before it is read.
    const int clamped = gClampedValues;
    EXPECT_EQ(Whole32(QStringLiteral("99999999999")), INT32_MAX) << "limited, never a wrapped value";
    EXPECT_EQ(Whole32(QStringLiteral("-1e26")), INT32_MIN);
    EXPECT_EQ(WholeNumber(QStringLiteral("1e300")), INT64_MAX);
    EXPECT_EQ(Single(QStringLiteral("1e39")), std::numeric_limits<float>::max());
    EXPECT_EQ(gClampedValues, clamped + 4) << "each limited value is counted for the load's warning";
    EXPECT_EQ(SingleText(std::numeric_limits<float>::infinity()), QStringLiteral("3.402823e+38"));
    EXPECT_EQ(WholePart32(QStringLiteral("7.9")), 7);
    // Rounds down rather than towards zero, which would give 0 here.
    EXPECT_EQ(WholePart32(QStringLiteral("-0.5")), -1);
}

TEST(RecordFields, ReaderStopsAtTheFirstMissingSeparator) {
    // The literal is split because a hex escape takes every hex digit that follows, so the "b"
    // would otherwise become part of the separator. "tail" has no separator after it and therefore
    // does not count as a complete field.
    FieldReader reader(QStringLiteral("a\x1b"
                                      "b\x1b"
                                      "tail"));
    EXPECT_EQ(reader.CompleteFieldsLeft(), 2);
    EXPECT_EQ(reader.Next(), QStringLiteral("a"));
    EXPECT_EQ(reader.Next(), QStringLiteral("b"));
    EXPECT_EQ(reader.Next(), std::nullopt);
    EXPECT_TRUE(reader.Exhausted());
    EXPECT_EQ(reader.Next(), std::nullopt) << "once missing, every later field is missing";
}
