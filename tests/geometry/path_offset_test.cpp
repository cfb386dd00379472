/*
 * Checks the offsetting of polygon outlines and open paths, from the classification of a single
 * joint up to whole groups compared with Boost's buffer. A positive distance moves an edge to the
 * right of its direction of travel, so a counter-clockwise outline grows and a clockwise one
 * shrinks; OffsetPathsOfList instead grows a group whichever way its ring runs. The edge list
 * steps that come before the offset are tested on their own: splitting and merging arcs,
 * flattening, and removing edges that would turn inside out. Most results are exact word lists,
 * and a random test checks the distance itself.
 */
#include "boost_polygons.hpp"
#include "geometry/polygon/path_offset.hpp"
#include "poly_test_shapes.hpp"
#include "polygon_checks.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

// The flag keeps the last point from being joined back to the first, so both ends stay free.
lPOLY OpenPathOf(const std::vector<lPOINT>& points) {
    lPOLY path = PointPoly(points);
    path.flags |= PF_OPEN;
    return path;
}

struct PATH_ARC {
    lPOINT centre;
    std::int32_t radius;
};

// Walks the words by whole records: a plain vertex takes two, while an arc takes seven, namely M,
// centre x and y, radius, flags and its start vertex. In {0, -10, M, 100, 0, 10, 3, 100, -10, 110,
// 0, 110, 100} the arc is found at index 2 and the walk goes on at 9. The loop bound keeps the
// reads of centre and radius inside the used words.
std::vector<PATH_ARC> PathArcsOf(const lPOLY& poly) {
    std::vector<PATH_ARC> arcs;
    for (std::int32_t i = 0; i + 4 < poly.used; ++i) {
        if (poly.words[i] == M) {
            arcs.push_back({{poly.words[i + 1], poly.words[i + 2]}, poly.words[i + 3]});
            i += 6;
        } else {
            ++i;
        }
    }
    return arcs;
}

// The flag is true for an offset to the right. On the outer side of a turn the moved edges part
// and leave a gap, on the inner side they overlap, and a turn of about half a degree counts as
// smooth on either account. The half degree case rises 9 over 1000, which is 0.52 degrees.
TEST(PathOffsetJoin, ClassifiesTurnsBySide) {
    struct CASE {
        const char* name;
        lPOLY_EDGE a;
        lPOLY_EDGE b;
        bool side;
        EDGE_JOIN kind;
        double angle;
    };
    const lPOLY_EDGE east = SegmentEdge({0, 0}, {100, 0});
    const std::vector<CASE> cases = {
        {"left turn, offsets right", east, SegmentEdge({100, 0}, {100, 100}), true, EDGE_JOIN::Gap,
         90.0},
        {"left turn, offsets left", east, SegmentEdge({100, 0}, {100, 100}), false,
         EDGE_JOIN::Overlap, 90.0},
        {"right turn, offsets right", east, SegmentEdge({100, 0}, {100, -100}), true,
         EDGE_JOIN::Overlap, 90.0},
        {"half a degree", east, SegmentEdge({100, 0}, {1100, 9}), true, EDGE_JOIN::Smooth, 0.52},
        {"straight on", east, SegmentEdge({100, 0}, {200, 0}), true, EDGE_JOIN::Smooth, 0.0},
        {"straight back", east, SegmentEdge({100, 0}, {0, 0}), false, EDGE_JOIN::Gap, 180.0},
        {"tangent arc", east, ArcEdge({0, -50}, {50, 0}, {100, 50}, 50, EF_ARC | EF_CCW), true,
         EDGE_JOIN::Smooth, 0.0},
    };
    for (const CASE& c : cases) {
        // No turn measures -1, so the comparison below also proves that the angle was written.
        double angle = -1;
        EXPECT_EQ(ClassifyEdgeJoin(c.a, c.b, c.side, angle), c.kind) << c.name;
        EXPECT_NEAR(angle, c.angle, 0.01) << c.name;
    }
    double angle = -1;
    // The second edge starts one unit past the end of the first, and this joint counts as smooth
    // although the directions differ by 90 degrees.
    EXPECT_EQ(ClassifyEdgeJoin(east, SegmentEdge({101, 0}, {101, 100}), true, angle),
              EDGE_JOIN::Smooth);
}

