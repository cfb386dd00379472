/*
 * Tests geometry on simple pads, which have a kind, a centre, a width and a height. Scaling by
 * area, containment, coverage, boundary crossing, closest points and overlap are checked with
 * numbers that separate the true shape from its bounding box. Kind 0 behaves as a circle and kind
 * 3 as an axis-aligned rectangle throughout. The last two tests carry on with edge trees built
 * from a pad and with plain polygons, where touching and coinciding outlines are the critical
 * cases.
 */
#include "geometry/polygon/pad_geometry.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kv {

namespace {

// Fills the two pointers with null and the last field with 0, so pads made with equal arguments
// have equal fields.
SIMPLE_PAD Pad(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return {kind, x, y, w, h, {nullptr, nullptr}, 0};
}

TEST(PadGeometry, ScalePadArea) {
    struct Case {
        SIMPLE_PAD pad;
        double f;
        // The value returned, whose meaning depends on the kind: kind 0 gives the new size, kind 3
        // the amount added to both sides.
        std::int32_t change;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {
        {Pad(0, 0, 0, 100, 100), 0.44, 120, 120, 120},
        {Pad(3, 5, 5, 100, 100), 0.21, 10, 110, 110},
        {Pad(3, 5, 5, 100, 100), -0.19, -10, 90, 90},
        // 60 x 20 doubled: t^2 + 80 t - 1200 = 0 gives 13.1 on both sides.
        {Pad(3, 0, 0, 60, 20), 1.0, 13, 73, 33},
        {Pad(0, 0, 0, 100, 100), -1.0, 0, 100, 100},
        {Pad(3, 0, 0, 100, 100), -1.5, 0, 100, 100},
        {Pad(3, 0, 0, 100, 100), 0.0, 0, 100, 100},
        {Pad(0, 0, 0, 100, 100), std::numeric_limits<double>::quiet_NaN(), 0, 100, 100},
    };
    // The factor is a relative change of area. For 0.44 the area grows to 1.44 times, so a size of
    // 100 becomes 100 * sqrt(1.44) = 120; for -0.19 it becomes 100 * sqrt(0.81) = 90. A factor of
    // -1 or below, 0 or NaN returns 0 and leaves the pad alone.
    for (const Case& c : cases) {
        // The call changes the pad in place, so it works on a copy and the case stays usable for
        // comparison.
        SIMPLE_PAD pad = c.pad;
        EXPECT_EQ(ScalePadArea(pad, c.f), c.change) << c.f;
        EXPECT_EQ(pad.width, c.width) << c.f;
        EXPECT_EQ(pad.height, c.height) << c.f;
        EXPECT_EQ(pad.x, c.pad.x);
    }
}

TEST(PadGeometry, PadContainsPointAndBox) {
    const SIMPLE_PAD round = Pad(0, 0, 0, 100, 100);
    const SIMPLE_PAD rect = Pad(3, 0, 0, 101, 41);
    // Odd sizes put the spare unit on the high side: 101 wide spans -50 to 51.
    EXPECT_EQ(PadBox(rect), (lRECT{-50, -20, 51, 21}));
    struct Case {
        const SIMPLE_PAD& pad;
        lPOINT p;
        bool inside;
    };
    // The rim belongs to the pad. With radius 50, (35, 35) has squared distance 2450, within 2500,
    // but (36, 36) has 2592.
    const Case cases[] = {
        {round, {50, 0}, true},   {round, {0, -50}, true}, {round, {36, 36}, false},
        {round, {35, 35}, true},  {round, {51, 0}, false}, {rect, {51, 21}, true},
        {rect, {-50, -20}, true}, {rect, {52, 0}, false},  {rect, {0, -21}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadContainsPoint(c.pad, c.p.x, c.p.y), c.inside) << c.p.x << "," << c.p.y;
    }
}

TEST(PadGeometry, IdenticalRoundPadsCoverInOneDirectionOnly) {
    const SIMPLE_PAD pads[2] = {Pad(1, 10, 10, 50, 50), Pad(1, 10, 10, 50, 50)};
    // If both directions were true, a caller dropping covered pads would lose both copies; if both
    // were false, it would keep the duplicate. The fields are equal, so the decision has to rest
    // on which object is which.
    EXPECT_NE(PadCoveredBy(pads[0], pads[1]), PadCoveredBy(pads[1], pads[0]));
    EXPECT_FALSE(PadCoveredBy(pads[0], pads[0]));
    // Two separate objects, not from one array: still exactly one direction.
    const SIMPLE_PAD a = Pad(1, 0, 0, 20, 20);
    const auto* b = new SIMPLE_PAD(Pad(1, 0, 0, 20, 20));
    EXPECT_NE(PadCoveredBy(a, *b), PadCoveredBy(*b, a));
    delete b;
}

TEST(PadGeometry, PadCoveredByOutlines) {
    struct Case {
        SIMPLE_PAD pad;
        SIMPLE_PAD other;
        bool covered;
    };
    // The square at (4500, 4500) shows why nested boxes do not settle it: its nearest corner,
    // (4000, 4000), is 5657 from the centre of a circle of radius 5000. Likewise a centred 9000
    // square reaches 6364 at its corners and sticks out of that circle, while a 9000 circle fits a
    // 10000 square.
    const Case cases[] = {
        // Kind 1 by size once the boxes nest.
        {Pad(1, 0, 0, 20, 20), Pad(1, 0, 0, 30, 30), true},
        {Pad(1, 0, 0, 30, 30), Pad(1, 0, 0, 20, 20), false},
        // A small square in the corner of a round pad's box is outside the circle.
        {Pad(3, 4500, 4500, 1000, 1000), Pad(0, 0, 0, 10000, 10000), false},
        {Pad(3, 0, 0, 1000, 1000), Pad(0, 0, 0, 10000, 10000), true},
        {Pad(0, 0, 0, 9000, 9000), Pad(3, 0, 0, 10000, 10000), true},
        {Pad(3, 0, 0, 9000, 9000), Pad(0, 0, 0, 10000, 10000), false},
        {Pad(3, 0, 0, 4000, 1000), Pad(3, 0, 0, 1000, 4000), false},
        // Coincident outlines are not inside each other.
        {Pad(3, 0, 0, 2000, 2000), Pad(3, 0, 0, 2000, 2000), false},
        {Pad(3, 0, 0, 0, 1000), Pad(3, 0, 0, 2000, 2000), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadCoveredBy(c.pad, c.other), c.covered)
            << c.pad.kind << " " << c.pad.x << " in " << c.other.kind;
    }
}

// A segment crosses only when it leaves the pad from strictly inside, the
// boundary inside for the other end; it has one end inside when exactly one
// end is strictly inside, so an end on the rim is outside for it.
TEST(PadGeometry, SegmentCrossesBoundaryAndHasOneEndInside) {
    struct Case {
        SIMPLE_PAD pad;
        END_PTS segment;
        bool crosses;
        bool oneEndInside;
    };
    const SIMPLE_PAD round = Pad(0, 0, 0, 100, 100);
    const SIMPLE_PAD square = Pad(3, 0, 0, 100, 100);
    // The chord from (-100, 0) to (100, 0) runs right through the pad, yet both answers are false
    // because neither end is inside. Swapping the ends of a segment makes no difference.
    const Case cases[] = {
        {round, {{0, 0}, {100, 0}}, true, true},    {round, {{100, 0}, {0, 0}}, true, true},
        {round, {{-10, 0}, {10, 5}}, false, false}, {round, {{-100, 0}, {100, 0}}, false, false},
        {round, {{0, 0}, {50, 0}}, false, true},    {square, {{0, 0}, {40, 40}}, false, false},
        {square, {{0, 0}, {60, 0}}, true, true},    {square, {{0, 0}, {50, 50}}, false, true},
        {square, {{50, 0}, {60, 0}}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadSegmentCrossesBoundary(c.pad, c.segment), c.crosses)
            << c.pad.kind << " " << c.segment.start.x << "," << c.segment.start.y << " "
            << c.segment.end.x << "," << c.segment.end.y;
        EXPECT_EQ(PadHasOneEndInside(c.pad, c.segment), c.oneEndInside)
            << c.pad.kind << " " << c.segment.start.x << "," << c.segment.start.y << " "
            << c.segment.end.x << "," << c.segment.end.y;
    }
}

TEST(PadGeometry, ClosestPointsAndEdgeTrees) {
    const END_PTS squares = PadClosestPoints(Pad(3, 0, 0, 100, 100), Pad(3, 300, 20, 100, 40));
    EXPECT_EQ(squares.start.x, 50);
    EXPECT_EQ(squares.end.x, 250);
    // The facing sides are parallel and share the range y = 0 to 40, so several pairs are equally
    // close. The test therefore asks for matching y values within that range, not for one
    // particular pair.
    EXPECT_EQ(squares.start.y, squares.end.y);
    EXPECT_GE(squares.start.y, 0);
    EXPECT_LE(squares.start.y, 40);

    const END_PTS rounds = PadClosestPoints(Pad(0, 0, 0, 100, 100), Pad(0, 0, 400, 200, 200));
    // Start lies on the first pad and end on the second: radius 50 gives y = 50, and 400 - 100
    // gives y = 300.
    EXPECT_EQ(rounds.start, (lPOINT{0, 50}));
    EXPECT_EQ(rounds.end, (lPOINT{0, 300}));

    const auto trees = PadToEdgeTrees(Pad(3, 10, 10, 40, 20));
    ASSERT_TRUE(trees->IsBuilt());
    EXPECT_EQ(trees->group->tag, kNoGroupTag);
    // The box comes from the centre and half the size: 10 - 20 = -10 to 30 across and 10 - 10 = 0
    // to 20 up.
    EXPECT_EQ(trees->OutlinePoly()->box, (lRECT{-10, 0, 30, 20}));
    EXPECT_TRUE(trees->ContainsPoint(10, 10));
    EXPECT_FALSE(trees->ContainsPoint(31, 10));
}

TEST(PadGeometry, PolygonInsideAndOverlap) {
    const lPOLY big = BoxPoly(0, 0, 100, 100);
    const lPOLY small = BoxPoly(10, 10, 20, 20);
    const lPOLY beside = BoxPoly(100, 0, 200, 100);
    const lPOLY crossing = BoxPoly(50, 50, 150, 150);
    const lPOLY same = BoxPoly(0, 0, 100, 100);
    // The outer polygon comes first. Inside is strict, so neither the polygon itself nor an equal
    // copy counts.
    EXPECT_TRUE(PolygonInsidePolygon(big, small));
    EXPECT_FALSE(PolygonInsidePolygon(small, big));
    EXPECT_FALSE(PolygonInsidePolygon(big, big));
    EXPECT_FALSE(PolygonInsidePolygon(big, same));
    // Sharing just the side at x = 100 is no overlap, whereas coinciding outlines do overlap, the
    // opposite of the containment rule above.
    for (const auto& [a, b, overlap] : {std::tuple{&big, &small, true},
                                        {&small, &big, true},
                                        {&big, &beside, false},
                                        {&big, &crossing, true},
                                        {&big, &same, true},
                                        {&small, &crossing, false}}) {
        EXPECT_EQ(PolygonsOverlap(*a, *b), overlap) << a->box.minx << " " << b->box.minx;
    }
    // The first square begins at x = 4000, inside the radius of 5000. The second overlaps the
    // circle's box, but its nearest corner, (4300, 4300), is 6081 from the centre.
    EXPECT_TRUE(PadsOverlap(Pad(0, 0, 0, 10000, 10000), Pad(3, 6000, 0, 4000, 4000)));
    EXPECT_FALSE(PadsOverlap(Pad(0, 0, 0, 10000, 10000), Pad(3, 4800, 4800, 1000, 1000)));
}

} // namespace

} // namespace kv
