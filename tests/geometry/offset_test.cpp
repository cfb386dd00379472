#include "allocation_hooks.hpp"
#include "boost_polygons.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/offset_receiver.hpp"
#include "geometry/polygon/simplify.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "poly_test_shapes.hpp"
#include "polygon_checks.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <numbers>
#include <string>
#include <vector>

namespace kv {
namespace {

lPOLY TurnedSquare() {
    return PointPoly({{0, 0}, {100, 10}, {90, 110}, {-10, 100}});
}

TEST(OffsetPolygon, SquareGrowsWithRoundOrSharpCorners) {
    GroupListPtr round = OffsetPolygon(SquarePoly(0, 0, 100), 20, false);
    ASSERT_TRUE(round);
    EXPECT_NEAR(std::abs(SignedAreaOfList(round.get())), 14314, 20);
    EXPECT_EQ(round->polys->box, (lRECT{-10, -10, 110, 110}));
    GroupListPtr sharp = OffsetPolygon(SquarePoly(0, 0, 100), 20, true);
    ASSERT_TRUE(sharp);
    EXPECT_NEAR(std::abs(SignedAreaOfList(sharp.get())), 14400, 1);
}

TEST(OffsetPolygon, CollapsingShapesGiveNothing) {
    EXPECT_FALSE(OffsetPolygon(SquarePoly(0, 0, 100), -200, false));
}

// Legs 100 and 60: area 3000, inscribed radius about 21.7.
TEST(OffsetPolygon, RightTriangleAreaGuardStandsBeforeTheKit) {
    const lPOLY triangle = PointPoly({{0, 0}, {100, 0}, {0, 60}});
    struct CASE {
        std::int32_t d;
        bool kitRuns; // seen as the kit's first allocation failing
        bool left;
    };
    for (CASE c : {CASE{-56, false, false}, CASE{-54, true, false}, CASE{-30, true, true}}) {
        SCOPED_TRACE(c.d);
        lPOLY copy = triangle;
        FailAllocationAfter(0);
        bool threw = false;
        try {
            EXPECT_FALSE(OffsetPolygon(std::move(copy), c.d, false));
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        EXPECT_EQ(StopFailingAllocations(), c.kitRuns);
        EXPECT_EQ(threw, c.kitRuns);
        GroupListPtr result = OffsetPolygon(triangle, c.d, false);
        ASSERT_EQ(result != nullptr, c.left);
        if (result) {
            const lRECT& box = result->polys->box;
            EXPECT_TRUE(box.minx >= 15 && box.miny >= 15 && box.maxx < 100 && box.maxy < 60)
                << Dump(*result);
            EXPECT_GT(SignedAreaOfList(result.get()), 0);
        }
    }
}

TEST(OffsetPolygon, TurnedSquareRunsTheKitBothWays) {
    lPOLY square = TurnedSquare();
    double area = std::abs(square.SignedArea());
    double side = std::hypot(100, 10);
    // Corner arcs of radius 50 stand clear of the clean-up's flat-arc tolerance.
    GroupListPtr grown = OffsetPolygon(square, 100, false);
    ASSERT_TRUE(grown);
    EXPECT_TRUE(grown->polys->HasArcEntry());
    // Rounded vertices and arc radii: within half a unit along the boundary.
    EXPECT_NEAR(std::abs(SignedAreaOfList(grown.get())), area + 4 * side * 50 + 7854.0, 200);
    GroupListPtr shrunk = OffsetPolygon(square, -20, false);
    ASSERT_TRUE(shrunk);
    EXPECT_NEAR(std::abs(SignedAreaOfList(shrunk.get())), (side - 20) * (side - 20), 30);
    GroupListPtr mitred = OffsetPolygon(square, 20, true);
    ASSERT_TRUE(mitred);
    EXPECT_NEAR(std::abs(SignedAreaOfList(mitred.get())), (side + 20) * (side + 20), 30);
    EXPECT_FALSE(mitred->polys->HasArcEntry());
}

TEST(OffsetPolygon, ClockwisePolygonShrinksAndStaysClockwise) {
    lPOLY square = TurnedSquare();
    square.Reverse();
    GroupListPtr result = OffsetPolygon(square, 20, false);
    ASSERT_TRUE(result);
    EXPECT_GT(SignedAreaOfList(result.get()), -std::abs(square.SignedArea()));
    EXPECT_LT(SignedAreaOfList(result.get()), 0) << "clockwise kept";
}

TEST(OffsetPolygonList, SmallChangesAndCircles) {
    GroupListPtr list(NewPolyGroup(new lPOLY(TurnedSquare())));
    const lPOLYGROUP* before = list.get();
    OffsetPolygonList(list, 1, false, nullptr);
    OffsetPolygonList(list, -1, false, nullptr);
    EXPECT_EQ(list.get(), before);

    struct CASE {
        std::int32_t d;
        std::int32_t radius; // 0: nothing left
    };
    for (CASE c : {CASE{-12, 0}, CASE{-8, 1}, CASE{10, 10}}) {
        GroupListPtr circle = OffsetCircle(c.d / 2, {0, 0}, 5);
        if (c.radius == 0) {
            EXPECT_FALSE(circle) << c.d;
        } else {
            ASSERT_TRUE(circle) << c.d;
            circle->polys->RecomputeBBox();
            EXPECT_EQ(circle->polys->box, (lRECT{-c.radius, -c.radius, c.radius, c.radius}));
        }
    }
}

TEST(OffsetPolygonList, RingGrowsIntoADiscOrVanishes) {
    auto ring = [] {
        lPOLYGROUP* g = NewPolyGroup(new lPOLY(0, 0, 100));
        g->AddHole(new lPOLY(0, 0, 40));
        return GroupListPtr(g);
    };
    GroupListPtr grown = ring();
    OffsetPolygonList(grown, 40, false, nullptr);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->polys->next, nullptr);
    std::int32_t words[5];
    ASSERT_TRUE(grown->polys->IsCircle(words));
    EXPECT_EQ(words[3], 70);
    GroupListPtr shrunk = ring();
    OffsetPolygonList(shrunk, -60, false, nullptr);
    EXPECT_FALSE(shrunk);
}

// Each failing allocation point of the kit path must come out as bad_alloc.
TEST(OffsetPolygon, AllocationFailureIsAnErrorNotNothing) {
    for (long n : {5L, 40L, 200L, 1000L}) {
        lPOLY square = TurnedSquare();
        bool threw = false;
        FailAllocationAfter(n);
        try {
            GroupListPtr result = OffsetPolygon(square, 20, false);
            EXPECT_TRUE(result) << n;
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        EXPECT_EQ(StopFailingAllocations(), threw) << n;
    }
}

TEST(OffsetReceiver, ShortArcsBecomeChordsAndPointPiecesVanish) {
    OFFSET_CONTEXT context;
    OFFSETS_TO_POLYGONS receiver(context, false);
    receiver.Reset();
    receiver.AddArc(0, 0, 10, 0, 5, 20, true);
    receiver.AddArc(0, 0, 11, 0, 5, 20, true);
    receiver.AddSegment(3, 3, 3.2, 2.9);
    ASSERT_EQ(receiver.pieces.size(), 2U);
    EXPECT_EQ(receiver.pieces.front().direction, 0);
    EXPECT_EQ(receiver.pieces.back().direction, 1);
    EXPECT_FALSE(SharpenOffsetCorners(receiver.pieces, 10)) << "two pieces are never sharpened";
}

// A counter-clockwise block (-c, -300)-(c, 0) whose top is an arc over the
// chord that rises `rise`; radius, half chord and rise - radius are a
// Pythagorean triple.
lPOLY ArchedTop(std::int32_t radius, std::int32_t halfChord, std::int32_t rise) {
    return WordPoly({-halfChord, -300, halfChord, -300, M, 0, rise - radius, radius,
                     AF_ARC | AF_CCW, halfChord, 0, -halfChord, 0});
}

struct ARC_ENTRY {
    lPOINT centre;
    std::int32_t radius;
};

std::vector<ARC_ENTRY> ArcEntries(const lPOLY& poly, std::int32_t minRadius) {
    std::vector<ARC_ENTRY> arcs;
    for (std::int32_t i = 0; i < poly.used; i = poly.NextVertex(i)) {
        if (poly.IsArcEntry(i) && poly.words[i + 3] >= minRadius) {
            arcs.push_back({{poly.words[i + 1], poly.words[i + 2]}, poly.words[i + 3]});
        }
        if (poly.NextVertex(i) == 0) {
            break;
        }
    }
    return arcs;
}

// The chords the kit is given for one input arc come back as one arc about
// its centre; arcs that rise at most 40 are offset as their chord.
TEST(OffsetPolygon, InputArcsComeBackAsArcsAboutTheirCentre) {
    struct CASE {
        std::int32_t radius;
        std::int32_t halfChord;
        std::int32_t rise;
        std::int32_t d;
        std::int32_t radiusAfter; // 0: no arc left
    };
    const CASE cases[] = {
        {200, 120, 40, -20, 0},   {200, 120, 40, 20, 0},   {200, 120, 40, -200, 0},
        {130, 120, 80, -20, 120}, {130, 120, 80, 20, 140}, {130, 120, 80, -100, 80},
        {130, 120, 80, 400, 330},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "rise " << c.rise << " d " << c.d);
        GroupListPtr result = OffsetPolygon(ArchedTop(c.radius, c.halfChord, c.rise), c.d, false);
        ASSERT_TRUE(result);
        ExpectWellFormed(result.get(), Dump(*result));
        // Corner arcs have radius |d| / 2; the input arc's offset is larger.
        const std::vector<ARC_ENTRY> arcs = ArcEntries(*result->polys, std::abs(c.d) / 2 + 2);
        if (c.radiusAfter == 0) {
            EXPECT_TRUE(arcs.empty()) << Dump(*result);
            continue;
        }
        // The edge list splits the input arc where it passes the circle's top.
        EXPECT_EQ(arcs.size(), 2U) << Dump(*result);
        for (const ARC_ENTRY& arc : arcs) {
            EXPECT_LE(arc.centre.DistanceToD(0, c.rise - c.radius), 1.0) << Dump(*result);
            EXPECT_NEAR(arc.radius, c.radiusAfter, 1) << Dump(*result);
        }
    }
}

// With sharp corners the right angle gets a mitre; the 30 and 60 degree
// corners (under 85) keep their arcs, large enough to outlast the clean-up.
TEST(OffsetPolygon, SharpCornersMitreRightAnglesButSpikesKeepTheirArcs) {
    GroupListPtr result = OffsetPolygon(PointPoly({{0, 0}, {200, 0}, {0, 115}}), 100, true);
    ASSERT_TRUE(result);
    EXPECT_TRUE(HasVertex(*result->polys, {-50, -50})) << Dump(*result);
    const std::vector<ARC_ENTRY> arcs = ArcEntries(*result->polys, 49);
    for (lPOINT spike : {lPOINT{200, 0}, lPOINT{0, 115}}) {
        EXPECT_TRUE(std::any_of(arcs.begin(), arcs.end(), [spike](const ARC_ENTRY& arc) {
            return arc.centre == spike;
        })) << Dump(*result);
    }
    for (const ARC_ENTRY& arc : arcs) {
        EXPECT_TRUE(arc.centre == (lPOINT{200, 0}) || arc.centre == (lPOINT{0, 115}))
            << Dump(*result);
    }
}

TEST(OffsetPolyGroup, SliverHolesAreDroppedBeforeTheCut) {
    struct CASE {
        std::int32_t holeWidth;
        std::int32_t holes;
    };
    for (CASE c : {CASE{10, 0}, CASE{15, 0}, CASE{16, 1}, CASE{30, 1}}) {
        SCOPED_TRACE(c.holeWidth);
        lPOLYGROUP group(SquarePoly(0, 0, 1000));
        group.AddHole(new lPOLY(BoxPoly(400, 200, 400 + c.holeWidth, 800)));
        GroupListPtr result = OffsetPolyGroup(group, 4, false, nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(HoleCountOf(result.get()), c.holes) << Dump(*result);
    }
}

// A 400 x 200 strip with a notch 100 deep, centred in its top edge.
GroupListPtr NotchedStrip(std::int32_t notchWidth) {
    const std::int32_t x0 = 200 - notchWidth / 2;
    const std::int32_t x1 = x0 + notchWidth;
    return GroupListPtr(NewPolyGroup(new lPOLY(PointPoly(
        {{0, 0}, {400, 0}, {400, 200}, {x1, 200}, {x1, 100}, {x0, 100}, {x0, 200}, {0, 200}}))));
}

TEST(OffsetOutThenIn, NarrowNotchesCloseAndStraightCornersStay) {
    struct CASE {
        std::int32_t notchWidth;
        bool closes;
    };
    for (CASE c : {CASE{10, true}, CASE{18, true}, CASE{60, false}}) {
        SCOPED_TRACE(c.notchWidth);
        GroupListPtr list = NotchedStrip(c.notchWidth);
        OffsetOutThenIn(list, 20);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->next, nullptr);
        EXPECT_EQ(list->polys->box, (lRECT{0, 0, 400, 200}));
        for (lPOINT corner : {lPOINT{0, 0}, lPOINT{400, 0}, lPOINT{400, 200}, lPOINT{0, 200}}) {
            EXPECT_TRUE(HasVertex(*list->polys, corner)) << Dump(*list);
        }
        if (c.closes) {
            EXPECT_EQ(list->polys->count, 4) << Dump(*list);
        } else {
            EXPECT_NEAR(SignedAreaOfList(list.get()), 80000 - 60 * 100, 100) << Dump(*list);
        }
    }
}

TEST(SmoothPolygonList, GapsNarrowerThanTwiceTheDistanceCloseAndTheBoxStays) {
    struct CASE {
        std::int32_t notchWidth;
        bool closes;
    };
    for (CASE c : {CASE{10, true}, CASE{18, true}, CASE{60, false}}) {
        SCOPED_TRACE(c.notchWidth);
        GroupListPtr list = NotchedStrip(c.notchWidth);
        SmoothPolygonList(list, 10);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->next, nullptr);
        EXPECT_EQ(list->polys->box, (lRECT{0, 0, 400, 200})) << Dump(*list);
        const double notch = c.closes ? 0.0 : 60.0 * 100;
        EXPECT_NEAR(SignedAreaOfList(list.get()), 80000 - notch, 200) << Dump(*list);
    }
}

TEST(SmoothPolygonList, OneUnitTeethFinerThanTheDistanceAreSmoothedAway) {
    // A square whose lower side carries a tooth 1 wide and 1 high every 10
    // units, cut into the copper or standing out of it: hundreds of corners
    // within the distance of each other.
    for (const std::int32_t tooth : {1, -1}) {
        SCOPED_TRACE(tooth);
        std::vector<lPOINT> points;
        for (std::int32_t x = 0; x < 6000; x += 10) {
            points.insert(points.end(),
                          {{x, 0}, {x + 4, 0}, {x + 4, tooth}, {x + 5, tooth}, {x + 5, 0}});
        }
        points.insert(points.end(), {{6000, 0}, {6000, 6000}, {0, 6000}});
        GroupListPtr list(NewPolyGroup(new lPOLY(PointPoly(points))));
        SmoothPolygonList(list, 2500);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->next, nullptr);
        const lRECT box = list->polys->box;
        EXPECT_EQ((lRECT{box.minx, 0, box.maxx, box.maxy}), (lRECT{0, 0, 6000, 6000}));
        EXPECT_LE(std::abs(box.miny), 1);
        EXPECT_LT(list->polys->count, 20) << Dump(*list);
    }
}

