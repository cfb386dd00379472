/*
 * Checks the argument tests that script calls share: option lists, number ranges, raster
 * resolutions, lengths and the methods of turning arcs into chords. Parse feeds an option list
 * through a setter that logs what it was given, so the tests see both the result and how far the
 * parsing went. A refusal also leaves a last error text, which is compared word for word and
 * quotes the offending value or item.
 */
#include "automation/script_arguments.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// The position in this list is the keyword number that the setter receives.
constexpr std::array<std::string_view, 3> kOptionKeys = {"DCode", "Isotropic scaling", "Flash"};

class ScriptArgumentChecksTest : public ReportingTest {
protected:
    // The option text parsed under the separator; each item the setter saw
    // is logged as "keyword:item".
    bool Parse(std::string_view separator, std::string_view options, bool acceptUnknown = false) {
        seen.clear();
        return ParseScriptOptions(
            separator, options, kOptionKeys,
            [this](const std::string& item, int keyword) {
                // Logged before the verdict, so an item the setter refuses still appears in the
                // log: "D=bad" is seen and then fails.
                seen.push_back(std::to_string(keyword) + ":" + item);
                return item.find("bad") == std::string::npos;
            },
            acceptUnknown);
    }
    static std::string ArgumentError(std::string_view quoted) {
        return "Error 136:\nActiveX arguments are out of range or invalid:\n\"" +
               std::string(quoted) + "\"";
    }

    DisplayUnitsScope units{kUnitsMm, 1000};
    std::vector<std::string> seen;
};

TEST_F(ScriptArgumentChecksTest, OptionTexts) {
    // The separator ", " splits at a bare comma too, and blanks around an item are dropped. With
    // "; " a comma stays inside its item, a separator of blanks splits at blanks, and an empty one
    // does not split at all.
    const struct {
        std::string_view separator;
        std::string_view options;
        bool acceptUnknown;
        bool result;
        std::vector<std::string> seen;
        // The item quoted in the error; empty when the list held no item at all, which is a
        // failure too.
        std::string_view failing;
    } cases[] = {
        // The empty item is skipped; a key may be abbreviated.
        {", ",
         "DCode=12,,Isotropic scaling=True",
         false,
         true,
         {"0:DCode=12", "1:Isotropic scaling=True"},
         ""},
        {", ", " D=12 ", false, true, {"0:D=12"}, ""},
        {", ", "i = yes", false, true, {"1:i = yes"}, ""},
        {", ", "D=1, Foo=1, F=2", false, false, {"0:D=1"}, "Foo=1"},
        {", ", "D=1, Foo=1, F=2", true, true, {"0:D=1", "2:F=2"}, ""},
        {", ", "=1", false, false, {}, "=1"},
        {", ", "D=bad, F=1", false, false, {"0:D=bad"}, "D=bad"},
        {", ", "  ", false, false, {}, ""},
        {", ", ",,,", false, false, {}, ""},
        {"; ", "D=1,5; F=2", false, true, {"0:D=1,5", "2:F=2"}, ""},
        {"   ", "D=1 F=2", false, true, {"0:D=1", "2:F=2"}, ""},
        {"", "D=1,F=2", false, true, {"0:D=1,F=2"}, ""},
    };
    // Parsing stops at the first failure but does not undo earlier items: in "D=1, Foo=1, F=2" the
    // setter has seen D when Foo is refused, and never sees F. When unknown keys are accepted, Foo
    // is passed over without reaching the setter.
    for (const auto& c : cases) {
        SetLastErrorNumber(kErrNone);
        SetLastErrorText({});
        EXPECT_EQ(Parse(c.separator, c.options, c.acceptUnknown), c.result) << c.options;
        EXPECT_EQ(seen, c.seen) << c.options;
        if (c.result) {
            EXPECT_EQ(LastErrorNumber(), kErrNone) << c.options;
        } else {
            EXPECT_EQ(LastErrorText(), ArgumentError(c.failing)) << c.options;
        }
    }
}

