/*
 * Runs union, subtraction and intersection of polygon groups on small shapes whose results can be
 * worked out by hand, and compares the reported kind or status, areas, hole counts, arc centres
 * and tags. Union is called in two ways: on edge trees, whose groups may gain points during the
 * call, or in place on a group, which then holds the result. Operands needed again afterwards are
 * therefore const or copied first. Two tests go below the operations, to the distribution of holes
 * and to the crossing search on edge trees.
 */
#include "geometry/polygon/crossing_tables.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/result_assembly.hpp"
#include "poly_test_shapes.hpp"
#include "subtraction.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {

namespace {

struct SHAPE {
    lRECT outline;
    std::vector<lRECT> holes;
};

// Walks the corners from (minx, miny) by way of (maxx, miny), so rectangles with min below max all
// turn the same way.
lPOLY RectPoly(const lRECT& r) {
    const lPOINT pts[4] = {{r.minx, r.miny}, {r.maxx, r.miny}, {r.maxx, r.maxy}, {r.minx, r.maxy}};
    lPOLY p(pts, 4);
    p.RecomputeBBox();
    return p;
}

// The holes are heap polygons handed to the group one by one, and nothing here deletes them. An
// empty list leaves just the outline.
lPOLYGROUP MakeGroup(const SHAPE& s) {
    lPOLYGROUP g(RectPoly(s.outline));
    for (const lRECT& h : s.holes) {
        g.AddHole(new lPOLY(RectPoly(h)));
    }
    return g;
}

// Starts at the second polygon of the chain because the first is the outline. The group needs an
// outline, as the first pointer is followed directly.
int HoleCount(const lPOLYGROUP& g) {
    int n = 0;
    for (const lPOLY* h = g.polys->next; h != nullptr; h = h->next) {
        ++n;
    }
    return n;
}

// Two operands and the results worked out from their rectangles. The status decides what is
// compared: hole counts for 2 and 3, the stack size for 3, the areas for every row.
struct BOOLEAN_CASE {
    const char* name;
    SHAPE a;
    SHAPE b;
    UNION_KIND unionKind;
    // 1 stands in the rows where nothing of A is left, so their difference is 0.
    int status;
    // Area of A - B held in A (status 0 and 2) or on the stack (status 3).
    double difference;
    double intersection;
    // Holes of A afterwards (status 2) or of the top of the stack (status 3).
    int holes;
    std::size_t stacked;
};

const lRECT kBig{0, 0, 1000, 1000};

} // namespace

