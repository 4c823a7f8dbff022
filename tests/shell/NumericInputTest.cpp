/*
 * Drives InputNumericValue with scripted answers and checks the number it returns and the message
 * boxes shown on the way. Each Case queues typed answers and button presses in the product's
 * prompter, which records what was shown for comparison afterwards. The queue has to be filled
 * before the call, because the call takes its answers while it runs. Two separate tests cover the
 * wording of the question and a run with gValidationRunning set, where no box appears.
 */
#include "shell/NumericInput.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

using namespace orbel;

namespace {
// The limits as refusal messages state them for a range of 0 to 1. With step 1 they have no step
// line, while the question with step 5 further down has one.
const QString kLimits01 = "Minimum value = 0\r\nMaximum value = 1\r\n";

struct Case {
    // Becomes part of the googletest name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int minimum, maximum, step;
    std::vector<int> taken;
    // With useTaken false a null pointer is passed and no list is checked. With refuseTaken true a
    // taken value is refused outright; with false the user is asked whether to continue.
    bool useTaken, refuseTaken;
    std::vector<std::optional<QString>> inputs; // typed answers; nullopt = Cancel
    std::vector<MsgResult> buttons;             // answers to "Continue anyway?"
    // Giving up, by Cancel or by a blank answer, returns minimum - 1, which lies outside the
    // range: 4 for a minimum of 5, -1 for a minimum of 0.
    int expected;
    QStringList messages; // message boxes shown, in order (input boxes not listed)
};

// Googletest finds this function through the namespace of Case, so the two have to stay together.
// Failures then print the name instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class NumericInput : public ::testing::TestWithParam<Case> {};

TEST_P(NumericInput, AnswersAndMessages) {
    const Case& c = GetParam();
    test::TestProduct product(false);
    for (const auto& in : c.inputs)
        product.prompter.AnswerInput(in);
    for (MsgResult b : c.buttons)
        product.prompter.AnswerMessage(b);
    // Every refusal listed is a warning; the "Continue anyway?" question is none.
    for (const QString& m : c.messages)
        if (!m.startsWith("Continue anyway?")) product.prompter.ExpectBox(m);
    // The minimum is also passed as the proposed value; the cases don't compare it, as the
    // question test below does that with a proposal of its own.
    int got = InputNumericValue("Title", c.minimum, c.maximum, c.minimum, {}, c.step,
                                c.useTaken ? &c.taken : nullptr, c.refuseTaken);
    EXPECT_EQ(got, c.expected);
    // The prompter records input boxes as well, so the messages are picked out first. Comparing
    // whole lists then catches a missing, extra or misplaced box.
    QStringList messages;
    for (const auto& s : product.prompter.shown) {
        if (s.kind == ScriptedPrompter::Shown::Message) {
            messages << s.text;
            EXPECT_EQ(s.title, "Title");
        }
    }
    EXPECT_EQ(messages, c.messages);
}

// A refusal leads to the question again, so those cases queue a second answer. " 0.6 " is trimmed
// and rounded to 1. "1,7" is refused with 1.7 in the message, not the rounded 2. 1e30 doesn't fit
// an int and has to end as out of range, not as a wrapped number. -5 is no multiple of 10, but -10
// is. Step 0 turns the multiple check off, so 7 passes. Answering No to "Continue anyway?" adds
// the plain warning before the question returns.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, NumericInput,
    ::testing::Values(Case{"CommaIsDecimalPoint", 0, 1, 1, {}, false, false, {"1,0"}, {}, 1, {}},
                      Case{"RoundedToWhole", 0, 1, 1, {}, false, false, {" 0.6 "}, {}, 1, {}},
                      Case{"OutOfRangeThenCancelGivesMinimumMinusOne",
                           0,
                           1,
                           1,
                           {},
                           false,
                           false,
                           {"2", std::nullopt},
                           {},
                           -1,
                           {kLimits01 + "\r\n\r\nValue out of range = 2"}},
                      Case{"EmptyAnswerGivesUp", 5, 9, 1, {}, false, false, {"   "}, {}, 4, {}},
                      Case{"NonNumericAskedAgain",
                           0,
                           1,
                           1,
                           {},
                           false,
                           false,
                           {"abc", "0"},
                           {},
                           0,
                           {kLimits01 + "\r\n\r\nNon-numeric value = abc"}},
                      Case{"CommaShownAsPointInMessage",
                           0,
                           1,
                           1,
                           {},
                           false,
                           false,
                           {"1,7", "1"},
                           {},
                           1,
                           {kLimits01 + "\r\n\r\nValue out of range = 1.7"}},
                      Case{"NotAMultipleOfTheStep",
                           100,
                           1000,
                           10,
                           {},
                           false,
                           false,
                           {"105", "110"},
                           {},
                           110,
                           {"105: Value has to be a multiple of 10"}},
                      Case{"NegativeValueMustBeAMultipleToo",
                           -100,
                           100,
                           10,
                           {},
                           false,
                           false,
                           {"-5", "-10"},
                           {},
                           -10,
                           {"-5: Value has to be a multiple of 10"}},
                      Case{"HugeNumberIsOutOfRange",
                           0,
                           1,
                           1,
                           {},
                           false,
                           false,
                           {"1e30", std::nullopt},
                           {},
                           -1,
                           {kLimits01 + "\r\n\r\nValue out of range = 1e30"}},
                      Case{"StepZeroAllowsEveryValue", 0, 10, 0, {}, false, false, {"7"}, {}, 7, {}},
                      Case{"TakenRefused",
                           0,
                           10,
                           1,
                           {3, 5},
                           true,
                           true,
                           {"5", "6"},
                           {},
                           6,
                           {"This value is already taken: 5"}},
                      Case{"TakenAcceptedWithYes",
                           0,
                           10,
                           1,
                           {5},
                           true,
                           false,
                           {"5"},
                           {MsgResult::Yes},
                           5,
                           {"Continue anyway?\r\nThis value is already taken: 5"}},
                      Case{"TakenDeclinedWithNoAsksAgain",
                           0,
                           10,
                           1,
                           {5},
                           true,
                           false,
                           {"5", std::nullopt},
                           {MsgResult::No},
                           -1,
                           {"Continue anyway?\r\nThis value is already taken: 5",
                            "This value is already taken: 5"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(NumericInputQuestion, StatesPromptLimitsStepAndProposal) {
    test::TestProduct product(false);
    product.prompter.AnswerInput(QString("20"));
    EXPECT_EQ(InputNumericValue("Robots", 10, 50, 30, "How many?", 5), 20);
    // A fatal check, because shown[0] below would read past the end of an empty list.
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    const auto& box = product.prompter.shown[0];
    EXPECT_EQ(box.kind, ScriptedPrompter::Shown::Input);
    // The caller's prompt comes first, then the limits, then the step, each closed by a line end.
    // The proposal of 30 is not in this text but goes into the input field.
    EXPECT_EQ(box.text, "How many?\r\nMinimum value = 10\r\nMaximum value = 50\r\nStep value = 5\r\n");
    EXPECT_EQ(box.title, "Robots");
    EXPECT_EQ(box.defaultText, "30");
}

TEST(NumericInputQuestion, ValidationRunShowsNothingAndGivesUp) {
    test::TestProduct product(false);
    gValidationRunning = kTrue;
    // This answer has to stay unused. 1 lies within 0 to 10, so if the question were asked the
    // result would be 1 and not the -1 of giving up.
    product.prompter.AnswerInput(QString("1"));
    int got = InputNumericValue("T", 0, 10, 1);
    // Reset right after the call, because the flag is global and would silence the questions of
    // later tests.
    gValidationRunning = kFalse;
    EXPECT_EQ(got, -1);
    EXPECT_TRUE(product.prompter.shown.empty());
}

} // namespace
