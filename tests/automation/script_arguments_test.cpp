/*
 * Checks how script arguments become a select mode, points and boxes. Coordinates arrive as
 * doubles in the display unit and leave as whole database units, or as an empty result when they
 * are out of range or undefined.
 */
#include "automation/script_coordinates.hpp"
#include "automation/select_mode.hpp"
#include "units_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string_view>

namespace kv {

namespace {

TEST(SelectModeTest, TheFirstLetterDecides) {
    // Only the very first character counts, in either case, so a leading blank in " a" already
    // gives 0.
    const struct {
        std::string_view text;
        int mode;
    } cases[] = {
        {"a", 1}, {"Add", 1}, {"R", -1}, {"remove", -1}, {"", 0},
        {"x", 0}, {"New", 0}, {" a", 0}, {"r", -1},      {"A", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSelectMode(c.text), c.mode) << '"' << c.text << '"';
    }
}

class ScriptCoordinatesTest : public UnitsTest {
protected:
    // With these units 1 mm is 1000000 database units.
    ScriptCoordinatesTest() { Use(kUnitsMm, 1000); }
};

TEST_F(ScriptCoordinatesTest, PointsAreConvertedFromTheDisplayUnit) {
    EXPECT_EQ(UserXYToPoint(1.5, -2), (lPOINT{1500000, -2000000}));
    // 0.0000006 mm is 0.6 of a database unit and rounds to 1.
    EXPECT_EQ(UserVectorToPoint(0.0000006, 0), (lPOINT{1, 0}));
    // 1000 mm is exactly the limit; a step beyond is refused.
    EXPECT_EQ(UserXYToPoint(1000, -1000), (lPOINT{1000000000, -1000000000}));
    EXPECT_FALSE(UserXYToPoint(1000.001, 0));
    EXPECT_FALSE(UserXYToPoint(0, -1e300));
    EXPECT_FALSE(UserXYToPoint(std::numeric_limits<double>::quiet_NaN(), 0));
    EXPECT_FALSE(UserVectorToPoint(0, std::numeric_limits<double>::infinity()));
}

TEST_F(ScriptCoordinatesTest, BoxesAreNormalisedAndRefusedWhole) {
    // The corners may come in any order: x from 2 and -1 is sorted to -1 and 2.
    EXPECT_EQ(UserBoxToRect(2, 1, -1, 3), (lRECT{-1000000, 1000000, 2000000, 3000000}));
    EXPECT_FALSE(UserBoxToRect(0, 0, 2000, 1));
}

} // namespace

} // namespace kv