TEST(PolyBooleanCases, NestingContactAndCoincidence) {
    // In the first row the exact overlap would be 998 by 998, or 996,004, yet the full 1,000,000
    // is expected and a difference of 0: sides 2 to 4 units apart count as the same. Where B has a
    // hole inside A, A - B falls into a frame of 1,000,000 - 640,000 = 360,000 and an island of
    // 400 by 400 = 160,000 inside B's hole. That makes two pieces, and the top of the stack must
    // be the frame, the one with a hole.
    const std::vector<BOOLEAN_CASE> cases = {
        {"coinciding within 5 units",
         {kBig, {}},
         {{2, -3, 1004, 998}, {}},
         UNION_KIND::OperandA,
         1,
         0.0,
         1e6,
         0,
         0},
        {"disjoint",
         {kBig, {}},
         {{2000, 0, 3000, 1000}, {}},
         UNION_KIND::NoMerge,
         0,
         1e6,
         0.0,
         0,
         0},
        {"B inside A",
         {kBig, {}},
         {{200, 200, 400, 400}, {}},
         UNION_KIND::OperandA,
         2,
         96e4,
         4e4,
         1,
         0},
        {"B with a hole inside A",
         {kBig, {}},
         {{100, 100, 900, 900}, {{300, 300, 700, 700}}},
         UNION_KIND::OperandA,
         3,
         1e6 - 64e4 + 16e4,
         64e4 - 16e4,
         1,
         2},
        {"A inside B",
         {{200, 200, 400, 400}, {}},
         {kBig, {}},
         UNION_KIND::OperandB,
         1,
         0.0,
         4e4,
         0,
         0},
        {"A inside B, a hole of B inside A",
         {{100, 100, 900, 900}, {}},
         {kBig, {{300, 300, 700, 700}}},
         UNION_KIND::NewGroup,
         2,
         16e4,
         64e4 - 16e4,
         0,
         0},
        {"A inside a hole of B",
         {{300, 300, 700, 700}, {}},
         {kBig, {{100, 100, 900, 900}}},
         UNION_KIND::NoMerge,
         0,
         16e4,
         0.0,
         0,
         0},
        {"B exactly filling a hole of A",
         {kBig, {{300, 300, 700, 700}}},
         {{300, 300, 700, 700}, {}},
         UNION_KIND::NewGroup,
         0,
         1e6 - 16e4,
         0.0,
         1,
         0},
    };
    for (const BOOLEAN_CASE& c : cases) {
        const lPOLYGROUP a = MakeGroup(c.a);
        const lPOLYGROUP b = MakeGroup(c.b);

        // The union gets trees of its own, as it may add points to the groups they hold; the later
        // calls start from a and b.
        auto ua = EdgeTreesOf(a, 1);
        auto ub = EdgeTreesOf(b, 1);
        const UNION_RESULT u = BooleanUnionGroups(*ua, *ub);
        EXPECT_EQ(u.kind, c.unionKind) << c.name;

        const SUBTRACTION d = Subtract(a, b);
        EXPECT_EQ(d.status, c.status) << c.name;
        if (d.status == 0 || d.status == 2) {
            // Must stop the test here, since the hole count below goes through d.a.
            ASSERT_TRUE(d.a) << c.name;
            if (d.status == 2) {
                EXPECT_EQ(HoleCount(*d.a->group), c.holes) << c.name;
            }
        } else if (d.status == 3) {
            // The size is asserted first because back() needs a piece on the stack.
            ASSERT_EQ(d.stack.size(), c.stacked) << c.name;
            EXPECT_EQ(HoleCount(*d.stack.back()->group), c.holes) << c.name;
        }
        EXPECT_NEAR(d.Area(), c.difference, 1.0) << c.name;

        const GroupListPtr out = IntersectGroups(a, b);
        EXPECT_NEAR(PolyGroupListArea(out.get()), c.intersection, 1.0) << c.name;
    }
}

// NoMerge does not mean that the operands stay as they were: where the outlines touch, the union
// puts the shared point into both, even if it lay in the middle of a side.
TEST(PolyBooleanCases, OutlinesTouchingAtOnePointBothTakeThePoint) {
    // A's corner lies on the middle of B's left side.
    const lPOINT a[4] = {{0, 0}, {1000, 500}, {0, 1000}, {-500, 500}};
    lPOLYGROUP ga(lPOLY(a, 4));
    auto ta = EdgeTreesOf(ga, 1);
    // The temporary group is gone after this statement while tb is still read, so the trees must
    // not depend on it. B starts without a vertex at (1000, 500), since its left side runs
    // straight from (1000, 1000) to (1000, 0).
    auto tb = EdgeTreesOf(MakeGroup({{1000, 0, 2000, 1000}, {}}), 1);
    const UNION_RESULT u = BooleanUnionGroups(*ta, *tb);
    EXPECT_EQ(u.kind, UNION_KIND::NoMerge);
    for (const GROUP_EDGE_TREES* t : {ta.get(), tb.get()}) {
        bool holds = false;
        t->group->polys->ForEachVertex([&holds](lPOINT p) {
            holds = holds || p == lPOINT{1000, 500};
        });
        EXPECT_TRUE(holds);
    }
}

