#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/group_trees.hpp"
#include "poly_test_shapes.hpp"
#include "shape_maker.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

struct AXIS_PIECE {
    DPOINT a;
    DPOINT b;
};

std::vector<AXIS_PIECE> MedialAxisOf(const lPOLYGROUP& group) {
    lPOLYGROUP copy(group);
    OrientPolyGroup(&copy, 1);
    WMAT::PolygonToWMAT input(copy);
    WMAT_COMPUTATION computation;
    std::vector<AXIS_PIECE> pieces;
    computation.ComputeWMAT(input, kWmatAngleThreshold, kWmatSecondThreshold,
                            [&](double x1, double y1, double x2, double y2) {
                                computation.UnscaleWmatPoint(&x1, &y1);
                                computation.UnscaleWmatPoint(&x2, &y2);
                                pieces.push_back({{x1, y1}, {x2, y2}});
                            });
    return pieces;
}

TEST(MedialAxis, FrameOfTheOutlineBox) {
    struct Case {
        lRECT box;
        double scale;
    };
    const Case cases[] = {
        {{0, 0, 3, 1}, 0.5},
        {{0, 0, 5, 2}, 0.25},
        {{0, 0, 2, 2}, 0.5},
        {{-100, 0, 100, 1}, 0.0078125},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WmatScaleForBox(c.box), c.scale);
    }
    // Stored input sets the frame: (0, 0) maps back to the box's midpoint and
    // one frame unit is 1 / scale board units.
    const lPOLYGROUP group(BoxPoly(10, 20, 16, 24));
    WMAT::PolygonToWMAT input(group);
    WMAT_COMPUTATION computation;
    computation.StoreWmatInput(input);
    EXPECT_EQ(computation.WmatCentre(), (lPOINT{13, 22}));
    EXPECT_EQ(computation.WmatScale(), 0.25);
    double x = 0.0;
    double y = 0.0;
    computation.UnscaleWmatPoint(&x, &y);
    EXPECT_EQ(x, 13.0);
    EXPECT_EQ(y, 22.0);
    x = 1.0;
    y = 0.0;
    computation.UnscaleWmatPoint(&x, &y);
    EXPECT_EQ(x, 17.0);
    EXPECT_EQ(y, 22.0);
}

TEST(MedialAxis, PolygonToWMATWalksOutlineThenHolesEdgeByEdge) {
    // A counter-clockwise quarter arc from (10, 0) to (0, 10) about the origin.
    lPOLYGROUP group(WordPoly({0, 0, M, 0, 0, 10, 3, 10, 0, 0, 10}));
    group.AddHole(new lPOLY(BoxPoly(2, 2, 4, 4)));
    WMAT::PolygonToWMAT input(group);
    std::vector<std::string> edges;
    WMAT_INPUT_EDGE e;
    while (input.NextInput(e)) {
        edges.push_back(
            std::to_string(static_cast<int>(e.x1)) + "," + std::to_string(static_cast<int>(e.y1)) +
            ">" + std::to_string(static_cast<int>(e.x2)) + "," +
            std::to_string(static_cast<int>(e.y2)) + " d" + std::to_string(e.direction));
    }
    EXPECT_EQ(edges,
              (std::vector<std::string>{"0,0>10,0 d0", "10,0>0,10 d1", "0,10>0,0 d0", "2,2>4,2 d0",
                                        "4,2>4,4 d0", "4,4>2,4 d0", "2,4>2,2 d0"}));
    EXPECT_FALSE(input.NextInput(e));
    EXPECT_EQ(input.OutlineBox(), group.polys->box);
}

TEST(MedialAxis, RectangleAxisHoldsItsMiddleSegmentAndLiesInside) {
    const std::vector<AXIS_PIECE> pieces = MedialAxisOf(lPOLYGROUP(BoxPoly(0, 0, 300, 100)));
    ASSERT_FALSE(pieces.empty());
    double middleFrom = 1e9;
    double middleTo = -1e9;
    for (const AXIS_PIECE& p : pieces) {
        for (const DPOINT q : {p.a, p.b}) {
            EXPECT_GE(q.x, -1e-6);
            EXPECT_LE(q.x, 300 + 1e-6);
            EXPECT_GE(q.y, -1e-6);
            EXPECT_LE(q.y, 100 + 1e-6);
        }
        const DPOINT mid{(p.a.x + p.b.x) / 2, (p.a.y + p.b.y) / 2};
        EXPECT_TRUE(mid.x > 0 && mid.x < 300 && mid.y > 0 && mid.y < 100);
        if (std::fabs(p.a.y - 50) < 1e-6 && std::fabs(p.b.y - 50) < 1e-6) {
            middleFrom = std::min({middleFrom, p.a.x, p.b.x});
            middleTo = std::max({middleTo, p.a.x, p.b.x});
        }
    }
    EXPECT_NEAR(middleFrom, 50, 1e-6);
    EXPECT_NEAR(middleTo, 250, 1e-6);
}

