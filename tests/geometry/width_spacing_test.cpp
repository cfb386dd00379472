#include "geometry/polygon/width_spacing.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/edge_distance.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// Legs 20 wide: a foot 100 long and a leg 100 high.
lPOLY WidthEll() {
    return WordPoly({0, 0, 100, 0, 100, 20, 20, 20, 20, 100, 0, 100});
}

TEST(PolygonWidth, QuickAnswersForCirclesAndRectangles) {
    struct Case {
        lPOLY poly;
        END_PTS segment;
    };
    const Case cases[] = {
        {BoxPoly(0, 0, 100, 40), {{50, 40}, {50, 0}}},
        {BoxPoly(0, 0, 40, 100), {{40, 50}, {0, 50}}},
        {lPOLY(0, 0, 100), {{50, 0}, {-50, 0}}},
    };
    for (const Case& c : cases) {
        END_PTS segment = kNoPair;
        ASSERT_TRUE(PolygonWidthQuick(c.poly, segment));
        EXPECT_EQ(segment, c.segment);
    }
    // A rectangle off the axes is measured across its shorter side.
    const lPOLY turned = WordPoly({0, 0, 60, 80, 28, 104, -32, 24});
    END_PTS segment = kNoPair;
    ASSERT_TRUE(PolygonWidthQuick(turned, segment));
    EXPECT_NEAR(SegmentLengthRounded(segment), 40, 1);
    EXPECT_FALSE(PolygonWidthQuick(WidthEll(), segment));
}

TEST(PolygonWidth, ConcaveCornerOfAnEllMeasuresTheNarrowerLeg) {
    const END_PTS segment = ConcaveCornerWidth(WidthEll(), 0xFFFFFFFF);
    EXPECT_EQ(SegmentLengthRounded(segment), 20u);
    EXPECT_EQ(segment.start, (lPOINT{20, 20}));
    // Nothing shorter than the limit, and no concave corner in a convex shape.
    EXPECT_EQ(ConcaveCornerWidth(WidthEll(), 20), kNoPair);
    EXPECT_EQ(ConcaveCornerWidth(WordPoly({0, 0, 300, 0, 0, 400}), 0xFFFFFFFF), kNoPair);
    // The same on a clockwise copy.
    lPOLY reversed = WidthEll();
    reversed.Reverse();
    EXPECT_EQ(SegmentLengthRounded(ConcaveCornerWidth(reversed, 0xFFFFFFFF)), 20u);
}

TEST(PolygonWidth, WidthBelowTheLimitIsLeftInTheSearchWords) {
    struct Case {
        lPOLY poly;
        std::uint32_t width;
    };
    const Case cases[] = {
        {BoxPoly(0, 0, 100, 40), 40},
        {lPOLY(0, 0, 100), 100},
        {WidthEll(), 20},
        // Convex and neither circle nor rectangle: through the medial axis, the
        // diameter of the inscribed circle of the 300-400-500 triangle.
        {WordPoly({0, 0, 300, 0, 0, 400}), 200},
    };
    for (const Case& c : cases) {
        SearchWords().best = 7;
        SearchWords().bestPair = kNoPair;
        EXPECT_NEAR(PolygonWidthBelow(c.poly, 0xFFFFFFFF), c.width, 1) << c.width;
        EXPECT_NEAR(SearchBest(), c.width, 1);
        EXPECT_NEAR(SegmentLengthRounded(SearchBestPair()), c.width, 1);
        // At or under the width the limit comes back and the words stay.
        SearchWords().best = 7;
        EXPECT_EQ(PolygonWidthBelow(c.poly, c.width - 2), c.width - 2);
        EXPECT_EQ(SearchBest(), 7u);
    }
}

TEST(PolygonWidth, FallbackCrossesTheTriangleThroughItsIncentre) {
    const END_PTS segment = PolygonWidthFallback(WordPoly({0, 0, 300, 0, 0, 400}));
    ASSERT_NE(segment, kNoPair);
    const lPOINT mid = MidPoint(segment.start, segment.end);
    EXPECT_LE(std::abs(mid.x - 100), 1);
    EXPECT_LE(std::abs(mid.y - 100), 1);
}

TEST(PolygonSpacing, TreeSpacingIsTheSmallestGapBetweenTwoPolygons) {
    PKPOLY_QT tree;
    const lPOLY a = SquarePoly(0, 0, 100);
    const lPOLY b = SquarePoly(130, 0, 100);
    const lPOLY c = SquarePoly(0, 112, 100);
    const lPOLY far = SquarePoly(5000, 5000, 10);
    tree.FromPolyList({&a});
    SearchWords().best = 7;
    EXPECT_EQ(TreeSpacing(tree), 0xFFFFFFFFu);
    tree.FromPolyList({&a, &b, &c, &far});
    EXPECT_EQ(TreeSpacing(tree), 12u);
    EXPECT_EQ(SearchBest(), 12u);
    EXPECT_EQ(SegmentLengthRounded(SearchBestPair()), 12u);
}