TEST(StoreEdgesInVroni, ShortJointsMergeIntoTheFollowingArc) {
    // Two quarter arcs of radius 100 joined by a straight joint of `joint`
    // units, closed along the x axis.
    struct CASE {
        std::int32_t joint;
        std::int32_t edges;
    };
    for (CASE c : {CASE{3, 3}, CASE{5, 3}, CASE{7, 4}}) {
        SCOPED_TRACE(c.joint);
        lPOLY poly = WordPoly({M, 0, 0, 100, AF_ARC | AF_CCW, 100, 0, 0, 100, M, -c.joint, 0, 100,
                               AF_ARC | AF_CCW, -c.joint, 100, -c.joint - 100, 0});
        lPOLY_EDGE_LIST list;
        MakeEdgeList(list, poly, false);
        ASSERT_EQ(list.count, 4);
        MergeShortJointsIntoArcs(list);
        EXPECT_EQ(list.count, c.edges);
        if (c.edges == 3) {
            // The joint's start, through the second arc to its end.
            const lPOLY_EDGE& merged = list.first->next->edge;
            EXPECT_TRUE(merged.IsArc());
            EXPECT_EQ(merged.StartPoint(), (lPOINT{0, 100}));
            EXPECT_EQ(merged.EndPoint(), (lPOINT{-c.joint - 100, 0}));
        }
    }
}