TEST(MedialAxis, NearlyStraightCornersGrowNoBranch) {
    // A flat convex bend of 2 degrees in the bottom side: no axis piece runs
    // down to it, while the square corners keep theirs.
    const std::vector<AXIS_PIECE> pieces =
        MedialAxisOf(lPOLYGROUP(WordPoly({0, 0, 150, -3, 300, 0, 300, 100, 0, 100})));
    int cornerBranches = 0;
    for (const AXIS_PIECE& p : pieces) {
        for (const DPOINT q : {p.a, p.b}) {
            EXPECT_FALSE(q.y < 40 && std::fabs(q.x - 150) < 40) << q.x << "," << q.y;
            cornerBranches += q.y < 1e-6 ? 1 : 0;
        }
    }
    EXPECT_EQ(cornerBranches, 2);
}

TEST(InscribedCircle, SquareAndCircle) {
    const INSCRIBED_CIRCLE square = InscribedCircleOfPolygon(SquarePoly(0, 0, 100));
    EXPECT_EQ(square.centre, (lPOINT{50, 50}));
    EXPECT_NEAR(square.radius, 50.0, 1e-6);
    // Arcs come in as chords close under their arc.
    const INSCRIBED_CIRCLE circle = InscribedCircleOfPolygon(lPOLY(1000, -500, 400));
    EXPECT_LE(std::abs(circle.centre.x - 1000), 1);
    EXPECT_LE(std::abs(circle.centre.y + 500), 1);
    EXPECT_NEAR(circle.radius, 200.0, 0.5);
    // A hole pushes the circle aside, whichever way the group was oriented.
    lPOLYGROUP ring(BoxPoly(0, 0, 400, 100));
    ring.AddHole(new lPOLY(BoxPoly(10, 10, 290, 90)));
    ring.polys->Reverse();
    const INSCRIBED_CIRCLE beside = InscribedCircleOfPolyGroup(ring);
    EXPECT_NEAR(beside.radius, 50.0, 1e-6);
    EXPECT_EQ(beside.centre.y, 50);
    EXPECT_GE(beside.centre.x, 340);
}

// The largest clearance over a grid of inside points, against the circle of
// the medial axis: the circle is at least as large, at most a grid step
// larger, and its centre is inside at that clearance.
TEST(InscribedCircle, MatchesABruteForceSearchOnRandomShapes) {
    SHAPE_MAKER maker{std::mt19937(20240611), 100, 0, 0};
    constexpr std::int32_t kStep = 20;
    for (int n = 0; n < 24; ++n) {
        const lPOLYGROUP group = maker.Shape();
        SCOPED_TRACE(n);
        pkPOLY_D record(group);
        const lRECT box = group.polys->box;
        double gridBest = 0.0;
        for (std::int32_t x = box.minx; x <= box.maxx; x += kStep) {
            for (std::int32_t y = box.miny; y <= box.maxy; y += kStep) {
                if (record.ContainsPointStrictly(x, y)) {
                    gridBest = std::max(gridBest,
                                        static_cast<double>(DistanceToGroupBoundary(record, x, y)));
                }
            }
        }
        const INSCRIBED_CIRCLE circle = InscribedCircleOfPolyGroup(group);
        EXPECT_GE(circle.radius, gridBest - 1.0);
        EXPECT_LE(circle.radius, gridBest + kStep);
        EXPECT_TRUE(record.ContainsPoint(circle.centre.x, circle.centre.y));
        EXPECT_NEAR(DistanceToGroupBoundary(record, circle.centre.x, circle.centre.y),
                    circle.radius, 1.5);
    }
}

struct KIT_CIRCLE {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    bool operator==(const KIT_CIRCLE&) const = default;
};

// The circle of the whole diagram, or by the search near the widest places.
KIT_CIRCLE KitCircle(const lPOLYGROUP& group, bool wholeDiagram) {
    lPOLYGROUP copy(group);
    OrientPolyGroup(&copy, 1);
    WMAT::PolygonToWMAT input(copy);
    VORONOI_KIT kit;
    StoreWmatInputInKit(input, kit);
    KIT_CIRCLE circle;
    if (wholeDiagram) {
        kit.ComputeVD();
        kit.ComputeMIC(circle.x, circle.y, circle.radius);
    } else {
        kit.ComputeMICNearWidest(circle.x, circle.y, circle.radius);
    }
    return circle;
}

// The points as they are, collinear ones kept.
lPOLY PointsPoly(const std::vector<lPOINT>& points) {
    return SHAPE_MAKER{}.Polygon(points);
}

