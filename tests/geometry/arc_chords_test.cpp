/*
 * Checks how arcs are replaced by straight chords, from the step angle up to whole lists of
 * polygon groups. ChordStepAngle turns a method and a radius into an angle, and the number of
 * chords follows from dividing the arc's sweep by it. The later tests convert one arc, one
 * polygon, an open outline and linked lists, mostly with a fixed angle so that the counts can be
 * worked out by hand. Coordinates are whole database units, so points on the circle are compared
 * with a small tolerance.
 */
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kv {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

TEST(ArcChordsTest, StepAngleOfEachMethod) {
    ARC_CHORD_PARAMS params;
    params.method = kChordByAngle;
    params.chordAngle = 15;
    // The parameter is in degrees, the result in radians.
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 1000), 15 * kDegree);

    const double r = 100000;
    params.method = kChordByLength;
    const double length = params.chordLength.ToDatabase();
    // A chord of length c on radius r spans 2 * asin(c / 2r); a chord as long as the radius would
    // give 60 degrees.
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 100000), 2 * std::asin(length / (2 * r)));

    // The bounded angle takes the desired angle when the minimum chord spans more.
    params.method = kChordByBoundedAngle;
    params.desiredAngle = 1e-6;
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 100000), 1e-6 * kDegree);
    params.desiredAngle = 90;
    // With 90 degrees desired, the angle of the minimum chord is the smaller one and is returned,
    // so the result is the lesser of the two.
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 100000),
                     2 * std::asin(params.minChordLength.ToDatabase() / (2 * r)));

    params.method = kChordBySagitta;
    const double s = params.sagitta.ToDatabase();
    // Half the chord is sqrt((2r - s) * s). With r = 5 and s = 1 that is 3, the short side of a
    // 3-4-5 triangle whose side of 4 leaves the sagitta of 1.
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 100000), 2 * std::asin(std::sqrt((2 * r - s) * s) / r));
}

TEST(ArcChordsTest, ArcsBecomeChordsOnTheirCircleAndStraightPolygonsStay) {
    // The centre is off the origin, so vertices left relative to the centre would fail the
    // distance check.
    lPOLY circle = CirclePolygon({500, -300}, 10000);
    ARC_CHORD_PARAMS params;
    params.method = kChordByAngle;
    params.chordAngle = 10;
    ASSERT_TRUE(PolygonArcsToChords(circle, params));
    EXPECT_FALSE(circle.HasArcEntry());
    int vertices = 0;
    circle.ForEachVertex([&vertices](lPOINT p) {
        ++vertices;
        EXPECT_NEAR(std::hypot(p.x - 500.0, p.y + 300.0), 10000, 1);
    });
    // 360 / 10 gives 36 steps; one more vertex is tolerated.
    EXPECT_GE(vertices, 36);
    EXPECT_LE(vertices, 37);
    // The first call left no arcs, so a second one has nothing to convert and returns false.
    EXPECT_FALSE(PolygonArcsToChords(circle, params));
}

ARC_CHORD_PARAMS ByAngle(double degrees) {
    ARC_CHORD_PARAMS params;
    params.method = kChordByAngle;
    params.chordAngle = degrees;
    return params;
}

// The chords of an arc join end to end from its stated start to its stated
// end, each ending on the circle and bending the arc's own way.
TEST(ArcChordsTest, ChordsOfOneArc) {
    ARC_CHORD_PARAMS hugeSagitta;
    // Only the sagitta is set, so this case runs with the default method.
    hugeSagitta.sagitta = DIM_UNITS{1e6, kUnitsMil};
    // Each arc is a half turn, so the counts are 180 divided by the step, rounded up: 180 / 30 =
    // 6, 180 / 40 = 4.5 and so 5, 180 / 60 = 3, 180 / 0.5 = 360.
    const struct {
        const char* name;
        lPOINT through;
        ARC_CHORD_PARAMS params;
        std::size_t chords;
    } cases[] = {
        {"clockwise half by 30 degrees", {0, -1000}, ByAngle(30), 6},
        {"counter-clockwise half by 30 degrees", {0, 1000}, ByAngle(30), 6},
        {"uneven steps round up", {0, 1000}, ByAngle(40), 5},
        {"a sagitta beyond the diameter steps 60 degrees", {0, 1000}, hugeSagitta, 3},
        {"no angle at all steps half a degree", {0, 1000}, ByAngle(0), 360},
    };
    for (const auto& c : cases) {
        const lPOLY_EDGE arc({1000, 0}, c.through, {-1000, 0});
        std::vector<END_PTS> chords;
        ArcToChordPolyline(chords, arc, c.params);
        // Must stop the test on failure, because front and back below need a list that is not
        // empty.
        ASSERT_EQ(chords.size(), c.chords) << c.name;
        EXPECT_EQ(chords.front().start, (lPOINT{1000, 0})) << c.name;
        EXPECT_EQ(chords.back().end, (lPOINT{-1000, 0})) << c.name;
        for (std::size_t i = 0; i < chords.size(); ++i) {
            const lPOINT p = chords[i].end;
            // Rounding moves each coordinate by up to 0.5, which is at most about 0.71 along the
            // radius.
            EXPECT_NEAR(std::hypot(p.x, p.y), 1000, 0.75) << c.name;
            // A chord end is either on the x axis, as the last one is, or on the same side of it
            // as the point the arc passes through.
            EXPECT_EQ(p.y == 0 || (p.y > 0) == (c.through.y > 0), true) << c.name << " " << i;
            if (i > 0) {
                EXPECT_EQ(chords[i].start, chords[i - 1].end) << c.name;
            }
        }
    }
}