// A boundary that crosses itself makes the kit fail: the offset throws and
// the caller carries on.
TEST(OffsetPolygon, KitFailureThrowsThroughTheOffset) {
    const lPOLY crossing = PointPoly({{0, 0}, {300, 0}, {0, 100}, {100, -100}});
    for (std::int32_t d : {20, -20}) {
        try {
            GroupListPtr result = OffsetPolygon(crossing, d, false);
            ADD_FAILURE() << d << " gave " << (result ? Dump(*result) : std::string("nothing"));
        } catch (const VORONOI_KIT_ERROR& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Voronoi kit error: ", 0), 0U) << e.what();
        }
    }
    EXPECT_TRUE(OffsetPolygon(TurnedSquare(), 20, false));
}

// Grown by more than the radius of its inward arc (946 about (102, 1136)),
// the level passes beyond that arc's centre: the arcs about the arc's two
// ends meet there, and nothing comes back about the centre itself.
TEST(OffsetPolygon, GrowingPastTheCentreOfAnInwardArc) {
    const lPOLY poly = WordPoly({M,     102,    1136,
                                 946,   AF_ARC, 748,
                                 445,   M,      102,
                                 1136,  946,    AF_ARC,
                                 102,   190,    -724,
                                 674,   -1735,  150,
                                 M,     -1676,  -1573,
                                 1310,  AF_ARC, -1574,
                                 -267,  M,      -1676,
                                 -1573, 1310,   AF_ARC,
                                 -366,  -1573,  -398,
                                 -1859, M,      -201,
                                 -906,  812,    AF_ARC | AF_CCW,
                                 -174,  -1718,  547,
                                 -1222, 838,    -791,
                                 1139,  -759});
    GroupListPtr result = OffsetPolygon(poly, 1907, false);
    ASSERT_TRUE(result);
    ExpectWellFormed(result.get(), Dump(*result));
    for (lPOINT v : Vertices(*result->polys)) {
        for (lPOINT end : {lPOINT{748, 445}, lPOINT{-724, 674}}) {
            EXPECT_GE(v.DistanceToD(end.x, end.y), 951.0)
                << v.x << "," << v.y << " " << Dump(*result);
        }
    }
    for (const ARC_ENTRY& arc : ArcEntries(*result->polys, 900)) {
        EXPECT_NE(arc.centre, (lPOINT{102, 1136})) << Dump(*result);
    }
}

