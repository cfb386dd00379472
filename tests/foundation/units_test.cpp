/*
 * Checks the conversion between units, display values and the integer coordinates of the database.
 * Use selects a display unit and a resolution, and with them whether the database is metric or
 * inch based; the conversions that follow depend on that shared setting. Each test therefore calls
 * Use before it converts, and calls it again to switch systems midway. The value types for
 * lengths, areas, percentages and points are then read, converted and written back under the same
 * setting.
 */
#include "comma_locale.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "units_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kv {

TEST_F(UnitsTest, DatabaseFactorsForEveryUnitResolutionAndSystem) {
    struct Case {
        int display; // selects the unit system
        int resolution;
        double inch, mil, cm, mm, micron;
    };
    // At resolution 1000 a metric database has 1000 units per micron, so an inch is 25.4 * 1000000
    // = 25400000. An inch database has 10000 per mil instead, and metric lengths get factors that
    // are not whole.
    const Case cases[] = {
        {kUnitsMm, 1000, 25400000, 25400, 10000000, 1000000, 1000},
        {kUnitsMm, 100, 2540000, 2540, 1000000, 100000, 100},
        {kUnitsInch, 1000, 10000000, 10000, 10000000 / 2.54, 1000000 / 2.54, 1000 / 2.54},
        {kUnitsInch, 100, 1000000, 1000, 1000000 / 2.54, 100000 / 2.54, 100 / 2.54},
    };
    for (const Case& c : cases) {
        Use(c.display, c.resolution);
        SCOPED_TRACE(testing::Message() << "display " << c.display << " at " << c.resolution);
        EXPECT_DOUBLE_EQ(UnitsToDatabaseFactor(kUnitsInch), c.inch);
        EXPECT_DOUBLE_EQ(UnitsToDatabaseFactor(kUnitsMil), c.mil);
        EXPECT_DOUBLE_EQ(UnitsToDatabaseFactor(kUnitsCm), c.cm);
        EXPECT_DOUBLE_EQ(UnitsToDatabaseFactor(kUnitsMm), c.mm);
        EXPECT_DOUBLE_EQ(UnitsToDatabaseFactor(kUnitsMicron), c.micron);
        // Unknown codes give a factor of 0 instead of a usable one, so callers can tell them from
        // real units.
        EXPECT_EQ(UnitsToDatabaseFactor(kNoUnits), 0.0);
        EXPECT_EQ(UnitsToDatabaseFactor(5), 0.0);
        EXPECT_DOUBLE_EQ(UnitsPerDisplayUnit(), UnitsToDatabaseFactor(c.display));
    }
}

TEST_F(UnitsTest, SetDisplayUnitsFollowsTheCodesUnitSystem) {
    Use(kUnitsMil, 100);
    EXPECT_FALSE(MetricDatabase());
    EXPECT_DOUBLE_EQ(UnitsPerDisplayUnit(), 1000);
    EXPECT_DOUBLE_EQ(UnitsPerMil(), 1000);
    EXPECT_EQ(DisplayDecimals(), 3);
    Use(kUnitsMm, 100);
    EXPECT_TRUE(MetricDatabase());
    EXPECT_DOUBLE_EQ(UnitsPerDisplayUnit(), 100000);
    EXPECT_DOUBLE_EQ(UnitsPerMil(), 2540);
    // Micron belongs to the metric system, so the database stays metric and a mil is still 2540
    // units: 3 * 2540 = 7620.
    EXPECT_EQ(SetDisplayUnits(kUnitsMicron), 2);
    EXPECT_DOUBLE_EQ(MilsToDbUnits(3), 7620);
}

TEST_F(UnitsTest, CoordinateDecimals) {
    // The unit code is the index, so the entries follow the order inch, mil, cm, mm, micron. A
    // millimetre is 100000 units here, which takes 5 decimals; ten times the resolution adds one
    // more.
    const int at100[] = {6, 3, 6, 5, 2};
    for (int code = kUnitsInch; code <= kUnitsMicron; ++code) {
        Use(kUnitsMm, 100);
        EXPECT_EQ(CoordinateDecimals(code), at100[code]);
        Use(kUnitsMm, 1000);
        EXPECT_EQ(CoordinateDecimals(code), at100[code] + 1);
    }
}