TEST(ArcChordsTest, RadiusLimitAndOpenPolygons) {
    lPOLY circle = CirclePolygon({0, 0}, 10000);
    // A radius of 10000 exceeds the limit of 5000, so the call returns false and keeps the arcs; a
    // limit of 20000 lets the same circle through.
    EXPECT_FALSE(PolygonArcsToChords(circle, ByAngle(10), 5000)) << "above the limit";
    EXPECT_TRUE(circle.HasArcEntry());
    EXPECT_TRUE(PolygonArcsToChords(circle, ByAngle(10), 20000));
    EXPECT_FALSE(circle.HasArcEntry());

    // An open half circle stays open, its ends where they were.
    lPOLY_EDGE_LIST edges;
    edges.open = 1;
    edges.AddEdge(lPOLY_EDGE({1000, 0}, {0, 1000}, {-1000, 0}));
    lPOLY open(edges, false);
    ASSERT_TRUE(PolygonArcsToChords(open, ByAngle(45)));
    EXPECT_NE(open.flags & PF_OPEN, 0U);
    std::vector<lPOINT> vertices;
    open.ForEachVertex([&vertices](lPOINT p) { vertices.push_back(p); });
    // 180 / 45 gives four chords, and an open outline has one vertex more than it has chords.
    ASSERT_EQ(vertices.size(), 5U);
    EXPECT_EQ(vertices.front(), (lPOINT{1000, 0}));
    EXPECT_EQ(vertices.back(), (lPOINT{-1000, 0}));
}

// A counter-clockwise arc in a clockwise outline keeps the outline's turn:
// the chords cut off a little area, never flip the bulge.
TEST(ArcChordsTest, ChordsFollowTheArcInsideItsPolygon) {
    for (const bool counterClockwise : {false, true}) {
        lPOLY_EDGE_LIST edges;
        const lPOINT through = counterClockwise ? lPOINT{0, 1000} : lPOINT{0, -1000};
        edges.AddEdge(lPOLY_EDGE({1000, 0}, through, {-1000, 0}));
        // The diameter closes the half circle, which gives it a signed area to compare.
        edges.AddEdge(lPOLY_EDGE::Straight({-1000, 0}, {1000, 0}));
        lPOLY half(edges, false);
        const double before = half.SignedArea();
        ASSERT_NEAR(std::fabs(before), std::numbers::pi * 1e6 / 2, 1e3);
        ASSERT_TRUE(PolygonArcsToChords(half, ByAngle(10)));
        const double after = half.SignedArea();
        EXPECT_EQ(after > 0, before > 0) << counterClockwise;
        // A 10 degree chord keeps sin(10°) / 0.17453, about 99.5 percent, of its sector, so the
        // loss is near half a percent.
        EXPECT_NEAR(std::fabs(after), std::fabs(before), 0.01 * std::fabs(before));
        EXPECT_LT(std::fabs(after), std::fabs(before));
    }
}

// Every polygon of every group, holes and later groups too; straight ones
// are left as they were.
TEST(ArcChordsTest, ListsOfPolygonsAndGroups) {
    GroupListPtr groups(new lPOLYGROUP(CirclePolygon({0, 0}, 10000)));
    groups->AddHole(new lPOLY(CirclePolygon({0, 0}, 5000)));
    lPOLY square;
    {
        lPOLY_EDGE_LIST edges;
        const lPOINT corners[] = {{20000, 0}, {30000, 0}, {30000, 10000}, {20000, 10000}};
        for (int i = 0; i < 4; ++i) {
            // The modulo joins the last corner back to the first.
            edges.AddEdge(lPOLY_EDGE::Straight(corners[i], corners[(i + 1) % 4]));
        }
        square = lPOLY(edges, false);
    }
    const double squareArea = square.SignedArea();
    groups->next = new lPOLYGROUP(square);
    groups->next->AddHole(new lPOLY(CirclePolygon({25000, 5000}, 2000)));
    GroupsArcsToChords(groups.get(), ByAngle(10));
    for (const lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
        for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            EXPECT_FALSE(poly->HasArcEntry());
        }
    }
    // The square heads the second group, so its area shows that a polygon without arcs passed
    // through the walk untouched.
    EXPECT_DOUBLE_EQ(groups->next->polys->SignedArea(), squareArea);

    lPOLY first = CirclePolygon({0, 0}, 100);
    lPOLY second = CirclePolygon({500, 0}, 100);
    first.next = &second;
    PolygonListArcsToChords(&first, ByAngle(30));
    // second is destroyed before first, so the link would otherwise dangle at the end of the
    // scope.
    first.next = nullptr;
    EXPECT_FALSE(first.HasArcEntry());
    EXPECT_FALSE(second.HasArcEntry());
}

} // namespace

} // namespace kv