// The circle's centre is the square's corner (1000, 1000), so exactly a quarter of it lies inside
// the square. An arc cut from the circle must still carry that centre, not one refitted to its new
// ends.
TEST(PolyBooleanCases, ArcPiecesKeepTheCircleCentre) {
    lPOLYGROUP a = MakeGroup({kBig, {}});
    const lPOLYGROUP b(lPOLY(1000, 1000, 1000));
    for (int op = 0; op < 2; ++op) {
        GroupListPtr out;
        if (op == 0) {
            out = IntersectGroups(a, b);
        } else {
            // The union writes its result into its first operand, so it works on a copy and a
            // stays as it was.
            out.reset(new lPOLYGROUP(a));
            ASSERT_EQ(UnionTwoGroups(*out, b), UNION_KIND::NewGroup);
        }
        ASSERT_NE(out, nullptr);
        const lPOLY& p = *out->polys;
        int arcs = 0;
        // An arc takes 7 words and a plain vertex 2. The step has to match the entry, or i would
        // land inside one and take a coordinate for its start.
        for (std::int32_t i = 0; i < p.used; i += p.IsArcEntry(i) ? 7 : 2) {
            if (p.IsArcEntry(i)) {
                ++arcs;
                EXPECT_EQ(p.words[i + 1], 1000) << op;
                EXPECT_EQ(p.words[i + 2], 1000) << op;
            }
        }
        EXPECT_GE(arcs, 1) << op;
        // The diameter is 1000, so a quarter is about 196,350. The intersection is that quarter;
        // the union is the square plus the other three, about 1,589,049.
        const double quarter = std::acos(-1.0) * 500.0 * 500.0 / 4.0;
        EXPECT_NEAR(PolyGroupArea(out.get()), op == 0 ? quarter : 1e6 + 4.0 * quarter - quarter,
                    2e3)
            << op;
    }
}

// The squares share the side x = 1000 from y = 300 to y = 1000. That stretch must vanish, leaving
// one outline without a hole.
TEST(PolyBooleanCases, SharedEdgeStretchLeavesNoSeam) {
    lPOLYGROUP a = MakeGroup({kBig, {}});
    const lPOLYGROUP b = MakeGroup({{1000, 300, 2000, 1300}, {}});
    ASSERT_EQ(UnionTwoGroups(a, b), UNION_KIND::NewGroup);
    EXPECT_EQ(a.polys->next, nullptr);
    // Four corners of A and four of B remain, among them (1000, 300) and (1000, 1000), where the
    // sides part.
    EXPECT_EQ(a.polys->count, 8);
    EXPECT_NEAR(PolyGroupArea(&a), 2e6, 1.0);
}

// The overlap is 3 by 3 units, from 997 to 1000 both ways. Such a sliver is dropped, and the empty
// result is a null list rather than a group without area.
TEST(PolyBooleanCases, ThreeUnitResultIsNotEmitted) {
    const lPOLYGROUP a = MakeGroup({kBig, {}});
    const lPOLYGROUP b = MakeGroup({{997, 997, 2000, 2000}, {}});
    const GroupListPtr out = IntersectGroups(a, b);
    EXPECT_EQ(out, nullptr);
}

// The low six bits are masked off, so the 5 and the 9 play no part. With A's 0x1C0 and B's 0x600,
// a result mixing both would show 0x7C0.
TEST(PolyBooleanCases, ResultTagsTakeTheHighBitsOfA) {
    lPOLYGROUP a = MakeGroup({kBig, {}});
    a.tag = 0x1C0 | 5;
    lPOLYGROUP b = MakeGroup({{500, 500, 1500, 1500}, {}});
    b.tag = 0x600 | 9;
    auto ua = EdgeTreesOf(a, 1);
    auto ub = EdgeTreesOf(b, 1);
    const UNION_RESULT u = BooleanUnionGroups(*ua, *ub);
    ASSERT_EQ(u.kind, UNION_KIND::NewGroup);
    EXPECT_EQ(u.group->group->tag & ~63, 0x1C0);

    const SUBTRACTION d = Subtract(a, b);
    ASSERT_EQ(d.status, 3);
    for (const auto& piece : d.stack) {
        EXPECT_EQ(piece->group->tag & ~63, 0x1C0);
    }
}