TEST_F(UnitsTest, NamesAndConversionFactors) {
    EXPECT_EQ(UnitsName(kUnitsMicron), "micron");
    EXPECT_EQ(UnitWord(kUnitsInch), "inches");
    // A bad code from a file or script names no unit instead of reading past the table.
    EXPECT_EQ(UnitsName(-1), "");
    EXPECT_EQ(UnitsName(9), "");
    Use(kUnitsMm, 100);
    EXPECT_EQ(CurrentUnitsName(), "mm");
    EXPECT_EQ(UnitConversionFactor(kUnitsInch, kUnitsMm), 25.4);
    EXPECT_EQ(UnitConversionFactor(kUnitsCm, kUnitsInch), 0.39370078740157477);
    EXPECT_EQ(UnitConversionFactor(kUnitsMicron, kUnitsMil), 0.03937007874015748);
    EXPECT_EQ(UnitConversionFactor(kNoUnits, kUnitsMm), 0.0);
    EXPECT_EQ(UnitConversionFactor(kUnitsMm, 7), 0.0);
}

TEST_F(UnitsTest, SystemConversions) {
    Use(kUnitsMm, 1000);
    EXPECT_EQ(InchMetricFactor(0, 1), 1.0);
    EXPECT_EQ(InchMetricFactor(1, 0), 1 / 2.54);
    EXPECT_EQ(InchMetricFactor(0, 0), 2.54);
    EXPECT_EQ(ImperialToDatabase(100), 254);
    // The exact result is -2.54, which rounds to the nearest whole number, -3, and is not cut to
    // -2.
    EXPECT_EQ(ImperialToDatabase(-1), -3);
    EXPECT_DOUBLE_EQ(DatabaseToImperialD(254), 100);
    Use(kUnitsInch, 1000);
    EXPECT_EQ(ImperialToDatabase(100), 100);
    EXPECT_DOUBLE_EQ(MetricToDatabaseD(254), 100);
    EXPECT_DOUBLE_EQ(ImperialToDatabaseD(7), 7);
}

TEST(RoundToInt, HalvesAwayFromZeroAndNoValueOutOfRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Converting a double that does not fit the integer type is undefined in C++, so values out of
    // range, infinities and NaN must become kNoCoordinate before any cast.
    const struct {
        double in;
        std::int32_t out;
    } cases[] = {
        {0.5, 1},
        {-0.5, -1},
        {-5000.4, -5000},
        {2147483646.4, 2147483646},
        {-2147483648.0, INT32_MIN},
        {3e9, kNoCoordinate},
        {-3e9, kNoCoordinate},
        {nan, kNoCoordinate},
        {inf, kNoCoordinate},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
    }
}

TEST_F(UnitsTest, DimUnits) {
    Use(kUnitsMil, 1000);
    EXPECT_EQ((DIM_UNITS{-0.5, kUnitsMil}).ToDatabase(), -5000);
    // A mil is 10000 units, so this is exactly half a unit and rounds up to 1.
    EXPECT_EQ((DIM_UNITS{0.00005, kUnitsMil}).ToDatabase(), 1);
    EXPECT_EQ((DIM_UNITS{3, kNoUnits}).ToDatabase(), kNoCoordinate);
    // Sizes use -1 as their failure value, for a missing unit and for a negative length alike,
    // whereas ToDatabase accepts negative lengths.
    EXPECT_EQ((DIM_UNITS{3, kNoUnits}).ToDatabaseSize(), -1);
    EXPECT_EQ((DIM_UNITS{-3, kUnitsMil}).ToDatabaseSize(), -1);
    EXPECT_EQ((DIM_UNITS{3, kUnitsMil}).ToDatabaseSize(), 30000);
    // 1e9 inches would be 1e16 units, far beyond a 32-bit coordinate.
    EXPECT_EQ((DIM_UNITS{1e9, kUnitsInch}).ToDatabase(), kNoCoordinate);
    // Just the factor 2.54 between the two systems is applied, not a full unit conversion: further
    // down, 10 mil becomes 25.4, not 0.254 mm.
    EXPECT_DOUBLE_EQ((DIM_UNITS{10, kUnitsMm}).InDatabaseSystem(), 10 / 2.54);

    Use(kUnitsMm, 1000);
    EXPECT_DOUBLE_EQ((DIM_UNITS{250, kUnitsMicron}).InUnits(), 0.25);
    EXPECT_DOUBLE_EQ((DIM_UNITS{10, kUnitsMil}).InDatabaseSystem(), 25.4);
    DIM_UNITS dim;
    dim.SetFromDatabase(1500000);
    EXPECT_EQ(dim.value, 1.5);
    EXPECT_EQ(dim.units, kUnitsMm);
    // The caller gives one length per system and the database picks its own: here the millimetre,
    // 1000000 units.
    EXPECT_EQ(ToDatabaseBySystem({1, kUnitsMil}, {1, kUnitsMm}), 1000000);
}