// A fixture: a comment line, the word and vertex counts, then the words.
lPOLY PolyFromFixture(const std::string& name) {
    std::ifstream in(std::string(KV_TEST_DATA_DIR) + "/offset/" + name);
    std::string comment;
    std::getline(in, comment);
    std::int32_t used = 0;
    std::int32_t count = 0;
    in >> used >> count;
    std::vector<std::int32_t> words(static_cast<std::size_t>(used));
    for (std::int32_t& w : words) {
        in >> w;
    }
    lPOLY poly;
    poly.SetVertexWords(words, count);
    poly.RecomputeBBox();
    poly.RecomputeHasArcs();
    return poly;
}

// A square with `between` vertices straight on along each side; the cells of
// such vertices have no width.
lPOLY SquareWithStraightVertices(std::int32_t side, std::int32_t between) {
    std::vector<lPOINT> points;
    const std::int32_t step = side / (between + 1);
    const lPOINT corners[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    const lPOINT along[4] = {{step, 0}, {0, step}, {-step, 0}, {0, -step}};
    for (int k = 0; k < 4; ++k) {
        for (std::int32_t i = 0; i <= between; ++i) {
            points.push_back(corners[k] + lPOINT{along[k].x * i, along[k].y * i});
        }
    }
    return PointPoly(points);
}

TEST(OffsetPolygon, StraightOnVerticesAreCrossedInPlace) {
    constexpr double kPi = 3.14159265358979;
    for (const std::int32_t between : {1, 4, 9}) {
        const lPOLY square = SquareWithStraightVertices(10000, between);
        for (const std::int32_t d : {400, 3000, -400, -3000}) {
            SCOPED_TRACE(std::to_string(between) + " d " + std::to_string(d));
            GroupListPtr result = OffsetPolygon(square, d, false);
            ExpectWellFormed(result.get(), Dump(*result));
            const double h = d / 2;
            const double expected =
                h > 0 ? 1e8 + 4e4 * h + kPi * h * h : (1e4 + 2 * h) * (1e4 + 2 * h);
            EXPECT_NEAR(SignedAreaOfList(result.get()), expected, 1e-4 * expected);
        }
    }
}

// A hole of a board's copper, tiled far from the origin, with straight-on
// vertices; it shrinks as it did when the copper grew.
TEST(OffsetPolygon, TiledCopperHoleMatchesTheBoostBuffer) {
    const lPOLY hole = PolyFromFixture("tiled_copper_hole.txt");
    ASSERT_EQ(hole.count, 2927);
    lPOLY chords = hole;
    ArcsToChordsWithin(chords, 40);
    for (const std::int32_t d : {4000, 20000}) {
        SCOPED_TRACE(d);
        GroupListPtr result = OffsetPolygon(hole, d, false);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->polys->ComputeOrientation(), 1);
        OrientPolyGroupList(result.get(), 1);
        ExpectWellFormed(result.get(), "tiled copper hole");
        const double reference = BoostBufferArea(chords, -(d / 2));
        // Boost's joins are 90-gons, the kit's chords of large arcs rise a
        // 20000th of their radius.
        EXPECT_NEAR(SignedAreaOfList(result.get()), reference, 2e-5 * reference);
    }
}