// Radii at even turns from the +x axis; mirrored, the lower half repeats
// the upper one across the x axis.
lPOLY PolarPoly(const std::vector<double>& radii, double phase, bool mirrored) {
    std::vector<lPOINT> points;
    for (std::size_t i = 0; i < radii.size(); ++i) {
        const double a = phase + 2.0 * std::numbers::pi * static_cast<double>(i) /
                                     static_cast<double>(radii.size());
        points.push_back({static_cast<std::int32_t>(std::lround(radii[i] * std::cos(a))),
                          static_cast<std::int32_t>(std::lround(radii[i] * std::sin(a)))});
    }
    if (mirrored) {
        const std::size_t half = points.size() / 2;
        points.resize(half + 1);
        points.front().y = 0;
        points.back().y = 0;
        for (std::size_t i = half - 1; i > 0; --i) {
            points.push_back({points[i].x, -points[i].y});
        }
    }
    return PointsPoly(points);
}

// A box whose sides are cut into `pieces` collinear edges each.
lPOLY CutBox(std::int32_t width, std::int32_t height, std::int32_t pieces) {
    std::vector<lPOINT> points;
    const lPOINT corners[] = {{0, 0}, {width, 0}, {width, height}, {0, height}, {0, 0}};
    for (int side = 0; side < 4; ++side) {
        const lPOINT a = corners[side];
        const lPOINT b = corners[side + 1];
        for (std::int32_t k = 0; k < pieces; ++k) {
            points.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
        }
    }
    return PointsPoly(points);
}

// The search near the widest places builds the diagram of part of a long
// boundary only: it must find the very vertex the whole diagram gives, the
// first of equals included, on shapes where most of the boundary is far
// from the circle, where equals come in pairs or run along a line, and
// where the search gives up.
TEST(InscribedCircle, TheSearchNearTheWidestPlacesGivesTheWholeDiagramsVertex) {
    std::vector<std::pair<std::string, lPOLYGROUP>> shapes;
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> jitter(0.0, 1.0);
    for (int n = 0; n < 10; ++n) {
        // A ragged outline around a circle, holes of arcs off its centre;
        // mirrored ones have their widest places in pairs across the x axis.
        const bool mirrored = n >= 6;
        std::vector<double> radii(300 + 40 * static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < radii.size(); ++i) {
            radii[i] = n % 3 == 0 ? (i % 2 == 0 ? 100000.0 : 99000.0)
                                  : 100000.0 * (0.6 + 0.4 * jitter(rng));
        }
        lPOLYGROUP group(PolarPoly(radii, mirrored ? 0.0 : jitter(rng), mirrored));
        for (int h = 0; h < n % 4; ++h) {
            const lPOINT centre = mirrored ? lPOINT{-30000 + 25000 * h, 0}
                                           : lPOINT{-30000 + 25000 * h, 5000 * h - 10000};
            group.AddHole(new lPOLY(CirclePolygon(centre, 9000)));
        }
        shapes.emplace_back("ragged " + std::to_string(n), std::move(group));
    }
    shapes.emplace_back("cut 1000 x 600 box", lPOLYGROUP(CutBox(1000, 600, 100)));
    shapes.emplace_back("cut 100000 x 60 strip", lPOLYGROUP(CutBox(100000, 60, 100)));
    shapes.emplace_back("circle of arcs", lPOLYGROUP(lPOLY(500, 700, 2000000)));
    for (const auto& [name, group] : shapes) {
        SCOPED_TRACE(name);
        const KIT_CIRCLE whole = KitCircle(group, true);
        const KIT_CIRCLE near = KitCircle(group, false);
        EXPECT_EQ(near, whole) << near.x << " " << near.y << " " << near.radius << " against "
                               << whole.x << " " << whole.y << " " << whole.radius;
    }
}

TEST(VoronoiKitFailure, ThrowsAndTheNextComputationRuns) {
    // A figure eight: its edges cross.
    const lPOLY crossing = WordPoly({0, 0, 100, 100, 100, 0, 0, 100});
    try {
        InscribedCircleOfPolygon(crossing);
        ADD_FAILURE() << "no exception";
    } catch (const VORONOI_KIT_ERROR& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Voronoi kit error: ", 0), 0u) << e.what();
    }
    EXPECT_THROW(MedialAxisOf(lPOLYGROUP(crossing)), VORONOI_KIT_ERROR);
    EXPECT_NEAR(InscribedCircleOfPolygon(SquarePoly(0, 0, 10)).radius, 5.0, 1e-6);

    // Asked without a diagram.
    VORONOI_KIT kit;
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
    EXPECT_THROW(kit.ComputeWMAT(kWmatAngleThreshold, 0.0), VORONOI_KIT_ERROR);
    EXPECT_THROW(kit.ComputeMIC(x, y, r), VORONOI_KIT_ERROR);
    kit.StoreSegment(0, 0, 10, 0);
    kit.FreeData();
    EXPECT_THROW(kit.WalkWMAT([](double, double, double, double) {}), VORONOI_KIT_ERROR);
}

} // namespace

} // namespace kv
