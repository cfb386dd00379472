/*
 * Checks EvaluateMacroExpression for values, precision, assignment, error texts and deep nesting.
 * The variables are a vector the caller owns, with $1 at index 0; a plain expression returns its
 * value, while an assignment writes into the vector and returns 0. Failures arrive as
 * QXT_EXCEPTION.
 */
#include "foundation/reporting/exceptions.hpp"
#include "io/gerber/read/macro_expression.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

struct VALUE_CASE {
    const char* text;
    // Passed on to let a capital X multiply: "2X3" is 6 with it, and an error in the failure table
    // below, which passes false.
    bool productLetter;
    double expected;
};

TEST(MacroExpression, EvaluatesArithmeticInOrder) {
    // $1 is 2 and $2 is 0.5, so "$1x$2" gives 1 and "-$1+1" gives -1. Equal operators work from
    // the left: "8/2/2" is 2, where the other order would give 8.
    std::vector<double> vars{2.0, 0.5};
    const VALUE_CASE cases[] = {
        {"1.5", false, 1.5},       {"  0.25 ", false, 0.25},
        {"1+2x3", false, 7},       {"8/2/2", false, 2},
        {"2X3", true, 6},          {"$1x$2", false, 1},
        {"-$1+1", false, -1},      {"2x-3", false, -6},
        {"2x+3", false, 6},        {"6/-(1+2)", false, -2},
        {"(1+2)x(3-1)", false, 6}, {"((4))", false, 4},
        {"1e-3x1000", false, 1},   {"2.5E+1", false, 25},
        {"10-2-3", false, 5},      {"0000000000000000000000000000000000001.5", false, 1.5},
    };
    for (const VALUE_CASE& c : cases) {
        EXPECT_DOUBLE_EQ(EvaluateMacroExpression(c.text, "M", vars, c.productLetter), c.expected)
            << c.text;
    }
}

TEST(MacroExpression, KeepsFullPrecisionInsideParentheses) {
    std::vector<double> vars;
    const double value = EvaluateMacroExpression("(25.4/3)", "M", vars, true);
    EXPECT_EQ(value, 25.4 / 3);
    // Millimetres to nanometres of a fine metric job: six digits would give 8466670.
    EXPECT_EQ(std::llround(value * 1e6), 8466667);
    // Exact equality is fair here, as both sides do the same double division and multiplication in
    // the same order.
    EXPECT_EQ(EvaluateMacroExpression("(1/3)x3", "M", vars, true), (1.0 / 3) * 3);
}

TEST(MacroExpression, AssignmentGrowsTheVariables) {
    std::vector<double> vars{0.1};
    // Writing $3 to a vector of one value grows it to three and fills the skipped $2 with 0.
    EXPECT_EQ(EvaluateMacroExpression("$3=$1x2", "M", vars, true), 0);
    ASSERT_EQ(vars.size(), 3u);
    EXPECT_DOUBLE_EQ(vars[2], 0.2);
    EXPECT_EQ(vars[1], 0);
    EXPECT_EQ(EvaluateMacroExpression("$1=7", "M", vars, true), 0);
    EXPECT_EQ(vars.size(), 3u);
    EXPECT_EQ(vars[0], 7);
}

TEST(MacroExpression, FailuresCarryTheirTexts) {
    struct ERROR_CASE {
        const char* text;
        const char* message;
    };
    const ERROR_CASE cases[] = {
        {"", "Empty expression"},
        {"   ", "Empty expression"},
        {"(1+2", "Unbalanced parentheses"},
        {")1(", "Unbalanced parentheses"},
        {"1/0", "AM1: cannot divide by zero"},
        {"1/(2-2)", "AM1: cannot divide by zero"},
        {"$0", "AM1: invalid variable index"},
        {"$2", "AM1: invalid variable index"},
        {"$99999999999999999999", "AM1: invalid variable index"},
        {"1+abc", "AM1: expected a numeric value (abc)"},
        {"1.2.3", "AM1: expected a numeric value (1.2.3)"},
        {"1e999", "AM1: expected a numeric value (1e999)"},
        {"2X3", "AM1: expected a numeric value (2X3)"},
        {"1x", "AM1: illegal syntax"},
        {"1++2", "AM1: illegal syntax"},
        {"()", "AM1: illegal syntax"},
        {"(1)(2)", "AM1: illegal syntax"},
        {"1=2", "Invalid variable definition"},
        {"$1=2=3", "Invalid syntax"},
        {"$0=1", "AM1: invalid variable index"},
        {"$10000=1", "AM1: invalid variable index"},
        {"$1=", "Empty expression"},
    };
    for (const ERROR_CASE& c : cases) {
        // One variable exists, so "$1" is valid and "$2" is out of range. A fresh vector for each
        // case lets the size check below show that a failed assignment such as "$10000=1" has not
        // grown it.
        std::vector<double> vars{1.0};
        try {
            EvaluateMacroExpression(c.text, "AM1", vars, false);
            ADD_FAILURE() << c.text << " did not fail";
        } catch (const QXT_EXCEPTION& e) {
            EXPECT_EQ(e.GetText(), c.message) << c.text;
        }
        EXPECT_EQ(vars.size(), 1u) << c.text;
    }
}

TEST(MacroExpression, DeepNestingNeedsNoRecursion) {
    std::vector<double> vars;
    // With one call per parenthesis, 100000 levels would need as many stack frames.
    const std::string text = std::string(100000, '(') + "3" + std::string(100000, ')');
    EXPECT_EQ(EvaluateMacroExpression(text, "M", vars, true), 3);
}

} // namespace
} // namespace kv
