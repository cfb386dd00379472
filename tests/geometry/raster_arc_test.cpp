/*
 * Fills thick arcs into a 64 x 64 raster and compares the covered pixels, listed row by row as
 * runs of columns, with exact text. One helper builds the arc and its context, runs the fill and
 * hands back the mask, the fill's answer and the runs; the tests vary the ends, radius, width and
 * hole flag. Arcs run clockwise from start to end with y up, while row numbers grow the other way,
 * so relative y 20 about row 32 lies on row 12. A last test calls the row filler directly.
 */
#include "geometry/raster/bit_raster.hpp"
#include "geometry/raster/thick_arc_fill.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// The mask is the one the fill was given, after any full-circle override, so a test can check the
// quadrant computation apart from the pixels.
struct ARC_FILL {
    unsigned mask;
    bool result;
    std::string runs;
};

// A thick arc about (32, 32) in a 64 x 64 raster; start and end relative,
// y up; equal ends of a real radius make a full circle.
ARC_FILL FilledArc(lPOINT start, lPOINT end, std::int32_t radius, std::int32_t width,
                   bool hasHole) {
    BIT_RASTER raster(64, 64);
    RASTER_CONTEXT context(raster, 63, 63);
    lARC arc{start, end, {32, 32}, radius, 0};
    arc.ComputeQuadrantMask();
    // Equal ends alone cannot tell a full turn from a point, so a real radius gets the full-circle
    // mask. With radius 0 the computed mask stays and the arc is a point.
    if (start == end && radius > 0) {
        arc.mask = kFullCircleMask;
    }
    context.thickArc.arc = arc;
    context.thickArc.width = width;
    context.thickArc.halfX = width / 2;
    context.thickArc.halfY = width / 2;
    context.thickArc.hasHole = hasHole;
    const bool result = FillThickArc(context);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_EQ(raster.StraySpans(), 0);
    // The context's span hooks must hold these two functions once the fill is done; a later shape
    // filled through the same context would otherwise go through the wrong hook.
    EXPECT_EQ(context.span, PassSpanWithoutHole);
    EXPECT_EQ(context.ringSpan, WriteRingSpan);
    return {arc.mask, result, raster.RunText()};
}

TEST(FillThickArc, FullCircleFillsTheWholeRing) {
    const ARC_FILL fill = FilledArc({20, 0}, {20, 0}, 20, 6, true);
    EXPECT_EQ(fill.mask, 31U);
    EXPECT_FALSE(fill.result);
    // Width 6 adds 3 to the radius of 20, so the outer edge is 23 from the centre: rows 32 - 23 =
    // 9 to 32 + 23 = 55.
    EXPECT_EQ(fill.runs,
              "9: 32\n10: 25-39\n11: 23-41\n12: 21-43\n13: 19-45\n14: 18-46\n15: 17-47\n"
              "16: 15-49\n17: 15-26 38-49\n18: 14-24 40-50\n19: 13-23 41-51\n20: 12-21 43-52\n"
              "21: 12-20 44-52\n22: 11-20 44-53\n23: 11-19 45-53\n24: 10-18 46-54\n"
              "25: 10-18 46-54\n26: 10-17 47-54\n27: 10-17 47-54\n28: 9-17 47-55\n"
              "29: 9-16 48-55\n30: 9-16 48-55\n31: 9-16 48-55\n32: 9-16 48-55\n33: 9-16 48-55\n"
              "34: 9-16 48-55\n35: 9-16 48-55\n36: 9-17 47-55\n37: 10-17 47-54\n"
              "38: 10-17 47-54\n39: 10-18 46-54\n40: 10-18 46-54\n41: 11-19 45-53\n"
              "42: 11-20 44-53\n43: 12-20 44-52\n44: 12-21 43-52\n45: 13-23 41-51\n"
              "46: 14-24 40-50\n47: 15-26 38-49\n48: 15-49\n49: 17-47\n50: 18-46\n51: 19-45\n"
              "52: 21-43\n53: 23-41\n54: 25-39\n55: 32\n");
}

TEST(FillThickArc, ArcWithinOneQuadrantFillsTheSectorBetweenItsCuts) {
    const ARC_FILL fill = FilledArc({6, 20}, {20, 6}, 20, 4, true);
    EXPECT_EQ(fill.mask, 0U);
    EXPECT_TRUE(fill.result);
    EXPECT_EQ(fill.runs,
              "11: 38-39\n12: 38-41\n13: 38-43\n14: 38-45\n15: 38-46\n16: 38-47\n17: 40-48\n"
              "18: 42-49\n19: 43-50\n20: 44-50\n21: 45-51\n22: 46-52\n23: 46-52\n24: 47-52\n"
              "25: 47-53\n26: 48-52\n");
}