// The corner turns left, so a distance of 10 works on its outside: the moved lines y = -10 and x =
// 110 cross at the mitre point (110, -10). At -10 the lines y = 10 and x = 90 cross at (90, 10),
// and asking for rounding changes nothing there. With rounding on, the same gap is mitred for a
// minArcGap of 10 and gets an arc for 5.
TEST(PathOffset, JoinsAnOpenCornerByMitreArcOrTrim) {
    struct CASE {
        const char* name;
        std::int32_t d;
        bool round;
        std::uint32_t minArcGap;
        std::vector<std::int32_t> words;
    };
    const std::vector<CASE> cases = {
        {"outside, mitre", 10, false, 0, {0, -10, 110, -10, 110, 100}},
        {"outside, gap under minArcGap", 10, true, 10, {0, -10, 110, -10, 110, 100}},
        {"outside, rounded", 10, true, 5, {0, -10, M, 100, 0, 10, 3, 100, -10, 110, 0, 110, 100}},
        {"inside, cut back", -10, false, 0, {0, 10, 90, 10, 90, 100}},
        {"inside, rounding asked", -10, true, 0, {0, 10, 90, 10, 90, 100}},
    };
    for (const CASE& c : cases) {
        lPOLY path = OpenPathOf({{0, 0}, {100, 0}, {100, 100}});
        OffsetPathEdges(path, c.d, c.round, c.minArcGap);
        EXPECT_EQ(WordsOf(path), c.words) << c.name;
        EXPECT_TRUE(path.IsOpen()) << c.name;
    }
}

// When a path turns back on itself the moved lines are parallel or nearly so, and a mitre is no
// use: for the first hairpin its tip would lie about 2000 units past the corner. An arc of the
// offset radius about the turning point joins them instead, even with rounding off.
TEST(PathOffset, FoldBackGetsAConnectingArcWithoutRounding) {
    const std::vector<std::vector<lPOINT>> hairpins = {
        {{0, 0}, {100, 0}, {0, 1}},
        {{0, 0}, {100, 0}, {0, 0}},
    };
    for (const auto& points : hairpins) {
        lPOLY path = OpenPathOf(points);
        OffsetPathEdges(path, 10, false, 0);
        const std::vector<PATH_ARC> arcs = PathArcsOf(path);
        ASSERT_FALSE(arcs.empty()) << points[2].y;
        for (const PATH_ARC& arc : arcs) {
            EXPECT_EQ(arc.centre, (lPOINT{100, 0}));
            EXPECT_EQ(arc.radius, 10);
        }
        EXPECT_TRUE(HasVertex(path, {0, -10}));
        // The arc reaches its full radius past the corner: 100 + 10.
        EXPECT_GE(path.box.maxx, 110);
    }
}

// Rounding is on in both cases, so the turn decides: a rise of 9 over 1000 is about 0.52 degrees
// and gets no arc, while 1000 over 1000 is 45 degrees and does.
TEST(PathOffset, NearlyStraightJointStaysSmooth) {
    struct CASE {
        lPOINT end;
        bool arcExpected;
    };
    for (const CASE c : {CASE{{2000, 9}, false}, CASE{{2000, 1000}, true}}) {
        lPOLY path = OpenPathOf({{0, 0}, {1000, 0}, c.end});
        OffsetPathEdges(path, 10, true, 0);
        EXPECT_EQ(!PathArcsOf(path).empty(), c.arcExpected) << c.end.y;
        EXPECT_TRUE(HasVertex(path, {0, -10})) << c.end.y;
        if (!c.arcExpected) {
            EXPECT_EQ(path.count, 3);
            EXPECT_TRUE(HasVertex(path, {1000, -10}));
        }
    }
}