namespace {

// Deriving from the fixture gives Run access to Use, and lets both tests below share the same
// table.
struct UnitValueTable : UnitsTest {
    void Run() {
        Use(kUnitsMm, 1000);
        EXPECT_EQ(DIM_UNITS("2,5").ToDatabase(), 2500000);
        EXPECT_EQ(DIM_UNITS("2.5 mil").Format(), "2.5 mil");
        // The unit is left out when it is the display unit, which is also the one assumed when
        // reading "2.5".
        EXPECT_EQ(DIM_UNITS("2.5").Format(), "2.5");
        // The argument is the whole that a percentage refers to, so 50% of 2000 is 1000. A plain
        // length ignores it, as the 0 below shows.
        EXPECT_EQ(DIM_OR_PERCENT("50%").ToDatabase(2000), 1000);
        EXPECT_EQ(DIM_OR_PERCENT("50%").Format(), "50%");
        EXPECT_EQ(DIM_OR_PERCENT("0.1").Format(), "0.1 mm");
        EXPECT_EQ(DIM_OR_PERCENT("1 in").ToDatabase(0), 25400000);
        // Areas scale with the square of the factor: 2 * 1000000 * 1000000 = 2e12.
        EXPECT_DOUBLE_EQ(AREA_UNITS("2 mm").ToDatabase(), 2e12);
        EXPECT_EQ(AREA_UNITS("2 mil sq").Format(), "2 milSq");
        // Areas are doubles, so a missing unit is reported as infinity rather than kNoCoordinate.
        EXPECT_EQ((AREA_UNITS{2, kNoUnits}).ToDatabase(), std::numeric_limits<double>::infinity());

        // The constructor takes database coordinates and stores them in the given unit, so 1500000
        // becomes 1.5 mm.
        const POINT_UNITS point(1500000, -250000, kUnitsMm);
        EXPECT_EQ(point.Format(", "), "1.5, -0.25mm");
        EXPECT_EQ(POINT_UNITS(0, 0, kUnitsMm).Format(" "), "0 0");
        // Conversion returns a new point and leaves this one as it is.
        const POINT_UNITS inMicron = point.ConvertedTo(kUnitsMicron);
        EXPECT_DOUBLE_EQ(inMicron.x, 1500);
        EXPECT_EQ(inMicron.units, static_cast<std::uint32_t>(kUnitsMicron));
        POINT_UNITS rounded = POINT_UNITS(12345678, 23456789, kUnitsMm);
        rounded.RoundForDisplay(); // m > 10 mm: 1 decimal, one more at 1 nm
        EXPECT_DOUBLE_EQ(rounded.x, 12.35);
        EXPECT_DOUBLE_EQ(rounded.y, 23.46);
        rounded = POINT_UNITS(-1234, 5, kUnitsMm);
        rounded.RoundForDisplay(); // a negative coordinate gets the most decimals
        EXPECT_DOUBLE_EQ(rounded.x, -0.001234);
    }
};

} // namespace

TEST_F(UnitValueTable, ReadAndWritten) {
    Run();
}

TEST_F(UnitValueTable, ReadAndWrittenUnderCommaLocale) {
    // The comma in "2,5" and the points in the written texts must come out the same whatever
    // decimal mark the locale uses.
    KV_RERUN_UNDER_COMMA_LOCALE(Run);
}

} // namespace kv