TEST(FillThickArc, ArcAroundAllButAGapInOneQuadrant) {
    const ARC_FILL fill = FilledArc({20, 6}, {6, 20}, 20, 6, true);
    EXPECT_EQ(fill.mask, 15U);
    EXPECT_TRUE(fill.result);
    // The ends of the one-quadrant test are swapped, so the arc goes the long way round. From row
    // 32 on, the runs equal those of the full circle; rows 17 to 25 lack the right-hand run, which
    // is where the gap lies.
    EXPECT_EQ(fill.runs,
              "9: 32\n10: 25-37\n11: 23-37\n12: 21-38\n13: 19-37\n14: 18-37\n15: 17-37\n"
              "16: 15-32\n17: 15-26\n18: 14-24\n19: 13-23\n20: 12-21\n21: 12-20\n22: 11-20\n"
              "23: 11-19\n24: 10-18\n25: 10-18\n26: 10-17 52-54\n27: 10-17 54\n28: 9-17 49-55\n"
              "29: 9-16 49-55\n30: 9-16 49-55\n31: 9-16 49-55\n32: 9-16 48-55\n33: 9-16 48-55\n"
              "34: 9-16 48-55\n35: 9-16 48-55\n36: 9-17 47-55\n37: 10-17 47-54\n"
              "38: 10-17 47-54\n39: 10-18 46-54\n40: 10-18 46-54\n41: 11-19 45-53\n"
              "42: 11-20 44-53\n43: 12-20 44-52\n44: 12-21 43-52\n45: 13-23 41-51\n"
              "46: 14-24 40-50\n47: 15-26 38-49\n48: 15-49\n49: 17-47\n50: 18-46\n51: 19-45\n"
              "52: 21-43\n53: 23-41\n54: 25-39\n55: 32\n");
}

TEST(FillThickArc, CutsOnOneRowGiveAFlatBar) {
    const ARC_FILL fill = FilledArc({6, 20}, {12, 20}, 21, 4, true);
    EXPECT_TRUE(fill.result);
    // Both ends lie on row 32 - 20 = 12. Half the width on either side gives rows 10 to 14, and
    // the ends give columns 32 + 6 = 38 to 32 + 12 = 44.
    EXPECT_EQ(fill.runs, "10: 38-44\n11: 38-44\n12: 38-44\n13: 38-44\n14: 38-44\n");
}

TEST(FillThickArc, CutsOnOneColumnGiveAnUprightBar) {
    const ARC_FILL fill = FilledArc({20, -6}, {20, -12}, 22, 4, false);
    EXPECT_TRUE(fill.result);
    // The same with the axes exchanged: column 32 + 20 = 52, two either side, and rows 32 + 6 = 38
    // to 32 + 12 = 44.
    EXPECT_EQ(fill.runs,
              "38: 50-54\n39: 50-54\n40: 50-54\n41: 50-54\n42: 50-54\n43: 50-54\n44: 50-54\n");
}

TEST(FillThickArc, ArcOverThreeQuadrants) {
    const ARC_FILL fill = FilledArc({0, 20}, {-20, 0}, 20, 4, true);
    EXPECT_EQ(fill.mask, 3U);
    EXPECT_TRUE(fill.result);
    EXPECT_EQ(fill.runs,
              "10: 32\n11: 32-39\n12: 32-41\n13: 32-43\n14: 32-45\n15: 32-46\n16: 38-47\n"
              "17: 40-48\n18: 42-49\n19: 43-50\n20: 44-50\n21: 45-51\n22: 46-52\n23: 46-52\n"
              "24: 47-52\n25: 47-53\n26: 48-53\n27: 48-53\n28: 49-54\n29: 49-54\n30: 49-54\n"
              "31: 49-54\n32: 12-15 49-54\n33: 10-15 49-54\n34: 10-15 49-54\n35: 10-15 49-54\n"
              "36: 10-15 49-54\n37: 11-16 48-53\n38: 11-16 48-53\n39: 11-17 47-53\n"
              "40: 12-17 47-52\n41: 12-18 46-52\n42: 12-18 46-52\n43: 13-19 45-51\n"
              "44: 14-20 44-50\n45: 14-21 43-50\n46: 15-22 42-49\n47: 16-24 40-48\n"
              "48: 17-26 38-47\n49: 18-46\n50: 19-45\n51: 21-43\n52: 23-41\n53: 25-39\n54: 32\n");
}

TEST(FillThickArc, SolidSectorGetsNoCaps) {
    const ARC_FILL fill = FilledArc({3, 3}, {4, -1}, 4, 8, false);
    // The full circle and the point arc answer false as well; the open arcs in the tests above
    // answer true.
    EXPECT_FALSE(fill.result);
    EXPECT_FALSE(fill.runs.empty());
}

TEST(FillThickArc, PointArcPlotsItsCentre) {
    const ARC_FILL fill = FilledArc({0, 0}, {0, 0}, 0, 0, false);
    EXPECT_FALSE(fill.result);
    EXPECT_EQ(fill.runs, "32: 32\n");
}

TEST(FillRectRows, RowsAboveTheCentreUnlessBelowAndClippedToTheFrame) {
    BIT_RASTER raster(64, 64);
    RASTER_CONTEXT context(raster, 63, 63);
    context.centre = {60, 2};
    // Below the centre the rows are 2 + 1 = 3 and 2 + 2 = 4; columns 61 to 70 are cut off at 63.
    FillRectRows(context, 1, 10, 1, 2, 0, true);
    // Above the centre the row is 2 - y + 1, so y from 1 to 5 gives rows 2 down to -2, of which 2,
    // 1 and 0 are inside the frame.
    FillRectRows(context, -2, 0, 1, 5, 1, false);
    EXPECT_EQ(raster.StraySpans(), 0);
    EXPECT_EQ(raster.RunText(), "0: 58-60\n1: 58-60\n2: 58-60\n3: 61-63\n4: 61-63\n");
}

} // namespace

} // namespace kv