TEST(PathOffset, ArcTooSmallForTheOffsetGoesInThePreClean) {
    // A counter-clockwise quarter arc of radius 50 between two straight edges,
    // moved 60 towards its centre.
    lPOLY path = WordPoly({0, 0, M, 100, 50, 50, 3, 100, 0, 150, 50, 150, 150}, PF_OPEN);
    // Radius 50 less 60 would be negative, so the arc goes and its neighbours are extended until
    // they meet: y = 60 and x = 150 - 60 = 90.
    OffsetPathEdges(path, -60, false, 0);
    EXPECT_TRUE(PathArcsOf(path).empty()) << WordsOf(path).size();
    EXPECT_EQ(WordsOf(path), (std::vector<std::int32_t>{0, 60, 90, 60, 90, 150}));

    // The same path moved by 20 keeps its arc, with radius 50 - 20 = 30.
    lPOLY kept = WordPoly({0, 0, M, 100, 50, 50, 3, 100, 0, 150, 50, 150, 150}, PF_OPEN);
    OffsetPathEdges(kept, -20, false, 0);
    ASSERT_EQ(PathArcsOf(kept).size(), 1U);
    EXPECT_EQ(PathArcsOf(kept)[0].radius, 30);
}

TEST(PathOffset, PathWithNothingLeftIsEmptied) {
    // A clockwise circle of radius 100 shrinks by more than its radius.
    lPOLY circle(0, 0, 200);
    // A clockwise circle has its inside on the right, so a positive distance shrinks it: 100 - 150
    // leaves nothing, which is reported as a count of 0 and not as an error.
    OffsetPathEdges(circle, 150, false, 0);
    EXPECT_EQ(circle.count, 0);

    lPOLY grown(0, 0, 200);
    OffsetPathEdges(grown, -50, false, 0);
    for (const PATH_ARC& arc : PathArcsOf(grown)) {
        EXPECT_EQ(arc.radius, 150);
    }
    // The loop above would pass on a path without arcs, so this makes sure that it had something
    // to check.
    EXPECT_FALSE(PathArcsOf(grown).empty());
}

TEST(PathOffset, SlotBottomSwallowedByItsSides) {
    // A counter-clockwise outline with a slot 20 wide and 100 deep cut into
    // its top; growing by 15 moves the slot's sides past each other, and the
    // slot's bottom, whose offset would turn inside out, goes.
    lPOLY outline = PointPoly(
        {{0, 0}, {300, 0}, {300, 300}, {160, 300}, {160, 200}, {140, 200}, {140, 300}, {0, 300}});
    OffsetPathEdges(outline, 15, false, 0);
    EXPECT_FALSE(outline.IsOpen());
    EXPECT_TRUE(HasVertex(outline, {-15, -15}));
    EXPECT_TRUE(HasVertex(outline, {315, 315}));
    // The slot side at x = 160 moves to 145 and the one at 140 to 155. The two have passed each
    // other and the path keeps them that way; resolving such crossings is not part of this step.
    EXPECT_TRUE(HasVertex(outline, {145, 315}));
    // The slot's bottom at y = 200 would have moved to 215, so a vertex at that height would mean
    // that it survived.
    outline.ForEachVertex([](lPOINT v) { EXPECT_NE(v.y, 215) << v.x; });
}