// A square ring cut open by a 40-unit gap: grown by 30 the gap closes and
// the ring's inside becomes a hole; a 40-unit neck between two squares
// vanishes when they shrink by 30.
TEST(OffsetPolygon, GrowthClosesGapsAndShrinkingCutsNecks) {
    struct CASE {
        const char* name;
        std::vector<lPOINT> points;
        std::int32_t d;
        std::int32_t groups;
        std::int32_t holes;
    };
    const CASE cases[] = {
        {"cut ring",
         {{0, 0},
          {400, 0},
          {400, 400},
          {220, 400},
          {220, 300},
          {300, 300},
          {300, 100},
          {100, 100},
          {100, 300},
          {180, 300},
          {180, 400},
          {0, 400}},
         60,
         1,
         1},
        {"dumbbell",
         {{0, 0},
          {200, 0},
          {200, 80},
          {300, 80},
          {300, 0},
          {500, 0},
          {500, 200},
          {300, 200},
          {300, 120},
          {200, 120},
          {200, 200},
          {0, 200}},
         -60,
         2,
         0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const lPOLY poly = PointPoly(c.points);
        GroupListPtr result = OffsetPolygon(poly, c.d, false);
        ASSERT_TRUE(result);
        ExpectWellFormed(result.get(), Dump(*result));
        std::int32_t groups = 0;
        for (const lPOLYGROUP* g = result.get(); g != nullptr; g = g->next) {
            ++groups;
        }
        EXPECT_EQ(groups, c.groups) << Dump(*result);
        EXPECT_EQ(HoleCountOf(result.get()), c.holes) << Dump(*result);
        // The dumbbell keeps two spikes between the arcs about the neck's
        // corners; those arcs rise 2 units and come back as chords.
        const double reference = BoostBufferArea(poly, c.d / 2);
        EXPECT_NEAR(SignedAreaOfList(result.get()), reference, 5e-3 * reference) << Dump(*result);
    }
}

// A square of bulging sides with corner arcs of radius 50, every edge an
// arc: shrunk past the corner radius, the corners' moved arcs turn inside
// out and must leave nothing behind, down to a small curved square.
TEST(OffsetPolygon, AllArcShapeShrunkPastItsCornerArcs) {
    constexpr std::int32_t kCcw = AF_ARC | AF_CCW;
    const lPOLY poly =
        WordPoly({M, -100, 0,    750, kCcw, 500,  -450, M, 450,  450,  50, kCcw, 500,  450,
                  M, 0,    -100, 750, kCcw, 450,  500,  M, -450, 450,  50, kCcw, -450, 500,
                  M, 100,  0,    750, kCcw, -500, 450,  M, -450, -450, 50, kCcw, -500, -450,
                  M, 0,    100,  750, kCcw, -450, -500, M, 450,  -450, 50, kCcw, 450,  -500});
    for (const std::int32_t move : {-30, -100, -400, -500, 100}) {
        SCOPED_TRACE(move);
        GroupListPtr result = OffsetPolygon(poly, 2 * move, false);
        const double reference = BoostBufferArea(poly, move);
        ASSERT_TRUE(result) << reference;
        ExpectWellFormed(result.get(), Dump(*result));
        // Two units along a boundary about four square roots of its area long.
        EXPECT_NEAR(SignedAreaOfList(result.get()), reference, 8.0 * std::sqrt(reference))
            << Dump(*result);
    }
}

// The group shrinks, so its hole grows with round corners.
TEST(OffsetPolyGroup, HoleGrowsWhenTheGroupShrinks) {
    lPOLYGROUP group(SquarePoly(0, 0, 1000));
    group.AddHole(new lPOLY(BoxPoly(200, 200, 400, 400)));
    GroupListPtr result = OffsetPolyGroup(group, -100, false, nullptr);
    ASSERT_TRUE(result);
    ASSERT_EQ(HoleCountOf(result.get()), 1);
    EXPECT_EQ(result->polys->box, (lRECT{50, 50, 950, 950}));
    EXPECT_EQ(result->polys->next->box, (lRECT{150, 150, 450, 450}));
    EXPECT_TRUE(result->polys->next->HasArcEntry());
    const double hole = 200.0 * 200.0 + 4 * 200.0 * 50.0 + std::numbers::pi * 50.0 * 50.0;
    EXPECT_NEAR(std::fabs(SignedAreaOfList(result.get())), 900.0 * 900.0 - hole, 30.0);
}

} // namespace
} // namespace kv
