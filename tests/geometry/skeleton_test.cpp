#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/skeleton.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/records/poly_group.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kv {

namespace {

// A plus whose four arms narrow to points: convex only at the tips.
lPOLY PointedPlus() {
    return PointPoly({{500, 0},
                      {600, 400},
                      {1000, 500},
                      {600, 600},
                      {500, 1000},
                      {400, 600},
                      {0, 500},
                      {400, 400}});
}

// Two arcs meeting at sharp tips, its long axis at `degrees`.
lPOLY Lens(double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const auto at = [a](double along, double across) {
        return lPOINT{
            static_cast<std::int32_t>(std::lround(along * std::cos(a) - across * std::sin(a))),
            static_cast<std::int32_t>(std::lround(along * std::sin(a) + across * std::cos(a)))};
    };
    lPOLY_EDGE_LIST edges;
    edges.AddEdge(lPOLY_EDGE(at(-10000, 0), at(0, -3000), at(10000, 0)));
    edges.AddEdge(lPOLY_EDGE(at(10000, 0), at(0, 3000), at(-10000, 0)));
    return lPOLY(edges, false);
}

TEST(Skeleton, CoordinatesAreEvenAndTheSmallerPointComesFirst) {
    const lPOLY odd = BoxPoly(1, 3, 1001, 603);
    for (const bool complete : {true, false}) {
        for (const END_PTS& s : SkeletonSegments(lPOLYGROUP(odd), complete, 0)) {
            for (const lPOINT p : {s.start, s.end}) {
                EXPECT_EQ(p.x % 2, 0) << p.x;
                EXPECT_EQ(p.y % 2, 0) << p.y;
            }
            EXPECT_TRUE(s.start.x < s.end.x || (s.start.x == s.end.x && s.start.y <= s.end.y));
        }
    }
}

// A 1000 x 600 rectangle: a spine on the centre line and four corner branches
// of 300 sqrt 2, kept by a brush narrower than them and dropped by a wider.
TEST(Skeleton, BackboneDropsOnlyBranchesNoLongerThanTheBrush) {
    const lPOLYGROUP rectangle(BoxPoly(0, 0, 1000, 600));
    const auto onSpine = [](const END_PTS& s) { return s.start.y == 300 && s.end.y == 300; };
    const std::vector<END_PTS> all = SkeletonSegments(rectangle, true, 0);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), onSpine) + 4,
              static_cast<std::ptrdiff_t>(all.size()));

    const struct {
        std::uint32_t halfWidth;
        bool branchesKept;
    } cases[] = {{200, true}, {210, true}, {213, false}, {250, false}};
    for (const auto& c : cases) {
        const std::vector<END_PTS> backbone = SkeletonSegments(rectangle, false, c.halfWidth);
        EXPECT_EQ(backbone.size(), c.branchesKept ? all.size() : all.size() - 4) << c.halfWidth;
        if (!c.branchesKept) {
            EXPECT_TRUE(std::all_of(backbone.begin(), backbone.end(), onSpine)) << c.halfWidth;
        }
    }
    // The spine runs between junctions, so no brush removes it.
    EXPECT_EQ(SkeletonSegments(rectangle, false, 100000),
              (std::vector<END_PTS>{{{300, 300}, {700, 300}}}));
}

TEST(Skeleton, EndPointsOfAPlusAreItsFourArms) {
    std::vector<lPOINT> ends = SkeletonEndPoints(lPOLYGROUP(PointedPlus()), 50);
    std::sort(ends.begin(), ends.end(),
              [](lPOINT a, lPOINT b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    EXPECT_EQ(ends, (std::vector<lPOINT>{{0, 500}, {500, 0}, {500, 1000}, {1000, 500}}));
}

// Branches meeting at one point: a brush wider than all of them leaves that
// junction alone.
TEST(Skeleton, ABackboneOfNothingButBranchesLeavesItsJunction) {
    const std::vector<END_PTS> point = SkeletonSegments(lPOLYGROUP(PointedPlus()), false, 100000);
    EXPECT_EQ(point, (std::vector<END_PTS>{{{500, 500}, {500, 500}}}));
    EXPECT_EQ(SkeletonSegments(lPOLYGROUP(PointedPlus()), false, 0),
              SkeletonSegments(lPOLYGROUP(PointedPlus()), true, 0));
}

TEST(Skeleton, CrossingEdgesReportTheKitsFailure) {
    const lPOLYGROUP bowTie(PointPoly({{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}));
    EXPECT_THROW(SkeletonSegments(bowTie, true, 0), VORONOI_KIT_ERROR);
    EXPECT_THROW(SkeletonEndPoints(bowTie, 0), VORONOI_KIT_ERROR);
}

TEST(Skeleton, InscribedCircleMeasures) {
    const lPOLY rectangle = BoxPoly(0, 0, 1000, 600);
    EXPECT_NEAR(PolygonWMATLambda(rectangle), 300, 0.5);
    EXPECT_NEAR(InscribedCircleAreaRatio(rectangle), std::numbers::pi * 300 * 300 / 600000, 1e-3);
}

// Across the narrow place: between opposite edges the chord through the
// centre, as long as the diameter; where only neighbouring edges meet the
// line, from the far end of one to its foot on the other.
TEST(Skeleton, InscribedDiameterChord) {
    const auto length = [](const END_PTS& s) {
        return std::hypot(static_cast<double>(s.end.x) - s.start.x,
                          static_cast<double>(s.end.y) - s.start.y);
    };
    const END_PTS across = InscribedDiameterChord(BoxPoly(0, 0, 1000, 600));
    EXPECT_EQ(across.start.x, across.end.x);
    EXPECT_NEAR(length(across), 600, 3);
    const END_PTS corner = InscribedDiameterChord(PointPoly({{0, 0}, {1000, 0}, {0, 1000}}));
    EXPECT_EQ(corner, (END_PTS{{0, 0}, {500, 500}}));
    // A circle's chord is its diameter.
    EXPECT_NEAR(length(InscribedDiameterChord(CirclePolygon({0, 0}, 1000))), 2000, 10);
}

// The longest straight edge when there is one longer than 5 units, else the
// backbone through the middle.
TEST(Skeleton, OrientationAngle) {
    const struct {
        const char* name;
        lPOLY poly;
        double degrees;
        double tolerance;
    } cases[] = {
        {"wide box", BoxPoly(0, 0, 1000, 600), 0, 0},
        {"tall box", BoxPoly(0, 0, 600, 1000), 90, 0},
        {"slanted", PointPoly({{0, 0}, {1000, 1000}, {1000, 1500}, {0, 500}}), 45, 0},
        {"falling", PointPoly({{0, 1000}, {0, 1300}, {1000, 300}, {1000, 0}}), -45, 0},
        {"lens at 30 degrees", Lens(30), 30, 2},
        {"lens at -60 degrees", Lens(-60), -60, 2},
        {"circle", CirclePolygon({0, 0}, 1000), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(PolygonOrientationAngle(c.poly), c.degrees, c.tolerance) << c.name;
    }
    // Three decimals, of the longest edge (the closing one).
    const lPOLY third = PointPoly({{0, 0}, {3000, 1000}, {3000, 1003}});
    const double angle = PolygonOrientationAngle(third);
    EXPECT_DOUBLE_EQ(angle, std::round(angle * 1000) / 1000);
    EXPECT_NEAR(angle, std::atan2(1003.0, 3000.0) * 180 / std::numbers::pi, 5e-4);
}

} // namespace

} // namespace kv
