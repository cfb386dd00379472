/*
 * Fills whole, half and ring-shaped ellipses into a 64 x 64 raster and compares the runs of set
 * pixels with exact text. The outer ellipse is put into the context first; for a ring the inner
 * one follows and is prepared about the centre that is then used for the fill. That ring state
 * stays in the context from one fill to the next, which two of the tests depend on. The remaining
 * cases cover even sizes, far and huge shapes, and clamping at the frame.
 */
#include "geometry/raster/bit_raster.hpp"
#include "geometry/raster/ellipse_fill.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// A 64 x 64 one-bit raster and its context.
struct RASTER_64 {
    // Declared before the context, since members are initialised in declaration order and the
    // context is built on this raster.
    BIT_RASTER raster{64, 64};
    // The last column and row, not the size.
    RASTER_CONTEXT context{raster, 63, 63};
};

std::string FilledEllipse(std::int32_t a, std::int32_t b, std::int32_t cx, std::int32_t cy,
                          EllipsePart part) {
    RASTER_64 r;
    SetOuterEllipse(r.context, EllipseFromSemiAxes(a, b));
    FillEllipse(r.context, cx, cy, part);
    EXPECT_EQ(r.raster.StraySpans(), 0);
    return r.raster.RunText();
}

TEST(EllipseFromSemiAxes, FillsSizeAndSemiAxesWithoutAdjustments) {
    const ELLIPSE e = EllipseFromSemiAxes(7, 3);
    EXPECT_EQ(e.width, 14);
    EXPECT_EQ(e.height, 6);
    EXPECT_EQ(e.a, 7);
    EXPECT_EQ(e.b, 3);
    EXPECT_EQ(e.ex, 0);
    EXPECT_EQ(e.ey, 0);
}

TEST(FillEllipse, SmallestCircles) {
    // Zero semi-axes draw nothing, not even the centre pixel.
    EXPECT_EQ(FilledEllipse(0, 0, 5, 5, EllipsePart::kWhole), "");
    EXPECT_EQ(FilledEllipse(1, 1, 5, 5, EllipsePart::kWhole), "4: 5\n5: 4-6\n6: 5\n");
}

TEST(FillEllipse, RoundPad) {
    EXPECT_EQ(FilledEllipse(10, 10, 20, 20, EllipsePart::kWhole),
              "10: 20\n11: 16-24\n12: 14-26\n13: 13-27\n14: 12-28\n15: 11-29\n16: 11-29\n"
              "17: 10-30\n18: 10-30\n19: 10-30\n20: 10-30\n21: 10-30\n22: 10-30\n23: 10-30\n"
              "24: 11-29\n25: 11-29\n26: 12-28\n27: 13-27\n28: 14-26\n29: 16-24\n30: 20\n");
}

TEST(FillEllipse, PartsKeepTheirHalf) {
    // Both row halves include centre row 10, and the left and right halves below both include
    // centre column 10, so two opposite parts overlap there.
    EXPECT_EQ(FilledEllipse(3, 2, 10, 10, EllipsePart::kLowerRows), "10: 7-13\n11: 7-13\n12: 10\n");
    EXPECT_EQ(FilledEllipse(3, 2, 10, 10, EllipsePart::kUpperRows), "8: 10\n9: 7-13\n10: 7-13\n");
    EXPECT_EQ(FilledEllipse(3, 2, 10, 10, EllipsePart::kLeftHalf),
              "8: 10\n9: 7-10\n10: 7-10\n11: 7-10\n12: 10\n");
    EXPECT_EQ(FilledEllipse(3, 2, 10, 10, EllipsePart::kRightHalf),
              "8: 10\n9: 10-13\n10: 10-13\n11: 10-13\n12: 10\n");
}

// A disc 4 pixels across about the corner (10, 10): the pixels whose centres
// lie within 2 of it, as tall as wide.
TEST(FillEllipse, EvenSizeAdjustmentsTrimTheRightColumnAndUpperRow) {
    RASTER_64 r;
    // With semi-axes of 2 about 10 the shape would reach from 8 to 12 both ways; the two
    // adjustments of 1 take off column 12 and row 12, leaving 4 by 4 pixels.
    SetOuterEllipse(r.context, {4, 4, 2, 2, 1, 1});
    FillEllipse(r.context, 10, 10, EllipsePart::kWhole);
    EXPECT_EQ(r.raster.RunText(), "8: 9-10\n9: 8-11\n10: 8-11\n11: 9-10\n");
}