// The boxes measure 1000 by 400 and 900 by 400, and the hole from (720, 250) to (780, 350) lies in
// both. Choosing by box would give it to the smaller shape, whose outline passes around it.
TEST(PolyBooleanCases, HoleGoesToTheOutlineThatHoldsItNotTheSmallestBox) {
    // Two interlocking L shapes: the hole lies in the larger one's upright,
    // which reaches into the smaller one's box.
    const lPOINT l1[8] = {{0, 0},     {1000, 0},  {1000, 100}, {800, 100},
                          {800, 400}, {700, 400}, {700, 100},  {0, 100}};
    const lPOINT l2[6] = {{0, 200}, {100, 200}, {100, 500}, {900, 500}, {900, 600}, {0, 600}};
    const lPOINT h[4] = {{720, 250}, {720, 350}, {780, 350}, {780, 250}};
    lPOLYGROUP larger(lPOLY(l1, 8));
    lPOLYGROUP smaller(lPOLY(l2, 6));
    // The smaller group comes first, so taking the first box that holds the hole would fail as
    // well.
    std::vector<lPOLYGROUP*> groups{&smaller, &larger};
    DistributeHoles(groups, PolyChainPtr(new lPOLY(h, 4)));
    EXPECT_EQ(HoleCount(larger), 1);
    EXPECT_EQ(HoleCount(smaller), 0);
}

TEST(PolyBooleanCases, CrossingsWhereOnlyAnArcsBulgeReaches) {
    // Two round-ended traces 16,000 wide: the slanted one crosses the other's
    // bottom side and its round end, where the arcs lie outside their chords' boxes.
    const auto words = [](std::vector<std::int32_t> w) {
        lPOLY p;
        p.SetVertexWords(w, 0);
        p.RecomputeBBox();
        return p;
    };
    // The right end runs from (1488800, 425200) to (1488800, 441200) about (1488800, 433200). The
    // box of its chord has no width, while the arc reaches x = 1496800; a search by chord boxes
    // would miss crossings out there.
    const lPOLYGROUP a(words({1473200, 425200, M, 1488800, 433200, 8000, 3, 1488800, 425200,
                              1488800, 441200, M, 1473200, 433200, 8000, 3, 1473200, 441200}));
    const lPOLYGROUP b(words({1476796, 441271, M, 1489600, 431100, 8000, 3, 1482196, 428071,
                              1497004, 434129, M, 1484200, 444300, 8000, 3, 1491604, 447329}));
    GROUP_EDGE_TREES ta(a);
    GROUP_EDGE_TREES tb(b);
    CROSSING_TABLES tables;
    ASSERT_TRUE(FindCrossings(tables, ta, tb));
    EXPECT_EQ(tables.side[0].size(), 4U);
}

TEST(PolyBooleanCases, RoundEndedTracesMeetingAtTheirEnds) {
    // Two traces of a copper layer, 16,000 wide, joined at a round end:
    // the union must keep both shapes, not a cleaned-up drift of them.
    const lPOLYGROUP a(
        WordPoly({1536900, 575200, M,       1637900, 583200, 8000, 3,       1637900,
                  575200,  M,      1637900, 583200,  8000,   3,    1645900, 583200,
                  1637900, 591200, M,       1536900, 583200, 8000, 3,       1536900,
                  591200,  M,      1536900, 583200,  8000,   3,    1528900, 583200}));
    // The arcs of one round end do not share an exact centre here: (1746000, 691401), (1746000,
    // 691400) and (1746001, 691400) belong to the same end.
    const lPOLYGROUP b(WordPoly(
        {1643559, 577546,  M,      1746000, 691401,  8000,   3,       1751659, 685746, M,
         1746000, 691400,  8000,   3,       1754000, 691400, M,       1746001, 691400, 8000,
         3,       1746000, 699400, 1740341, 697054,  M,      1637900, 583199,  8000,   3,
         1632241, 588854,  M,      1637900, 583200,  8000,   3,       1629900, 583200, M,
         1637899, 583200,  8000,   3,       1637900, 575200}));
    lPOLYGROUP u(a);
    ASSERT_EQ(UnionTwoGroups(u, b), UNION_KIND::NewGroup);
    // Boost.Geometry gives 4,262,645,935 on chords within one unit of the arcs.
    EXPECT_NEAR(PolyGroupArea(&u), 4262645935.0, 6e4);
}

} // namespace kv
