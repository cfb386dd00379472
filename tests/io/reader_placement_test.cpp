/*
 * Checks how coordinates read from a file become database units. The first tests work on
 * PLACEMENT_XFM alone: its rotation, mirror flags, text form and composition. The later ones drive
 * READER_PLACEMENT, which scales a point before mirroring, turning and offsetting it. That scale
 * follows from the database unit, the resolution factor and the coordinate format, so the tests
 * make the two global settings before they call SetCoordinateFormat or Reset.
 */
#include "io/placement/reader_placement.hpp"
#include "units_fixture.hpp"

#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

TEST(PlacementXfm, RightAnglesAreExactAndOthersRound) {
    struct Case {
        double degrees;
        // The angle is stored from 0 up to, but not including, 360: -90 becomes 270, 450 becomes
        // 90 and 360 becomes 0.
        double stored;
        lPOINT p;
        lPOINT want;
    };
    const Case cases[] = {
        {-90, 270, {1, 0}, {0, -1}},        {90, 90, {1000, 0}, {0, 1000}},
        {450, 90, {1000, 0}, {0, 1000}},    {180, 180, {3, -4}, {-3, 4}},
        {360, 0, {3, -4}, {3, -4}},         {45, 45, {1000, 0}, {707, 707}},
        {-45, 315, {1000, 0}, {707, -707}}, {135, 135, {1000, 0}, {-707, 707}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        PLACEMENT_XFM xfm;
        xfm.SetRotation(33); // leaves a sine and cosine that right angles must not use
        xfm.SetRotation(c.degrees);
        EXPECT_EQ(xfm.angle, c.stored);
        // Positive angles turn counterclockwise, so 90 takes (1000, 0) to (0, 1000). At 45 degrees
        // 1000 * cos 45 is 707.1, which the integer form rounds to 707.
        EXPECT_EQ(xfm.RotatePoint(c.p), c.want);
        const DPOINT d = xfm.RotatePointD({static_cast<double>(c.p.x), static_cast<double>(c.p.y)});
        // RotatePointD does not round, so it may differ from the integer result by up to half a
        // unit.
        EXPECT_NEAR(d.x, c.want.x, 0.5);
        EXPECT_NEAR(d.y, c.want.y, 0.5);
    }
}

TEST(PlacementXfm, ParseAndMirrorFlags) {
    // The fields are mirror x, mirror y, angle, dx and dy; blanks around them are ignored. The -1
    // leaves the y flag as it was, which is clear in a new transform.
    const PLACEMENT_XFM parsed = PLACEMENT_XFM::Parse(" 1 , -1, -90 , 100, -20");
    EXPECT_EQ(parsed.mirror, kMirrorX);
    EXPECT_EQ(parsed.angle, 270);
    EXPECT_EQ(parsed.dx, 100);
    EXPECT_EQ(parsed.dy, -20);
    // Mirror x negates x, giving (-5, 7); a turn of 270 makes that (7, 5); the offset (100, -20)
    // comes last and gives (107, -15).
    EXPECT_EQ(parsed.Apply({5, 7}), (lPOINT{107, -15}));

    // Fields left out stay zero, and a nonzero value other than 1 still sets the flag.
    const PLACEMENT_XFM shortText = PLACEMENT_XFM::Parse("0,2");
    EXPECT_EQ(shortText.mirror, kMirrorY);
    EXPECT_EQ(shortText.angle, 0);
    EXPECT_EQ(shortText.dx, 0);

    PLACEMENT_XFM xfm;
    xfm.SetMirror(1, 1);
    // -1 keeps the x flag set by the call before, while 0 clears the y flag.
    xfm.SetMirror(-1, 0);
    EXPECT_EQ(xfm.mirror, kMirrorX);
}

// Compose gives what applying the two in turn gives, for every mirror and
// angle; only the rounding of the offset and of the points may differ.
TEST(PlacementXfm, ComposeEqualsApplyingInTurn) {
    const char* const transforms[] = {
        "0,0,0,0,0",  "0,0,90,100,-50", "1,0,0,10,20",    "0,1,45,-300,70", "1,0,45,25,-25",
        "1,1,30,5,5", "0,1,180,0,900",  "1,0,270,-40,15", "0,0,135,7,-7",   "1,0,300,0,0",
    };
    const lPOINT points[] = {{0, 0}, {1000, 0}, {0, 1000}, {-700, 2500}, {123456, -654321}};
    for (const char* a : transforms) {
        for (const char* b : transforms) {
            SCOPED_TRACE(testing::Message() << a << " then " << b);
            const PLACEMENT_XFM first = PLACEMENT_XFM::Parse(a);
            const PLACEMENT_XFM then = PLACEMENT_XFM::Parse(b);
            const PLACEMENT_XFM both = first.Compose(then);
            // Quarter turns map integers to integers, so nothing is rounded and the results must
            // be equal. One other angle in the pair is enough to need the tolerance.
            const bool exact = std::fmod(first.angle, 90) == 0 && std::fmod(then.angle, 90) == 0;
            for (const lPOINT p : points) {
                // Applying in turn rounds after each transform, whereas the composed one rounds
                // its offset and then the point. These separate roundings are what the tolerance
                // of 2 units below covers.
                const lPOINT want = then.Apply(first.Apply(p));
                const lPOINT got = both.Apply(p);
                if (exact) {
                    EXPECT_EQ(got, want);
                } else {
                    EXPECT_LE(std::abs(got.x - want.x), 2) << p.x << "," << p.y;
                    EXPECT_LE(std::abs(got.y - want.y), 2) << p.x << "," << p.y;
                }
            }
        }
    }
}

class ReaderPlacementTest : public UnitsTest {};

TEST_F(ReaderPlacementTest, UnitRatiosAndCoordinateScales) {
    struct Case {
        bool metricDatabase;
        int resolution;
        COORD_FORMAT format;
        // Database units per step of the file's integer coordinates. With leading zeros omitted in
        // 2.4 format a step is 0.0001 inch, so 1e7 units per inch give 1000. Without that flag the
        // cases expect just the ratio of the two units: 1 when they agree, 1/2.54 for a metric
        // file in an inch database.
        double scale;
        double unitsPerFileUnit;
    };
    constexpr std::uint8_t lz = kCoordLeadingZerosOmitted;
    const Case cases[] = {
        {false, 1000, {lz, 2, 4}, 1000, 1e7},
        {false, 100, {lz, 2, 4}, 100, 1e6},
        {false, 100, {0, 2, 4}, 1, 1e6},
        {true, 1000, {lz, 2, 4}, 2540, 2.54e7},
        {false,
         1000,
         {lz | kCoordMetric, 3, 3},
         1000 * 0.39370078740157477,
         1e6 * 0.39370078740157477},
        {false, 100, {kCoordMetric, 3, 3}, 0.39370078740157477, 1e5 * 0.39370078740157477},
        {true, 1000, {kCoordMetric, 3, 3}, 1, 1e6},
        {true, 100, {lz | kCoordMetric, 3, 3}, 100, 1e5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.metricDatabase << " R" << c.resolution << " "
                                        << CoordinateFormatText(c.format));
        SetMetricDatabase(c.metricDatabase);
        SetResolutionFactor(c.resolution);
        READER_PLACEMENT placement;
        // The return value is the units per inch or millimetre of the file, rounded to an integer;
        // the member keeps the fraction.
        EXPECT_EQ(placement.SetCoordinateFormat(c.format),
                  static_cast<std::int32_t>(std::lround(c.unitsPerFileUnit)));
        EXPECT_DOUBLE_EQ(placement.coordinateScale, c.scale);
        EXPECT_DOUBLE_EQ(placement.unitsPerFileUnit, c.unitsPerFileUnit);
        EXPECT_DOUBLE_EQ(placement.factorX, c.scale);
    }
}

TEST_F(ReaderPlacementTest, ScaleMirrorRotateThenOffset) {
    SetMetricDatabase(false);
    SetResolutionFactor(1000);
    READER_PLACEMENT& placement = ImportReaderPlacement();
    placement.Reset({kCoordLeadingZerosOmitted | kCoordAbsolute, 2, 4}, {10, 20});
    placement.SetScale(2, 3);
    EXPECT_EQ(placement.TransformPoint({1, 1}), (lPOINT{2010, 3020}));

    placement.SetMirror(1, 0);
    placement.SetRotation(90);
    // The scale 1000 times (2, 3) makes (1, 1) into (2000, 3000). Mirror x gives (-2000, 3000),
    // the quarter turn (-3000, -2000), and the offset (10, 20) is added last.
    EXPECT_EQ(placement.TransformPoint({1, 1}), (lPOINT{-2990, -1980}));
    const DPOINT d = placement.TransformPointD(1, 1);
    EXPECT_DOUBLE_EQ(d.x, -2990);
    EXPECT_DOUBLE_EQ(d.y, -1980);
    // A vector is scaled, mirrored and turned, but gets no offset.
    EXPECT_EQ(placement.TransformVector({1, 1}), (lPOINT{-3000, -2000}));

    // The first argument picks the axis, here y, and the second is its new scale. X keeps its
    // factor of 2, as the next point shows: 10,000 * 2 and 20,000 * 1.
    placement.SetAxisScale(1, 1);
    EXPECT_DOUBLE_EQ(placement.factorY, 1000);
    // 0.001 inch: 10,000 units at the fine resolution, times the scale factors.
    EXPECT_EQ(placement.TransformFileVector(0.001, 0.002), (lPOINT{-20000, -20000}));

    // A second Reset must clear the mirror, the angle and the scale factors as well as replace the
    // format and the offset.
    placement.Reset({kCoordAbsolute, 2, 4}, {0, 0});
    EXPECT_EQ(placement.mirror, 0u);
    EXPECT_EQ(placement.angle, 0);
    EXPECT_EQ(placement.TransformPoint({1, 1}), (lPOINT{1, 1}));
}

TEST_F(ReaderPlacementTest, FileLengthsRoundHalfAwayFromZero) {
    SetMetricDatabase(false);
    SetResolutionFactor(100);
    READER_PLACEMENT placement;
    placement.SetCoordinateFormat({kCoordMetric, 3, 3});
    struct Case {
        double millimetres;
        std::int32_t units;
    };
    // One millimetre is 39370.08 units here. -0.0000406 mm is -1.6 units, so truncating would give
    // -1 instead of -2; -0.0000102 mm is -0.4 units, and rounding down would give -1 instead of 0.
    const Case cases[] = {
        {1, 39370}, {-1, -39370}, {25.4, 1000000}, {-0.0000406, -2}, {-0.0000102, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millimetres);
        EXPECT_EQ(placement.TransformFileVector(c.millimetres, 0).x, c.units);
    }
}

TEST(CoordinateFormat, Text) {
    EXPECT_EQ(CoordinateFormatText({kCoordLeadingZerosOmitted | kCoordAbsolute, 2, 4}),
              "2.4, Leading zeros suppressed, Absolute, English");
    // A flag that is not set is named by its opposite: trailing zeros, incremental, and English in
    // the case above.
    EXPECT_EQ(CoordinateFormatText({kCoordMetric, 3, 3}),
              "3.3, Trailing zeros suppressed, Incremental, Metric");
}

} // namespace

} // namespace kv