TEST(PathOffsetPreClean, PassesShapeTheEdgeList) {
    lPOLY_EDGE_LIST list;
    // A full circle of radius 100 starting off the axes, as two halves.
    lPOLY circle = WordPoly({M, 0, 0, 100, 1, 60, 80, M, 0, 0, 100, 1, -60, -80});
    MakeEdgeList(list, circle, false);
    SplitListArcsAtAxisPoints(list);
    // Each half passes two axis points and so becomes three pieces: the first is cut at (100, 0)
    // and (0, -100), the second at (-100, 0) and (0, 100).
    EXPECT_EQ(list.count, 6);
    MergeListArcPieces(list);
    ASSERT_EQ(list.count, 1);
    EXPECT_TRUE(list.first->edge.IsFullCircle());

    // A flat arc becomes its chord; a vertex 0.5 off the line between its
    // neighbours goes, one 2 off stays.
    lPOLY flat =
        WordPoly({0, 0, M, 750, -5000, 5006, 1, 500, 0, 1000, 0, 1500, 0, 2000, 2}, PF_OPEN);
    MakeEdgeList(list, flat, false);
    // The arc rises only about 6 units above its 500 long chord. Once it is straight, the points
    // up to (1500, 0) lie on one line and merge; (1500, 0) itself stays because it is 1.5 off the
    // line from (0, 0) to (2000, 2).
    FlattenListForPathOffset(list);
    ASSERT_EQ(list.count, 2);
    EXPECT_FALSE(list.first->edge.IsArc());
    EXPECT_EQ(list.first->edge.EndPoint(), (lPOINT{1500, 0}));

    // The vertex at 1000 is 0.5 off the line between its neighbours and goes, while the one at
    // 2000 is far off the line to (3000, 40) and stays.
    lPOLY bent = OpenPathOf({{0, 0}, {1000, 0}, {2000, 1}, {3000, 40}});
    MakeEdgeList(list, bent, false);
    FlattenListForPathOffset(list);
    EXPECT_EQ(list.count, 2);
}

TEST(PathOffsetPreClean, RemovesTheEdgeWhoseOffsetTurnsInsideOut) {
    // The bottom of a slot 20 wide: shrinking by 5 keeps it, by 15 removes it
    // and the slot's sides meet where their lines cross (nowhere: parallel).
    const std::vector<lPOINT> slot = {{0, 300}, {0, 0}, {20, 0}, {20, 300}};
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, OpenPathOf(slot), false);
    // Each side moves in by the distance, so 5 leaves a bottom of 20 - 10 = 10. The list is
    // unchanged after a false result and is used again for 15, where 20 - 30 is negative.
    EXPECT_FALSE(RemoveCollapsingEdges(list, -5));
    EXPECT_EQ(list.count, 3);
    EXPECT_TRUE(RemoveCollapsingEdges(list, -15));
    EXPECT_EQ(list.count, 2);

    // A V-shaped notch with a short flat bottom: its sides are extended to meet.
    MakeEdgeList(list, OpenPathOf({{0, 200}, {95, 0}, {105, 0}, {200, 200}}), false);
    EXPECT_TRUE(RemoveCollapsingEdges(list, -20));
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.first->edge.end, list.last->edge.start);
    // The sides fall 200 over 95, so the 5 units left to the middle add 10.5 below the bottom, and
    // -10.5 rounds to -11.
    EXPECT_EQ(list.first->edge.end, (lPOINT{100, -11}));
}

TEST(PathOffsetList, SquaresMatchAMitredBuffer) {
    struct CASE {
        const char* name;
        lPOLYGROUP group;
        std::int32_t d;
    };
    std::vector<CASE> cases;
    cases.push_back({"square grows", lPOLYGROUP(SquarePoly(0, 0, 100)), 10});
    cases.push_back({"square shrinks", lPOLYGROUP(SquarePoly(0, 0, 100)), -10});
    // OffsetPathEdges alone would move this ring inwards, because its inside lies on the right.
    // The list version has to give the grown square all the same.
    cases.push_back({"clockwise square grows",
                     lPOLYGROUP(PointPoly({{0, 0}, {0, 100}, {100, 100}, {100, 0}})), 25});
    cases.push_back({"square with a hole", Annulus(), 5});
    for (CASE& c : cases) {
        // The expected shape is taken from the group before a copy of it is offset, so both start
        // from the same input.
        const BMulti expected = BoostMitreBuffer(ToBoost(c.group), c.d);
        GroupListPtr list(new lPOLYGROUP(c.group));
        OffsetPathsOfList(list, c.d);
        ASSERT_NE(list, nullptr) << c.name;
        ExpectWellFormed(list.get(), c.name);
        BMulti got;
        for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
            const BMulti part = ToBoost(*g);
            got.insert(got.end(), part.begin(), part.end());
        }
        const BMulti difference = BoostSymDifference(got, expected);
        EXPECT_NEAR(bg::area(got), bg::area(expected), 1.0) << c.name << " " << Dump(*list);
        // Equal areas could still hide a shifted or bent result; the symmetric difference catches
        // that, since it counts what either shape has and the other lacks.
        EXPECT_LT(bg::area(difference), 1.0) << c.name;
    }
}

