/*
 * Checks the parsing of script option texts: a destination layer, abbreviated keywords and lists
 * of coordinates. Refusals come back as an empty optional, and for layers and keywords the error
 * number is checked too. A millimetre scope lasts as long as each test, so the coordinates have a
 * known display unit.
 */
#include "automation/option_text_puts.hpp"
#include "automation/script_arguments.hpp"
#include "automation/script_coordinates.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {
namespace {

class OptionTextPutsTest : public ReportingTest {
protected:
    DisplayUnitsScope units{kUnitsMm, 1000};
};

// The leading integer stays the rule, but a number that would later index
// the layer table out of range is refused and nothing is stored.
TEST_F(OptionTextPutsTest, ToolsDestinationLayerKeepsToTheLayerTable) {
    // An empty layer means refused, with error 158. Text without a leading number gives 0, so "x7"
    // is 0 while "12abc" is 12.
    const struct {
        std::string_view text;
        std::optional<int> layer;
        int error;
    } cases[] = {
        {"s", 0, 0},  {"", 0, 0},       {"SAME", 0, 0},  {"12abc", 12, 0}, {"255", 255, 0},
        {"x7", 0, 0}, {"300", {}, 158}, {"-5", {}, 158}, {"Samex", 0, 0},
    };
    for (const auto& c : cases) {
        SetLastErrorNumber(kErrNone);
        EXPECT_EQ(ParseToolsDestinationLayerText(c.text), c.layer) << c.text;
        EXPECT_EQ(LastErrorNumber(), c.error) << c.text;
    }
}

TEST_F(OptionTextPutsTest, KeywordsAndCoordinateLists) {
    constexpr std::array<std::string_view, 2> kKeys = {"CPx", "Msx"};
    // The answer is the index in the key list, found from an abbreviation in any case: "m" gives
    // Msx, index 1.
    EXPECT_EQ(ParseScriptKeyword("m", kKeys), 1);
    EXPECT_EQ(ParseScriptKeyword("cp", kKeys), 0);
    SetLastErrorNumber(kErrNone);
    EXPECT_EQ(ParseScriptKeyword("X", kKeys), std::nullopt);
    EXPECT_EQ(LastErrorNumber(), kErrScriptArguments);

    // At least as many numbers as asked; the rest are not read.
    const auto dbUnits = [](double v) {
        return static_cast<std::int32_t>(std::lround(v * UnitsPerDisplayUnit()));
    };
    // Only two numbers are asked for, so "junk" does no harm. Too few numbers, or one beyond the
    // limit, refuse the whole list below.
    EXPECT_EQ(ParseScriptCoordinates(", ", "1, -2, junk", 2),
              (std::vector<std::int32_t>{dbUnits(1), dbUnits(-2)}));
    EXPECT_EQ(ParseScriptCoordinates(";", "1;2;3;4", 4),
              (std::vector<std::int32_t>{dbUnits(1), dbUnits(2), dbUnits(3), dbUnits(4)}));
    EXPECT_EQ(ParseScriptCoordinates(", ", "1", 2), std::nullopt);
    EXPECT_EQ(ParseScriptCoordinates(", ", "1, 2000000", 2), std::nullopt);
    // Joined by a bare comma, without the blank that the lists above use.
    EXPECT_EQ(MakePointResult(dbUnits(1.5), dbUnits(-0.25)), "1.5,-0.25");
}

} // namespace
} // namespace kv