TEST(FillEllipse, HugeAndFarEllipsesOnlyComputeTheFrameRows) {
    RASTER_64 r;
    // The circle spans some two thousand million rows, so the fill has to limit itself to the
    // frame's rows to finish in reasonable time. Its right edge is -999999990 + 1000000000 = 10,
    // and over 64 rows the curve is too flat to move it.
    SetOuterEllipse(r.context, EllipseFromSemiAxes(1000000000, 1000000000));
    FillEllipse(r.context, -999999990, 32, EllipsePart::kWhole);
    // Rows -5 to 1 reach into the frame, but on row 0 the shape has already narrowed to well right
    // of column 63, so nothing shows.
    SetOuterEllipse(r.context, EllipseFromSemiAxes(1000000000, 3));
    FillEllipse(r.context, 1000000040, -2, EllipsePart::kWhole);
    SetOuterEllipse(r.context, EllipseFromSemiAxes(5, 5));
    FillEllipse(r.context, 32, -2000000000, EllipsePart::kWhole);
    EXPECT_EQ(r.raster.StraySpans(), 0);
    // Only the huge circle shows: its right edge, column 10, on every row.
    std::string expected;
    for (int y = 0; y < 64; ++y) {
        expected += std::to_string(y) + ": 0-10\n";
    }
    EXPECT_EQ(r.raster.RunText(), expected);
}

TEST(FillEllipse, RingLeavesItsHoleOut) {
    RASTER_64 r;
    SetOuterEllipse(r.context, EllipseFromSemiAxes(12, 12));
    SetInnerEllipse(r.context, EllipseFromSemiAxes(6, 6));
    ASSERT_TRUE(PrepareInnerEllipse(r.context, 30, 30));
    FillEllipse(r.context, 30, 30, EllipsePart::kWhole);
    // On row 30 the hole is columns 25 to 35. Columns 24 and 36, exactly 6 from the centre, still
    // belong to the ring, as do rows 24 and 36.
    EXPECT_EQ(r.raster.RunText(),
              "18: 30\n19: 25-35\n20: 23-37\n21: 22-38\n22: 21-39\n23: 20-40\n24: 20-40\n"
              "25: 19-27 33-41\n26: 19-26 34-41\n27: 18-25 35-42\n28: 18-24 36-42\n"
              "29: 18-24 36-42\n30: 18-24 36-42\n31: 18-24 36-42\n32: 18-24 36-42\n"
              "33: 18-25 35-42\n34: 19-26 34-41\n35: 19-27 33-41\n36: 20-40\n37: 20-40\n"
              "38: 21-39\n39: 22-38\n40: 23-37\n41: 25-35\n42: 30\n");
}

TEST(FillEllipse, RingWhoseHoleCoversTheFrameIsRefused) {
    RASTER_64 r;
    SetOuterEllipse(r.context, EllipseFromSemiAxes(500, 500));
    SetInnerEllipse(r.context, EllipseFromSemiAxes(400, 400));
    // From (30, 30) the frame's farthest corner is less than 50 away, so a hole of radius 400
    // swallows the whole frame and the caller has nothing to fill.
    EXPECT_FALSE(PrepareInnerEllipse(r.context, 30, 30));
    SetInnerEllipse(r.context, EllipseFromSemiAxes(400, 400));
    // About row 420 the hole begins at row 420 - 400 = 20, so the rows above it can still show the
    // ring.
    EXPECT_TRUE(PrepareInnerEllipse(r.context, 30, 420));
}

TEST(FillEllipse, HoleAsWideAsTheRingUsesItsWidthOnEveryRow) {
    RASTER_64 r;
    SetOuterEllipse(r.context, EllipseFromSemiAxes(10, 4));
    SetInnerEllipse(r.context, EllipseFromSemiAxes(10, 2));
    ASSERT_TRUE(PrepareInnerEllipse(r.context, 30, 30));
    FillEllipse(r.context, 30, 30, EllipsePart::kWhole);
    // Rows beyond the hole's own height of 2 are blank as well, since the hole's full width of 10
    // is taken out of them too.
    EXPECT_EQ(r.raster.CountSetPixels(), 0);
    // The outer ellipse is not set again: after this call the same fill writes pixels, so the
    // state from preparing the hole no longer blanks it.
    SetRingCentre(r.context, 30, 30);
    FillEllipse(r.context, 30, 30, EllipsePart::kWhole);
    EXPECT_GT(r.raster.CountSetPixels(), 0);
}

TEST(RasterServices, ClampSpanAndPlotPixelStayInTheFrame) {
    RASTER_64 r;
    ClampSpan(r.context, 3, -5, 100);
    // Wholly to the right of the frame. Clamping both ends without a test for this would leave a
    // false pixel at column 63.
    ClampSpan(r.context, 4, 70, 80);
    PlotPixel(r.context, 64, 0);
    PlotPixel(r.context, -1, 0);
    PlotPixel(r.context, 7, 9);
    EXPECT_EQ(r.raster.StraySpans(), 0);
    EXPECT_EQ(r.raster.RunText(), "3: 0-63\n9: 7\n");
}

} // namespace

} // namespace kv
