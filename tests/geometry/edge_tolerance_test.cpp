/*
 * Checks intersection and overlap of edges where a small distance still counts as touching, and
 * with them MulDiv, scan line crossings, offset corners and the order of edge references. An
 * intersection returns up to two points, which Rounded turns into sorted whole points for
 * comparison. It also leaves a status and a near record in shared state that the next intersection
 * overwrites, so the tests read or copy these in time. The touch distance is shared as well and is
 * changed only through a scope object that puts it back.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/corner_points.hpp"
#include "geometry/polygon/edge_overlap.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/polygon/scan_line.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <vector>

namespace kv {

namespace {

// A straight edge: centre, radius and flags are zero, so nothing marks it as an arc.
lPOLY_EDGE Seg(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    return {{{x1, y1}, {x2, y2}, ORIGIN, 0, 0}, 0};
}

// An arc given by three points on it. The middle one settles which way round it goes: (-100, 0),
// (0, 100), (100, 0) is the upper half of a circle of radius 100.
lPOLY_EDGE ArcThrough(lPOINT first, lPOINT through, lPOINT last) {
    return {first, through, last};
}

// Gives the points found as whole numbers. The second pair of coordinates is read only if the
// count says it is there, and sorting makes the order of discovery irrelevant.
std::vector<lPOINT> Rounded(const TOL_POINTS& r) {
    std::vector<lPOINT> out;
    if (r.Count() > 0) {
        out.push_back({RoundToInt(r.x1), RoundToInt(r.y1)});
    }
    if (r.Count() > 1) {
        out.push_back({RoundToInt(r.x2), RoundToInt(r.y2)});
    }
    std::sort(out.begin(), out.end(), PointLess);
    return out;
}

// Expected points must be listed in the order of PointLess, since only the computed ones are
// sorted.
struct INTERSECTION_CASE {
    const char* name;
    lPOLY_EDGE a;
    lPOLY_EDGE b;
    std::vector<lPOINT> expected;
};

} // namespace

TEST(EdgeTolerance, IntersectionTable) {
    // The touch rows share a line rising 1 over 2000. At x = 1200 it is 0.6 high, so the end
    // (1200, 1) is 0.4 off and counts; at x = 900 it is 0.45 high, so (900, 1) is 0.55 off and
    // does not. Edges that run along each other give the two ends of the common stretch. The two
    // circles have centres 100 apart, so they meet at x = 50 and y = 86.6, rounded to 87.
    const std::vector<INTERSECTION_CASE> cases = {
        {"end to end", Seg(0, 0, 100, 50), Seg(100, 50, 200, 0), {{100, 50}}},
        {"crossing", Seg(0, 0, 10, 10), Seg(0, 10, 10, 0), {{5, 5}}},
        {"touch at 0.4", Seg(0, 0, 2000, 1), Seg(1100, 21, 1200, 1), {{1200, 1}}},
        {"miss at 0.55", Seg(0, 0, 2000, 1), Seg(800, 21, 900, 1), {}},
        {"collinear overlap", Seg(0, 0, 30, 0), Seg(10, 0, 50, 0), {{10, 0}, {30, 0}}},
        {"slanted overlap", Seg(0, 0, 300, 400), Seg(120, 160, 480, 640), {{120, 160}, {300, 400}}},
        {"apart", Seg(0, 0, 10, 0), Seg(0, 5, 10, 5), {}},
        {"tangent", Seg(-50, 100, 50, 100), ArcThrough({-100, 0}, {0, 100}, {100, 0}), {{0, 100}}},
        {"tangent arc first",
         ArcThrough({-100, 0}, {0, 100}, {100, 0}),
         Seg(-50, 100, 50, 100),
         {{0, 100}}},
        {"segment through arc",
         Seg(0, -200, 0, 200),
         ArcThrough({-100, 0}, {0, 100}, {100, 0}),
         {{0, 100}}},
        {"segment ends on arc",
         Seg(0, 0, 71, 71),
         ArcThrough({-100, 0}, {0, 100}, {100, 0}),
         {{71, 71}}},
        {"same circle",
         ArcThrough({100, 0}, {0, -100}, {-100, 0}),
         ArcThrough({0, -100}, {-100, 0}, {0, 100}),
         {{-100, 0}, {0, -100}}},
        {"concentric",
         ArcThrough({100, 0}, {0, -100}, {-100, 0}),
         ArcThrough({50, 0}, {0, -50}, {-50, 0}),
         {}},
        {"two circles",
         ArcThrough({100, 0}, {0, 100}, {-100, 0}),
         ArcThrough({0, 0}, {100, 100}, {200, 0}),
         {{50, 87}}},
        {"arcs end to end",
         ArcThrough({100, 0}, {0, 100}, {-100, 0}),
         ArcThrough({-100, 0}, {-200, -100}, {-300, 0}),
         {{-100, 0}}},
    };
    for (const INTERSECTION_CASE& c : cases) {
        EXPECT_EQ(Rounded(IntersectEdgesTol(c.a, c.b)), c.expected) << c.name;
    }
}

// The short cut for two segments meeting at a clear corner gives what the
// full work gives, near record and status included, whichever way round the
// segments run; pairs near straight on or doubling back test its edge.
TEST(EdgeTolerance, ClearCornerAnswersAsTheFullWork) {
    // The fixed seed repeats the same pairs in each run, so a failure can be reproduced and the
    // share of short cuts checked at the end stays the same.
    std::mt19937 random(85);
    int shortCuts = 0;
    for (int i = 0; i < 30000; ++i) {
        const auto [a, b] = RandomCornerPair(random);
        const TOL_POINTS quick = IntersectSegmentsTol(a, b);
        // Copied, because the full work below writes to the same shared record. The second record
        // can stay a reference, as no other intersection runs before it is compared.
        const NEAR_APPROACH quickRecord = IntersectionState().nearRecord;
        const TOL_POINTS full = IntersectSegmentsTolFully(a, b);
        const NEAR_APPROACH& fullRecord = IntersectionState().nearRecord;
        // Describes the pair of segments. It is called only when a comparison fails, so the 30000
        // rounds do not pay for building the text.
        const auto seen = [&] {
            return ::testing::Message()
                   << a.start.x << ',' << a.start.y << ' ' << a.end.x << ',' << a.end.y << " / "
                   << b.start.x << ',' << b.start.y << ' ' << b.end.x << ',' << b.end.y;
        };
        // Compared for exact equality, without any allowance: the short cut must not differ even
        // in the last digit.
        ASSERT_EQ(quick.x1, full.x1) << seen();
        ASSERT_EQ(quick.y1, full.y1) << seen();
        ASSERT_EQ(quick.x2, full.x2) << seen();
        ASSERT_EQ(quick.y2, full.y2) << seen();
        ASSERT_EQ(quick.status, full.status) << seen();
        ASSERT_EQ(quickRecord.count, fullRecord.count) << seen();
        ASSERT_EQ(quickRecord.point, fullRecord.point) << seen();
        ASSERT_EQ(quickRecord.distance, fullRecord.distance) << seen();
        shortCuts += ClearCornerOf(a, b) ? 1 : 0;
    }
    // Both ways must really be exercised. At least 10001 pairs have to take the short cut, and
    // more than 5000 of the 30000 must go the long way.
    EXPECT_GT(shortCuts, 10000);
    EXPECT_LT(shortCuts, 25000);
}

TEST(EdgeTolerance, AcceptanceScopeRaisesTheTouchDistanceAndRestoresIt) {
    const lPOLY_EDGE a = Seg(0, 0, 2000, 1);
    const lPOLY_EDGE b = Seg(800, 21, 900, 1);
    {
        IntersectionToleranceScope scope(0.6);
        // The end (900, 1) is 0.55 from the first segment. That is a miss by default and a touch
        // once the distance is raised to 0.6.
        EXPECT_EQ(Rounded(IntersectEdgesTol(a, b)), (std::vector<lPOINT>{{900, 1}}));
    }
    EXPECT_EQ(AcceptanceDistance(), kDefaultAcceptance);
    // Leaving the scope through an exception must restore the distance too, which relies on the
    // destructor running while the stack unwinds.
    EXPECT_THROW(
        {
            IntersectionToleranceScope scope(0.65);
            throw std::runtime_error("stop");
        },
        std::runtime_error);
    EXPECT_EQ(AcceptanceDistance(), kDefaultAcceptance);
    // The same pair misses again, so the restored value is also the one the intersection uses.
    EXPECT_EQ(IntersectEdgesTol(a, b).Count(), 0);
}

TEST(EdgeTolerance, StatusBits) {
    // The arc's ends lie 100 and 101 from its centre.
    lPOLY_EDGE inexact = ArcThrough({100, 0}, {0, 100}, {-100, 0});
    // Moving one end after construction is what makes the arc uneven.
    inexact.end = {-101, 0};
    const TOL_POINTS r = IntersectEdgesTol(Seg(0, -200, 0, 200), inexact);
    EXPECT_EQ(r.status & IS_INEXACT_ARC, IS_INEXACT_ARC);
    // The status is returned with the points and also kept in shared state; the two must agree
    // right after the call.
    EXPECT_EQ(IntersectionStatus(), r.status);
    EXPECT_EQ(IntersectEdgesTol(Seg(0, 0, 10, 10), Seg(0, 10, 10, 0)).status, 0);
    // A segment end 0.6 inside the arc, its line's crossing beyond the end.
    const TOL_POINTS near =
        IntersectEdgesTol(Seg(0, 0, 40, 91), ArcThrough({-100, 0}, {0, 100}, {100, 0}));
    EXPECT_EQ(Rounded(near), (std::vector<lPOINT>{{40, 91}}));
    // The point (40, 91) is 99.4 from the centre, so the segment stops short of the arc and there
    // is no real crossing. The status tells that the answer came from the near record.
    EXPECT_EQ(near.status, IS_FROM_NEAR_RECORD);
    // The end (39, 89) is 97.2 from the centre, almost 3 inside, which is too far to count.
    EXPECT_EQ(
        IntersectEdgesTol(Seg(0, 0, 39, 89), ArcThrough({-100, 0}, {0, 100}, {100, 0})).Count(), 0);
}

TEST(EdgeTolerance, RunTogetherAndOverlap) {
    // The two flags exclude each other in the rows below; both are false where the edges share no
    // stretch.
    struct CASE {
        const char* name;
        lPOLY_EDGE a;
        lPOLY_EDGE b;
        bool together;
        bool opposite;
    };
    // Sharing a point, as at a crossing or a common end, is not enough, and neither is sharing
    // both ends, as the arc and its chord do. In the 0.5 row the first segment is 0.5 high at x =
    // 1000, where the other ends at height 1. In the last row the chord is 141 long on a radius of
    // 10000, so the arc bulges only about 0.25 away from it.
    const std::vector<CASE> cases = {
        {"same way", Seg(0, 0, 100, 0), Seg(20, 0, 120, 0), true, false},
        {"opposite way", Seg(0, 0, 100, 0), Seg(120, 0, 20, 0), false, true},
        {"0.5 apart", Seg(0, 0, 2000, 1), Seg(2000, 1, 1000, 1), false, true},
        {"crossing", Seg(0, 0, 100, 100), Seg(0, 100, 100, 0), false, false},
        {"parallel 1 apart", Seg(0, 0, 100, 0), Seg(100, 1, 0, 1), false, false},
        {"one shared end", Seg(0, 0, 100, 0), Seg(100, 0, 200, 0), false, false},
        {"arcs same way", ArcThrough({100, 0}, {0, -100}, {-100, 0}),
         ArcThrough({0, -100}, {-100, 0}, {0, 100}), true, false},
        {"arcs opposite", ArcThrough({100, 0}, {0, -100}, {-100, 0}),
         ArcThrough({0, 100}, {-100, 0}, {0, -100}), false, true},
        {"arc and chord", ArcThrough({100, 0}, {0, -100}, {-100, 0}), Seg(-100, 0, 100, 0), false,
         false},
        {"segment along arc", ArcThrough({0, 10000}, {7071, 7071}, {10000, 0}),
         Seg(141, 9999, 0, 10000), false, true},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(EdgesRunTogether(c.a, c.b), c.together) << c.name;
        EXPECT_EQ(EdgesRunOpposite(c.a, c.b, false), c.opposite) << c.name;
    }
    // Tight: both ends of b strictly on one side of a.
    EXPECT_FALSE(SegmentsOverlapTol({{0, 0}, {100, 0}}, {{100, 1}, {0, 1}}, true));
    // The same segment run backwards passes the tight test, because its ends lie on the other
    // segment and not to one side of it.
    EXPECT_TRUE(SegmentsOverlapTol({{0, 0}, {1000, 1}}, {{1000, 1}, {0, 0}}, true));
    // A common stretch of at most 8 counts only on one line.
    EXPECT_FALSE(SegmentsOverlapTol({{0, 0}, {1000, 1}}, {{995, 1}, {1100, 0}}, false));
    // The common stretch from x = 995 to x = 1000 is only 5 long, yet it counts because both
    // segments lie on y = 0.
    EXPECT_TRUE(SegmentsOverlapTol({{0, 0}, {1000, 0}}, {{995, 0}, {1100, 0}}, false));
}

TEST(EdgeTolerance, ArcRadiiMatch) {
    const lPOLY_EDGE r100 = ArcThrough({100, 0}, {0, -100}, {-100, 0});
    lPOLY_EDGE uneven = r100;
    uneven.end = {-101, 0};
    lPOLY_EDGE uneven2 = r100;
    uneven2.start = {102, 0};
    // The answer depends on the distances of the arc ends from their centres. It is 3 when both
    // arcs are even and alike, and 2 when both are uneven in the same way.
    EXPECT_EQ(ArcRadiiMatch(r100, r100), 3);
    EXPECT_EQ(ArcRadiiMatch(r100, ArcThrough({50, 0}, {0, -50}, {-50, 0})), 0);
    EXPECT_EQ(ArcRadiiMatch(uneven, r100), 1);
    EXPECT_EQ(ArcRadiiMatch(uneven, uneven), 2);
    // The distances are 100 and 101 against 102 and 100; only the 100 is common to both, which
    // gives 1.
    EXPECT_EQ(ArcRadiiMatch(uneven, uneven2), 1);
    lPOLY_EDGE far = r100;
    far.start = {103, 0};
    far.end = {-105, 0};
    // Here 103 and 105 stand against 102 and 100. Being off by one, as 103 and 102 are, is not a
    // match.
    EXPECT_EQ(ArcRadiiMatch(far, uneven2), 0);
}

TEST(EdgeTolerance, MulDivRoundsAndNeverOverflows) {
    struct CASE {
        std::int32_t a, b, c, expected;
    };
    // Halves round away from zero: 15 / 2 gives 8 and -15 / 2 gives -8. A zero divisor or a result
    // outside 32 bits gives -1, so a caller cannot tell that from a true -1. The product itself
    // may exceed 32 bits, as in INT32_MAX * 2 / 4, which is 1073741823.5 and rounds up.
    const std::vector<CASE> cases = {
        {5, 3, 2, 8},
        {-5, 3, 2, -8},
        {5, 3, -2, -8},
        {7, 1, 3, 2},
        {1, 1, 0, -1},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {INT32_MAX, 2, 4, 1073741824},
        {INT32_MIN, -1, 1, -1},
        {INT32_MIN, 1, -1, -1},
        {INT32_MAX, INT32_MAX, 1, -1},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    }
    // The product is larger than a signed 64-bit number can hold, but the quotient fits and must
    // come out exact.
    EXPECT_EQ(MulDivWide(4294967295LL, 4294967295LL, 4294967295LL), 4294967295LL);
    // Unlike MulDiv, the wide form answers an overflow with the nearest limit, the largest or
    // smallest 64-bit value, instead of -1.
    EXPECT_EQ(MulDivWide(INT64_MAX, INT64_MAX, 1), INT64_MAX);
    EXPECT_EQ(MulDivWide(INT64_MIN, INT64_MAX, 1), INT64_MIN);
}

namespace {

// Lists the crossings from left to right. Repeated values are kept on purpose, since the random
// test below counts them.
std::vector<std::int32_t> CrossingXs(const lPOLY& poly, std::int32_t y) {
    lPOLYGROUP group(poly);
    std::vector<std::int32_t> xs;
    for (const SCAN_CROSSING& c : ScanLineCrossings(group, y)) {
        xs.push_back(c.x);
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

} // namespace

TEST(EdgeTolerance, ScanLineListsPassingVerticesOnce) {
    // Outlines whose vertices or horizontal edges fall on the scan lines used below, where a
    // vertex could easily be counted twice or not at all.
    const lPOLY diamond = WordPoly({0, -10, 10, 0, 0, 10, -10, 0});
    const lPOLY square = WordPoly({0, 0, 10, 0, 10, 10, 0, 10});
    const lPOLY step = WordPoly({0, 0, 10, 0, 10, 5, 20, 5, 20, 10, 0, 10});
    // A notch whose bottom lies on the line: the boundary turns back there.
    const lPOLY notch = WordPoly({0, 0, 30, 0, 30, 10, 20, 10, 20, 5, 10, 5, 10, 10, 0, 10});
    // The third argument is the diameter, so the radius is 100 and the line y = 60 cuts the circle
    // at x = -80 and x = 80.
    const lPOLY circle(0, 0, 200);
    struct CASE {
        const char* name;
        const lPOLY* poly;
        std::int32_t y;
        std::vector<std::int32_t> xs;
    };
    // What counts is whether the boundary passes from one side of the line to the other. A side
    // vertex of the diamond passes and is listed once; its top only touches and is left out, like
    // the bottom of the square. The step passes through its horizontal edge from (10, 5) to (20,
    // 5) and is listed there once, at x = 20.
    const std::vector<CASE> cases = {
        {"through side vertices", &diamond, 0, {-10, 10}},
        {"through the top", &diamond, 10, {}},
        {"inside edges", &diamond, 5, {-5, 5}},
        {"along the bottom", &square, 0, {}},
        {"across a horizontal edge", &step, 5, {0, 20}},
        {"along a notch bottom", &notch, 5, {0, 30}},
        {"circle through arc ends", &circle, 0, {-100, 100}},
        {"circle at its top", &circle, 100, {}},
        {"circle inside arcs", &circle, 60, {-80, 80}},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(CrossingXs(*c.poly, c.y), c.xs) << c.name;
    }
    // A horizontal run is listed at its end in the direction of travel.
    lPOLY reversed = step;
    reversed.Reverse();
    // The horizontal edge now runs from x = 20 to x = 10, so the list shows 10 where the forward
    // outline gives 20.
    EXPECT_EQ(CrossingXs(reversed, 5), (std::vector<std::int32_t>{0, 10}));
    lPOLY reversedCircle = circle;
    reversedCircle.Reverse();
    EXPECT_EQ(CrossingXs(reversedCircle, 0), (std::vector<std::int32_t>{-100, 100}));
}

TEST(EdgeTolerance, ScanLineCountIsEvenForRandomOutlines) {
    // Fixed seed, so the 300 outlines are the same in each run. They may cross themselves, but a
    // closed boundary still passes a line upwards as often as downwards, so the count has to be
    // even.
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int32_t> coord(-1000000000, 1000000000);
    std::uniform_int_distribution<std::int32_t> small(-6, 6);
    for (int trial = 0; trial < 300; ++trial) {
        // Coarse grids make vertices share heights; big ones test the range.
        const bool coarse = trial % 2 == 0;
        std::vector<std::int32_t> words;
        // Gives outlines of 3 to 11 vertices.
        const int n = 3 + trial % 9;
        for (int i = 0; i < n; ++i) {
            words.push_back(coarse ? small(rng) : coord(rng));
            words.push_back(coarse ? small(rng) : coord(rng));
        }
        const lPOLY poly = WordPoly(words);
        std::vector<std::int32_t> heights;
        // The odd words are the y values. Each is tried as it is, where the line goes through a
        // vertex, and one unit higher; with coordinates up to 1,000,000,000 the added 1 cannot
        // overflow.
        for (int i = 1; i < 2 * n; i += 2) {
            heights.push_back(words[static_cast<std::size_t>(i)]);
            heights.push_back(words[static_cast<std::size_t>(i)] + 1);
        }
        heights.push_back(coarse ? small(rng) : coord(rng));
        for (const std::int32_t y : heights) {
            EXPECT_EQ(CrossingXs(poly, y).size() % 2, 0U) << trial << " at " << y;
        }
    }
}

TEST(EdgeTolerance, CornerAndFirstIntersectionPoints) {
    lPOLY box = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    lPOLY reversed = box;
    reversed.Reverse();
    // The reversed outline must give the same corners, so the side a negative distance points to
    // follows the inside of the polygon and not its direction of travel.
    for (const lPOLY* p : {&box, &reversed}) {
        for (std::int32_t index = 0; index < 8; index += 2) {
            // A distance of -10 moves both sides inwards, so the corner of (0, 0) is (10, 10) and
            // that of (100, 0) is (90, 10). The index steps by 2 because a plain vertex takes two
            // words.
            const lPOINT corner = OffsetCornerPoint(*p, index, -10);
            const lPOINT vertex = p->PointOf(index);
            EXPECT_EQ(corner.x, vertex.x == 0 ? 10 : 90);
            EXPECT_EQ(corner.y, vertex.y == 0 ? 10 : 90);
        }
    }
    EXPECT_EQ(FirstIntersectionPoint(Seg(0, 0, 10, 10), Seg(0, 10, 10, 0)), (lPOINT{5, 5}));
    EXPECT_EQ(FirstIntersectionPoint(Seg(0, 0, 10, 0), Seg(0, 5, 10, 5)), kNoPoint);
    // Of two points, the one nearer a's start.
    EXPECT_EQ(
        FirstIntersectionPoint(Seg(0, -200, 0, 200), ArcThrough({-100, 0}, {0, 100}, {100, 0})),
        (lPOINT{0, 100}));
    // The line y = 50 cuts the arc at x = -86.6 and x = 86.6. The segment starts at x = -200, so
    // the left point wins; turned round, it would be the right one.
    EXPECT_EQ(
        FirstIntersectionPoint(Seg(-200, 50, 200, 50), ArcThrough({-100, 0}, {0, 100}, {100, 0})),
        (lPOINT{-87, 50}));
    lPOINT out{1, 1};
    // Both segments have length, so the function declines with false and leaves the pair to the
    // ordinary intersection.
    EXPECT_FALSE(IntersectDegenerateEdges(out, Seg(0, 0, 1, 1), Seg(0, 1, 1, 0)));
    EXPECT_TRUE(IntersectDegenerateEdges(out, Seg(5, 1, 5, 1), Seg(0, 0, 10, 0)));
    EXPECT_EQ(out, (lPOINT{5, 1}));
    // True only means that one of the edges is a single point and the case was dealt with. Here
    // (5, 2) lies 2 off the segment, so the output is set to kNoPoint; callers must look at the
    // point as well.
    EXPECT_TRUE(IntersectDegenerateEdges(out, Seg(0, 0, 10, 0), Seg(5, 2, 5, 2)));
    EXPECT_EQ(out, kNoPoint);
    EXPECT_TRUE(IntersectDegenerateEdges(out, Seg(5, 2, 5, 2), Seg(5, 2, 5, 2)));
    EXPECT_EQ(out, (lPOINT{5, 2}));
    // Two single points one unit apart do not meet.
    EXPECT_EQ(FirstIntersectionPoint(Seg(5, 2, 5, 2), Seg(5, 3, 5, 3)), kNoPoint);
}

TEST(EdgeTolerance, CompareEdgeRefsTakesTheIdUnsigned) {
    lPOLY a = WordPoly({0, 0, 10, 0, 10, 10});
    lPOLY b = WordPoly({0, 0, 10, 0, 10, 10});
    // Read as unsigned, -1 is the largest id, so polygon a sorts after polygon b. A signed
    // comparison would turn the first two results round.
    a.id = -1;
    b.id = 5;
    EXPECT_EQ(CompareEdgeRefs({&a, 0}, {&b, 4}), 1);
    EXPECT_EQ(CompareEdgeRefs({&b, 4}, {&a, 0}), -1);
    // Within one polygon the edge index decides, and the same index compares as equal.
    EXPECT_EQ(CompareEdgeRefs({&b, 2}, {&b, 4}), -1);
    EXPECT_EQ(CompareEdgeRefs({&b, 2}, {&b, 2}), 0);
    // These forms take a polygon and an index instead of an edge. Edge 0 is the same segment in
    // both polygons, while edge 2 only meets it at the corner (10, 0).
    EXPECT_TRUE(EdgesRunTogether(EDGE_REF{&a, 0}, EDGE_REF{&b, 0}));
    EXPECT_FALSE(EdgesRunOpposite(EDGE_REF{&a, 0}, EDGE_REF{&b, 2}, true));
}

} // namespace kv
