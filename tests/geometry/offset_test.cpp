#include "allocation_hooks.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/offset_receiver.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <new>

namespace kv {
namespace {

double AreaOf(const lPOLYGROUP* head) {
    double area = 0;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            area += p->SignedArea();
        }
    }
    return area;
}

lPOLY TurnedSquare() {
    return PointPoly({{0, 0}, {100, 10}, {90, 110}, {-10, 100}});
}

TEST(OffsetPolygon, SquareGrowsWithRoundOrSharpCorners) {
    GroupListPtr round = OffsetPolygon(SquarePoly(0, 0, 100), 20, false);
    ASSERT_TRUE(round);
    EXPECT_NEAR(std::abs(AreaOf(round.get())), 14314, 20);
    EXPECT_EQ(round->polys->box, (lRECT{-10, -10, 110, 110}));
    GroupListPtr sharp = OffsetPolygon(SquarePoly(0, 0, 100), 20, true);
    ASSERT_TRUE(sharp);
    EXPECT_NEAR(std::abs(AreaOf(sharp.get())), 14400, 1);
}

TEST(OffsetPolygon, CollapsingShapesGiveNothing) {
    EXPECT_FALSE(OffsetPolygon(SquarePoly(0, 0, 100), -200, false));
    lPOLY triangle = PointPoly({{0, 0}, {100, 0}, {0, 60}});
    EXPECT_FALSE(OffsetPolygon(triangle, -56, false));
    GroupListPtr shrunk = OffsetPolygon(triangle, -54, false);
    if (shrunk) {
        EXPECT_LT(std::abs(AreaOf(shrunk.get())), 50);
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
    EXPECT_NEAR(std::abs(AreaOf(grown.get())), area + 4 * side * 50 + 7854.0, 200);
    GroupListPtr shrunk = OffsetPolygon(square, -20, false);
    ASSERT_TRUE(shrunk);
    EXPECT_NEAR(std::abs(AreaOf(shrunk.get())), (side - 20) * (side - 20), 30);
    GroupListPtr mitred = OffsetPolygon(square, 20, true);
    ASSERT_TRUE(mitred);
    EXPECT_NEAR(std::abs(AreaOf(mitred.get())), (side + 20) * (side + 20), 30);
    EXPECT_FALSE(mitred->polys->HasArcEntry());
}

TEST(OffsetPolygon, ClockwisePolygonShrinksAndStaysClockwise) {
    lPOLY square = TurnedSquare();
    square.Reverse();
    GroupListPtr result = OffsetPolygon(square, 20, false);
    ASSERT_TRUE(result);
    EXPECT_GT(AreaOf(result.get()), -std::abs(square.SignedArea()));
    EXPECT_LT(AreaOf(result.get()), 0) << "clockwise kept";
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

} // namespace
} // namespace kv