TEST(PolygonSpacing, AnyInPolyTreeStopsAtTheFirstAccepted) {
    PKPOLY_QT tree;
    std::vector<lPOLY> squares;
    for (std::int32_t k = 0; k < 20; ++k) {
        squares.push_back(SquarePoly(k * 300, (k % 4) * 300, 100));
    }
    std::vector<const lPOLY*> polys;
    for (const lPOLY& p : squares) {
        polys.push_back(&p);
    }
    tree.FromPolyList(polys);
    int asked = 0;
    EXPECT_TRUE(AnyInPolyTree(tree.root.get(), [&](const pkPOLY_PG& entry) {
        ++asked;
        return entry.poly->box.minx == 3000;
    }));
    EXPECT_LE(asked, 20);
    EXPECT_FALSE(AnyInPolyTree(tree.root.get(),
                               [](const pkPOLY_PG& entry) { return entry.poly->box.minx < 0; }));
    EXPECT_FALSE(AnyInPolyTree(nullptr, [](const pkPOLY_PG&) { return true; }));
}

TEST(MinimumWidthOrSpacing, NarrowestPlaceOfAGroup) {
    // A hole 3 units from the outline's left side.
    lPOLYGROUP ring(SquarePoly(0, 0, 100));
    ring.AddHole(new lPOLY(BoxPoly(3, 20, 50, 80)));
    for (const bool spacing : {false, true}) {
        EXPECT_EQ(MinimumWidthOrSpacing(ring, spacing), 3u) << spacing;
        EXPECT_EQ(SearchBest(), 3u);
        EXPECT_EQ(SegmentLengthRounded(SearchBestPair()), 3u);
    }
    // Two holes 5 apart: only the spacing counts the gap between them.
    lPOLYGROUP twoHoles(SquarePoly(0, 0, 100));
    twoHoles.AddHole(new lPOLY(BoxPoly(20, 20, 45, 80)));
    twoHoles.AddHole(new lPOLY(BoxPoly(50, 20, 80, 80)));
    EXPECT_EQ(MinimumWidthOrSpacing(twoHoles, true), 5u);
    EXPECT_EQ(MinimumWidthOrSpacing(twoHoles, false), 20u);
    // Without holes: the outline's width.
    EXPECT_EQ(MinimumWidthOrSpacing(lPOLYGROUP(BoxPoly(0, 0, 100, 40)), false), 40u);
    // A C-shaped hole 30 from the outline whose arms hold a tongue of material
    // 12 wide between them.
    lPOLYGROUP tongue(SquarePoly(0, 0, 240));
    tongue.AddHole(new lPOLY(
        WordPoly({30, 30, 210, 30, 210, 100, 80, 100, 80, 112, 210, 112, 210, 210, 30, 210})));
    EXPECT_EQ(MinimumWidthOrSpacing(tongue, false), 12u);
}

// A strip 400 high whose lower side is drawn as many short collinear edges,
// as unions and cuts leave long straight sides; a low peak on the upper side
// keeps it from being a rectangle.
std::vector<lPOINT> StripWithCutLowerSide(std::int32_t length, std::int32_t piece) {
    std::vector<lPOINT> points;
    for (std::int32_t x = 0; x < length; x += piece) {
        points.push_back({x, 0});
    }
    points.insert(points.end(), {{length, 0}, {length, 400}, {length / 2, 420}, {0, 400}});
    return points;
}

TEST(MinimumWidthOrSpacing, CollinearCutsDoNotNarrowTheOutlineOrAHole) {
    for (const std::int32_t piece : {15, 10, 7}) {
        SCOPED_TRACE(piece);
        EXPECT_NEAR(
            MinimumWidthOrSpacing(lPOLYGROUP(PointPoly(StripWithCutLowerSide(3000, piece))), false),
            400, 2);
        EXPECT_NEAR(SegmentLengthRounded(SearchBestPair()), 400, 2);
        // The same strip as a hole 100 inside a box: the copper around it is
        // 100 wide.
        std::vector<lPOINT> hole = StripWithCutLowerSide(3000, piece);
        std::reverse(hole.begin(), hole.end());
        lPOLYGROUP framed(BoxPoly(-100, -100, 3100, 520));
        framed.AddHole(new lPOLY(PointPoly(hole)));
        EXPECT_EQ(MinimumWidthOrSpacing(framed, false), 100u);
    }
}

} // namespace

} // namespace kv
