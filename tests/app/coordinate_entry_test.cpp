/*
 * Tests the ways a user gives a coordinate: typed as a small sum, pasted from the clipboard, or
 * entered relative to some origin or as radius and angle. Typed text becomes whole database units,
 * while pasted text stays as strings or gives a refusal to show. The point conversions are checked
 * in both directions, and results out of range come back as no value.
 */
#include "app/frame/coordinate_expression.hpp"
#include "app/frame/coordinate_paste.hpp"
#include "app/frame/go_to_points.hpp"
#include "foundation/numbers/units.hpp"
#include "units_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kv {

namespace {

class CoordinateEntryTest : public UnitsTest {
protected:
    // The expected values below are in millimetres, so the display unit is fixed before a test
    // reads the scale.
    CoordinateEntryTest() { Use(kUnitsMm, 100); }
};

TEST_F(CoordinateEntryTest, ExpressionsGiveDatabaseUnits) {
    const double mm = UnitsPerDisplayUnit();
    // Edge cases in the rows: dividing by zero leaves the left operand ("10/0" is 10), a leading
    // minus is a sign ("-3-5" is -8), a comma serves as decimal point and empty text is 0.
    const struct {
        const char* text;
        double millimetres;
    } cases[] = {
        {"10+2.5", 12.5}, {"10/0", 10},   {"-5", -5}, {"3-5", -2}, {" 4*2.5 ", 10}, {"9/4", 2.25},
        {"-3-5", -8},     {"1,5+1", 2.5}, {"7", 7},   {"", 0},     {"2+0", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCoordinateExpression(c.text), std::round(c.millimetres * mm)) << c.text;
    }
}

TEST_F(CoordinateEntryTest, PasteKeepsASignAndSplitsAfterADigit) {
    // A minus straight after a digit separates and is used up, so "1.5-2" gives 1.5 and 2. After a
    // blank it is a sign, so "-1.5 -2" keeps both.
    const struct {
        const char* text;
        std::vector<std::string> values;
        const char* refusal;
    } cases[] = {
        {"1.5;2", {"1.5", "2"}, nullptr},
        {"-1.5 2", {"-1.5", "2"}, nullptr},
        {"1.5-2", {"1.5", "2"}, nullptr},
        {"-1.5 -2", {"-1.5", "-2"}, nullptr},
        {" 7\t", {"7"}, nullptr},
        {"", {}, "There is no text in the clipboard"},
        {" ; ", {}, "There is no text in the clipboard"},
        {"a", {}, "Text is not a valid number:\n a"},
        {"1 b", {}, "Text should contain space separated pair of numbers:\n 1 b"},
        {"1 2 3", {}, "There are more than two items in the clipboard:\n 1 2 3"},
    };
    for (const auto& c : cases) {
        const PastedCoordinates pasted = ReadPastedCoordinates(c.text);
        EXPECT_EQ(pasted.values, c.values) << c.text;
        // A null refusal in the table stands for an accepted paste, which carries no message at
        // all.
        EXPECT_EQ(pasted.refusal,
                  c.refusal == nullptr ? std::nullopt : std::optional<std::string>(c.refusal))
            << c.text;
    }
}

TEST(GoToPointsTest, OriginKindsConvertBothWays) {
    const CURSOR_POINTS points{{100, 200}, {30, 40}};
    EXPECT_EQ(GoToStartPoint(OriginKind::Absolute, points), (lPOINT{100, 200}));
    // Start points are the first point less the chosen origin: 100 - 30 = 70 and 200 - 40 = 160.
    // From the cursor itself that leaves 0, 0.
    EXPECT_EQ(GoToStartPoint(OriginKind::RelativeOrigin, points), (lPOINT{70, 160}));
    EXPECT_EQ(GoToStartPoint(OriginKind::Cursor, points), (lPOINT{0, 0}));
    EXPECT_EQ(GoToTargetPoint(OriginKind::Absolute, {5, 6}, points), (lPOINT{5, 6}));
    EXPECT_EQ(GoToTargetPoint(OriginKind::RelativeOrigin, {5, 6}, points), (lPOINT{35, 46}));
    EXPECT_EQ(GoToTargetPoint(OriginKind::Cursor, {5, 6}, points), (lPOINT{105, 206}));
    // 999,999,950 + 100 passes 1,000,000,000, and the target is refused instead of clipped.
    EXPECT_EQ(GoToTargetPoint(OriginKind::Cursor, {999'999'950, 0}, points), std::nullopt);
}

TEST(GoToPointsTest, PolarRoundTripsAndRoundsHalfAwayFromZero) {
    const POLAR_POINT axis = PolarOfPoint({0, -7});
    EXPECT_EQ(axis.radius, 7);
    EXPECT_DOUBLE_EQ(axis.angle, -90.0);
    const POLAR_POINT diagonal = PolarOfPoint({3, 4});
    EXPECT_EQ(diagonal.radius, 5);
    // The angle of 3, 4 is no round number (about 53.13 degrees), so the way back relies on
    // rounding to whole units.
    EXPECT_EQ(PointOfPolar(diagonal.radius, diagonal.angle), (lPOINT{3, 4}));
    EXPECT_EQ(PointOfPolar(10, 360), (lPOINT{10, 0}));
    EXPECT_EQ(PointOfPolar(10, -360), (lPOINT{10, 0}));
    EXPECT_EQ(PointOfPolar(3, 180), (lPOINT{-3, 0}));
    // One unit beyond a radius of 1,000,000,000 gives no point.
    EXPECT_EQ(PointOfPolar(1'000'000'001, 0), std::nullopt);
}

} // namespace

} // namespace kv
