/*
 * Checks reading points, corners and boxes from text and converting them between display units and
 * whole database units. All expectations sit in one Run method, so the same list can be repeated
 * under a locale with a decimal comma and must give the same results.
 */
#include "comma_locale.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/text/keyed_text.hpp"
#include "geometry/primitives/point_texts.hpp"
#include "units_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kv {

namespace {

struct PointTexts : UnitsTest {
    void Run() {
        Use(kUnitsMm, 1000);
        // One millimetre is 1,000,000 database units, so 1.5 becomes 1500000.
        EXPECT_EQ(PointFromDisplay(1.5, -2), (lPOINT{1500000, -2000000}));
        // This would be 10^15 units, far beyond a 32-bit coordinate, and gives kNoPoint instead of
        // a wrapped value.
        EXPECT_EQ(PointFromDisplay(1e9, 0), kNoPoint);
        const DPOINT shown = PointToDisplay({2500000, -1000});
        EXPECT_DOUBLE_EQ(shown.x, 2.5);
        EXPECT_DOUBLE_EQ(shown.y, -0.001);

        // A comma is not taken as a decimal sign, whatever the locale.
        EXPECT_EQ(PointFromText(" 1,5 2"), kNoPoint);
        EXPECT_EQ(PointFromText(" 1.5  2"), (lPOINT{1500000, 2000000}));
        EXPECT_EQ(PointFromText("1.5"), kNoPoint);

        EXPECT_EQ(PointFromTextWithUnit("1.5 2 mm"), (lPOINT{1500000, 2000000}));
        EXPECT_EQ(PointFromTextWithUnit("1 2 in"), (lPOINT{25400000, 50800000}));
        EXPECT_EQ(PointFromTextWithUnit("1.5 2"), kNoPoint);
        EXPECT_EQ(PointFromTextWithUnit("1.5 mm"), kNoPoint);
        EXPECT_EQ(PointFromTextWithUnit("1.5"), kNoPoint);

        DPOINT pair{5, 6};
        DoublePairFromText(" 1.5  -2 ", pair);
        EXPECT_EQ(pair.x, 1.5);
        EXPECT_EQ(pair.y, -2.0);
        // Unreadable text is reported by HUGE_VAL in x alone; y keeps the -2 from the call before,
        // so callers must check x first.
        DoublePairFromText("7 x", pair);
        EXPECT_EQ(pair.x, HUGE_VAL);
        EXPECT_EQ(pair.y, -2.0);

        const END_PTS corners = CornersFromText("( 1 , 2 )( 3 , -4 )");
        EXPECT_EQ(corners.start, (lPOINT{1000000, 2000000}));
        EXPECT_EQ(corners.end, (lPOINT{3000000, -4000000}));
        EXPECT_EQ(CornersFromText("(1,2)(3)").start, kNoPoint);
        EXPECT_EQ(CornersFromText("1,2,3,4").end, kNoPoint);
        // The corners may come in either order; the box sorts them into minimum and maximum.
        EXPECT_EQ(BoxFromText("(3,-4)(1,2)"), (lRECT{1000000, -4000000, 3000000, 2000000}));
        EXPECT_EQ(BoxFromText("(3,-4)"), (lRECT{kNoPoint.x, kNoPoint.y, kNoPoint.x, kNoPoint.y}));

        EXPECT_EQ(POINT_UNITS(1500000, -2000000, kUnitsMm).ToDatabase(),
                  (lPOINT{1500000, -2000000}));
        POINT_UNITS inches;
        inches.x = 1;
        inches.y = 0.5;
        inches.units = kUnitsInch;
        EXPECT_EQ(inches.ToDatabase(), (lPOINT{25400000, 12700000}));

        KEYED_TEXT block;
        block.AddEntry("NoseX", "1.5 mm");
        block.AddEntry("NoseY", "-2 mm");
        // The name is completed with X and Y to find the two entries.
        EXPECT_EQ(block.GetPoint("Nose"), (lPOINT{1500000, -2000000}));
    }
};

TEST_F(PointTexts, ReadAndShownInDisplayUnits) {
    Run();
}

TEST_F(PointTexts, ReadAndShownUnderCommaLocale) {
    KV_RERUN_UNDER_COMMA_LOCALE(Run);
}

} // namespace

} // namespace kv