TEST_F(ScriptArgumentChecksTest, RangesAndResolutions) {
    // Both ends of a range belong to it, even when they are the same value as in the double range
    // below.
    EXPECT_TRUE(CheckScriptIntRange(1, 1, 255));
    EXPECT_TRUE(CheckScriptIntRange(255, 1, 255));
    EXPECT_TRUE(CheckScriptDoubleRange(0.5, 0.5, 0.5));
    EXPECT_TRUE(CheckRasterResolution(0.005));
    EXPECT_TRUE(CheckRasterResolution(20));
    // Half a database unit rounds up to 1.
    EXPECT_EQ(ConvertScriptLength(0.5 / UnitsPerDisplayUnit()), 1);
    EXPECT_EQ(ConvertScriptLength(0), 0);
    EXPECT_EQ(LastErrorNumber(), kErrNone);

    // Lambdas without captures convert to plain function pointers, so each row can hold its own
    // call. The texts also fix the number format: 1e-7 is written as 1e-07, and the smallest int
    // is written in full.
    const struct {
        bool (*check)();
        std::string text;
    } failures[] = {
        {[] { return CheckScriptIntRange(0, 1, 255); },
         ArgumentError("0 (should be between 1 and 255)")},
        {[] { return CheckScriptIntRange(-2147483647 - 1, -5, 5); },
         ArgumentError("-2147483648 (should be between -5 and 5)")},
        {[] { return CheckScriptDoubleRange(90.5, 0, 90); },
         ArgumentError("90.5 (should be between 0 and 90)")},
        {[] { return CheckScriptDoubleRange(1e-7, 0.001, 1e6); },
         ArgumentError("1e-07 (should be between 0.001 and 1e+06)")},
        {[] { return CheckRasterResolution(0.004); },
         "Error 115:\nInvalid resolution (0.004).\nMust be between 0.005 and 20"},
        {[] { return CheckRasterResolution(20.5); },
         "Error 115:\nInvalid resolution (20.5).\nMust be between 0.005 and 20"},
        // Lengths are never negative, and a huge or undefined one never
        // reaches the rounding.
        {[] { return ConvertScriptLength(-0.001).has_value(); }, ArgumentError("-0.001")},
        {[] { return ConvertScriptLength(1e300).has_value(); }, ArgumentError("1e+300")},
        {[] { return ConvertScriptLength(std::nan("")).has_value(); }, ArgumentError("nan")},
    };
    for (const auto& f : failures) {
        // Only the number is cleared; the text has to be replaced by the failing call itself, as
        // it differs from row to row.
        SetLastErrorNumber(kErrNone);
        EXPECT_FALSE(f.check()) << f.text;
        EXPECT_EQ(LastErrorText(), f.text);
    }
}

// An abbreviated name in any case picks the method. The angle counts only for the two angle
// methods, where it must be above 0 and at most 90: 90 passes, 0 and 90.01 do not. Length accepts
// even 500, since it ignores the angle.
TEST_F(ScriptArgumentChecksTest, ArcToChordsMethods) {
    const struct {
        std::string_view method;
        double angle;
        int expected;
    } cases[] = {
        {"Length", 0, kChordByLength},
        {"l", 500, kChordByLength},
        {"angle", 90, kChordByAngle},
        {"A", 0.01, kChordByAngle},
        {"Angle", 0, -1},
        {"Angle", 90.01, -1},
        {"B", 45, kChordByBoundedAngle},
        {"Bounded angle", -1, -1},
        {"sag", 0, kChordBySagitta},
        {"Chord", 10, -1},
        {"", 10, -1},
    };
    for (const auto& c : cases) {
        const auto params = ParseArcToChordsMethod(c.method, 0.25, c.angle);
        // A refused method gives no parameters, shown here as -1.
        EXPECT_EQ(params ? params->method : -1, c.expected) << c.method << " " << c.angle;
    }

    // The second argument lands in a different field for each method: the minimum chord length
    // here, the sagitta or the chord length below. The lengths checked with their unit carry the
    // display unit in force.
    const auto bounded = ParseArcToChordsMethod("Bounded", 0.25, 30);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->desiredAngle, 30);
    EXPECT_EQ(bounded->minChordLength.value, 0.25);
    EXPECT_EQ(bounded->minChordLength.units, kUnitsMm);
    const auto sagitta = ParseArcToChordsMethod("Sagitta", 0.01, 0);
    ASSERT_TRUE(sagitta);
    EXPECT_EQ(sagitta->sagitta.value, 0.01);
    EXPECT_EQ(sagitta->sagitta.units, kUnitsMm);
    EXPECT_EQ(ParseArcToChordsMethod("Length", 2, 0)->chordLength.value, 2);
    // The angle method takes its value from the third argument, 7.5, and not from the length 2.
    EXPECT_EQ(ParseArcToChordsMethod("Angle", 2, 7.5)->chordAngle, 7.5);
}

} // namespace

} // namespace kv