// A convex polygon on a circle of radius r about c, some of its edges arcs of
// that circle, counter-clockwise.
lPOLY ConvexPathWithArcs(std::mt19937& rng) {
    auto pick = [&rng](std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
    };
    const lPOINT c{pick(-5000, 5000), pick(-5000, 5000)};
    const std::int32_t r = pick(200, 5000);
    const int n = pick(3, 8);
    const double phase = pick(0, 999) / 1000.0;
    std::vector<std::int32_t> words;
    for (int i = 0; i < n; ++i) {
        const double a = (i + phase) * 2.0 * std::numbers::pi / n;
        // About one edge in three becomes an arc. Its record goes in front of the vertex where the
        // arc starts, and the next vertex, or the first one after the last, ends it.
        if (pick(0, 2) == 0) {
            words.insert(words.end(), {M, c.x, c.y, r, AF_ARC | AF_CCW});
        }
        words.push_back(c.x + static_cast<std::int32_t>(std::lround(r * std::cos(a))));
        words.push_back(c.y + static_cast<std::int32_t>(std::lround(r * std::sin(a))));
    }
    lPOLY poly = WordPoly(words);
    poly.Normalize(4, 2);
    return poly;
}

// The boundary the offset keeps its distance from: short arc pieces next to
// axis points are offset as their chords.
lPOLY PathFlattenedForOffset(const lPOLY& input) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, input, false);
    // The split has to come first: flattening judges the pieces it is given, and it is the short
    // ones beside axis points that turn into chords.
    SplitListArcsAtAxisPoints(list);
    FlattenListForPathOffset(list);
    return lPOLY(list, false);
}

// With rounded joins, a grown convex path stays at distance d from its source all the way round,
// which gives a check that needs no second implementation. A mitred right angle would be 1.41 d
// away at its tip and fail.
TEST(PathOffsetProperty, GrownConvexPathsKeepTheirDistance) {
    std::mt19937 rng(2127);
    for (int trial = 0; trial < 400; ++trial) {
        const lPOLY input = ConvexPathWithArcs(rng);
        const lPOLY flattened = PathFlattenedForOffset(input);
        const auto d = std::uniform_int_distribution<std::int32_t>(2, 2000)(rng);
        lPOLY grown = input;
        OffsetPathEdges(grown, d, true, 0);
        // Carries the trial, the distance and the input polygon, so that a failing case can be
        // rebuilt without replaying the generator.
        const std::string what = "trial " + std::to_string(trial) + " d " + std::to_string(d) +
                                 " " + Dump(lPOLYGROUP(input));
        ASSERT_GE(grown.count, 3) << what;
        EXPECT_FALSE(grown.IsOpen()) << what;
        EXPECT_EQ(grown.ComputeOrientation(), 0) << what;
        EXPECT_FALSE(CrossesItself(grown)) << what;
        grown.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
            // The start points test the joints between pieces, the midpoints catch an arc that
            // bulges or runs the wrong way. The tolerance of 2 leaves room for coordinates rounded
            // to integers.
            for (const lPOINT p : {edge.StartPoint(), edge.MidPoint()}) {
                const double away = flattened.DistanceToBoundary(p.x, p.y);
                EXPECT_NEAR(away, d, 2.0) << what << " at " << p.x << "," << p.y;
            }
        });
        EXPECT_GT(std::fabs(grown.SignedArea()), std::fabs(input.SignedArea())) << what;
    }
}

} // namespace

} // namespace kv
