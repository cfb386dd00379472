/*
 * Checks the rounding of polygon corners and its reverse. A fillet is an arc tangent to both legs
 * of a corner, and the tests collect the arc edges of the result to compare radius, centre and
 * count with plain trigonometry. They also pin down which corners must stay sharp, and that a call
 * returning false leaves the polygon's words the same. The last tests turn small fillets back into
 * corners and check the tangency test on its own.
 */
#include "geometry/polygon/corner_fillets.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kv {

namespace {

std::vector<lPOLY_EDGE> ArcEdgesOf(const lPOLY& poly) {
    std::vector<lPOLY_EDGE> arcs;
    poly.ForEachEdge([&arcs](const lPOLY_EDGE& edge, std::int32_t) {
        if (edge.IsArc()) {
            arcs.push_back(edge);
        }
    });
    return arcs;
}

TEST(FilletArcAtCorner, FoldedOrShortLegsGiveNoArc) {
    struct Case {
        const char* name;
        lPOINT a;
        lPOINT p;
        lPOINT b;
        std::int32_t radius;
        bool fits;
    };
    // At a right angle the tangent points lie one radius from the corner, so radius 100 fits legs
    // of 1000 but not legs of 90. The spike's legs are about 0.057 degrees apart.
    const Case cases[] = {
        {"right angle", {0, 1000}, {0, 0}, {1000, 0}, 100, true},
        {"legs shorter than the tangent distance", {0, 90}, {0, 0}, {90, 0}, 100, false},
        {"spike folded within 0.11 degrees", {0, 0}, {10000, 0}, {0, 10}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lPOLY_EDGE arc{};
        EXPECT_EQ(FilletArcAtCorner(true, c.radius, c.a, c.p, c.b, arc), c.fits);
    }
}

TEST(FilletPolygonCorners, SquareInRadiusAndCutBackModes) {
    const double s = std::sin(std::numbers::pi / 4.0);
    struct Case {
        bool radiusMode;
        double arcRadius;
        double centreFromCorner;
    };
    // In radius mode the centre is 100 / sin 45 = 141.4 from the corner. In cut-back mode 100 is
    // the distance from the corner to the arc's middle, which gives a radius of 241.4 and a centre
    // 341.4 away.
    const Case cases[] = {{true, 100.0, 100.0 / s},
                          {false, 100.0 * s / (1.0 - s), 100.0 / (1.0 - s)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radiusMode ? "radius" : "cut back");
        lPOLY square = SquarePoly(0, 0, 1000);
        ASSERT_TRUE(FilletPolygonCorners(square, c.radiusMode, 100));
        const std::vector<lPOLY_EDGE> arcs = ArcEdgesOf(square);
        ASSERT_EQ(arcs.size(), 4U);
        for (const lPOLY_EDGE& arc : arcs) {
            EXPECT_NEAR(arc.radius, c.arcRadius, 1.0);
            const lPOINT centre = arc.centre;
            // Taking the smaller distance to either side folds the four corners onto one, so a
            // single check serves all the arcs.
            const double fromCorner = std::hypot(std::min(centre.x, 1000 - centre.x),
                                                 std::min(centre.y, 1000 - centre.y));
            EXPECT_NEAR(fromCorner, c.centreFromCorner, 1.5);
            // The arc's middle lies (centre distance - radius) from the corner.
            if (!c.radiusMode) {
                EXPECT_NEAR(fromCorner - arc.radius, 100.0, 1.5);
            }
        }
        const double r = arcs.front().radius;
        // Each corner loses a square of side r less a quarter disc, together (4 - pi) * r * r. The
        // absolute value makes the check independent of the outline's direction.
        EXPECT_NEAR(std::fabs(square.SignedArea()),
                    1000.0 * 1000.0 - (4.0 - std::numbers::pi) * r * r, 4000.0);
        if (c.radiusMode) {
            EXPECT_TRUE(HasVertex(square, {100, 0}));
            EXPECT_TRUE(HasVertex(square, {900, 0}));
        }
    }
}

TEST(FilletPolygonCorners, CornersThatStaySharp) {
    lPOLY small = SquarePoly(0, 0, 100);
    // The tangent points would lie 200 along edges that are only 100 long, so no corner can be
    // rounded.
    EXPECT_FALSE(FilletPolygonCorners(small, true, 200));
    EXPECT_EQ(WordsOf(small), WordsOf(SquarePoly(0, 0, 100)));

    // A D shape: the corners on either side of its arc stay.
    lPOLY d = WordPoly({0, 0, M, 1000, 500, 500, 3, 1000, 0, 1000, 1000, 0, 1000});
    ASSERT_TRUE(FilletPolygonCorners(d, true, 100));
    EXPECT_TRUE(HasVertex(d, {1000, 0}));
    EXPECT_TRUE(HasVertex(d, {1000, 1000}));
    EXPECT_FALSE(HasVertex(d, {0, 0}));
    EXPECT_FALSE(HasVertex(d, {0, 1000}));
    std::size_t fillets = 0;
    for (const lPOLY_EDGE& arc : ArcEdgesOf(d)) {
        // The D's own arc has radius 500, so counting radius 100 leaves only the new fillets.
        fillets += arc.radius == 100 ? 1U : 0U;
    }
    EXPECT_EQ(fillets, 2U);
}

TEST(FilletPolygonCorners, ShortEdgeIsAbsorbedIntoOneFillet) {
    lPOLY chamfered = PointPoly({{0, 0}, {1000, 0}, {1000, 994}, {994, 1000}, {0, 1000}});
    ASSERT_TRUE(FilletPolygonCorners(chamfered, true, 100));
    EXPECT_FALSE(HasVertex(chamfered, {1000, 994}));
    EXPECT_FALSE(HasVertex(chamfered, {994, 1000}));
    const std::vector<lPOLY_EDGE> arcs = ArcEdgesOf(chamfered);
    // Five corners give four arcs: the edge of about 8.5 between (1000, 994) and (994, 1000)
    // disappears under one fillet. Its centre (900, 900) is the one that a sharp corner at (1000,
    // 1000) would get.
    ASSERT_EQ(arcs.size(), 4U);
    bool found = false;
    for (const lPOLY_EDGE& arc : arcs) {
        found = found || arc.centre == lPOINT{900, 900};
    }
    EXPECT_TRUE(found);
}

TEST(FilletPolyGroupCorners, OutlineAndHolesAreRoundedAndOriented) {
    lPOLYGROUP group(SquarePoly(0, 0, 1000));
    group.AddHole(new lPOLY(SquarePoly(400, 400, 200)));
    ASSERT_TRUE(FilletPolyGroupCorners(group, true, 50));
    EXPECT_EQ(ArcEdgesOf(*group.polys).size(), 4U);
    ASSERT_NE(group.polys->next, nullptr);
    EXPECT_EQ(ArcEdgesOf(*group.polys->next).size(), 4U);
    // The outline and the hole must keep opposite directions after rounding, 0 for the outline and
    // 1 for the hole.
    EXPECT_EQ(group.polys->Orientation(), 0);
    EXPECT_EQ(group.polys->next->Orientation(), 1);
}

TEST(SharpenSmallFillets, RoundedRectangleBecomesSharpAgain) {
    const lPOLY sharp = BoxPoly(0, 0, 2000, 1000);
    lPOLY rounded = sharp;
    ASSERT_TRUE(FilletPolygonCorners(rounded, true, 100));
    lPOLY tooLarge = rounded;
    // The limit is inclusive: fillets of radius 100 stay at 99 and are sharpened at 100.
    EXPECT_FALSE(SharpenSmallFillets(tooLarge, 99));
    EXPECT_EQ(WordsOf(tooLarge), WordsOf(rounded));

    ASSERT_TRUE(SharpenSmallFillets(rounded, 100));
    EXPECT_TRUE(ArcEdgesOf(rounded).empty());
    EXPECT_EQ(Vertices(rounded).size(), 4U);
    for (const lPOINT corner : Vertices(sharp)) {
        EXPECT_TRUE(HasVertex(rounded, corner));
    }
}

TEST(SharpenSmallFillets, ArcsOfMoreThanAQuarterTurnStay) {
    // Each corner of an equilateral triangle turns by 120 degrees.
    lPOLY triangle = PointPoly({{0, 0}, {2000, 0}, {1000, 1732}});
    ASSERT_TRUE(FilletPolygonCorners(triangle, true, 100));
    const std::vector<std::int32_t> rounded = WordsOf(triangle);
    // The radius of 100 is far below the limit of 1000, so only the sweep of 120 degrees can keep
    // these arcs.
    EXPECT_FALSE(SharpenSmallFillets(triangle, 1000));
    EXPECT_EQ(WordsOf(triangle), rounded);
}

TEST(IsTangentWithinOneDegree, OneDegreeEitherWay) {
    const lPOLY_EDGE arc = ArcEdge({0, -100}, {100, 0}, {0, 0}, 100);
    EXPECT_TRUE(IsTangentWithinOneDegree({{-1000, 100}, {0, 100}}, arc));
    // The circle's tangent at (0, 100) is horizontal. A rise of 17 over 1000 is about 0.97 degrees
    // and passes, while 19 over 1000 is about 1.09 and fails.
    EXPECT_TRUE(IsTangentWithinOneDegree({{-1000, 117}, {0, 100}}, arc));
    EXPECT_FALSE(IsTangentWithinOneDegree({{-1000, 119}, {0, 100}}, arc));
}

} // namespace

} // namespace kv
