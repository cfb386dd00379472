/*
 * Checks the questions asked of finished polygons and groups: whether they cross themselves, where
 * a segment meets them, whether two of them share area or match, and whether one is round. Many
 * probes walk edge trees, built by the caller or taken from a group record, and some leave their
 * point of contact in shared state read through FoundPoint, which a later probe may overwrite. The
 * self-intersection mode is shared state too when the tree walk is called directly. The pairwise
 * touch tests are held against the mode 0 answers on random shapes.
 */
#include "geometry/polygon/arc_draw_outlines.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace kv {

namespace {

// Mode 0 also counts two vertices that merely coincide, as in the first case. Mode 1 does not,
// though a vertex on the middle of another edge is enough for it.
TEST(PolygonProbes, SelfIntersectionModes) {
    struct Case {
        lPOLY poly;
        bool mode0;
        bool mode1;
        lPOINT point;
    };
    // In the half disc the side from (-10, 0) to (0, 15) meets the arc at (-3.85, 9.23), reported
    // as (-4, 9), and the vertical side meets it at (0, 10). The expected point therefore depends
    // on the order in which the tree is walked.
    const Case cases[] = {
        // Figure eight touching at one vertex.
        {WordPoly({0, 0, 10, 10, 20, 0, 20, 20, 10, 10, 0, 20}), true, false, {10, 10}},
        // A vertex on the middle of a non-neighbouring edge.
        {WordPoly({0, 0, 30, 0, 30, 10, 15, 0, 0, 10}), true, true, {15, 0}},
        // The closing edge runs back over the last one.
        {WordPoly({0, 0, 20, 0, 20, 20, 0, 20, 0, -5}), true, true, {0, 0}},
        // Crossing edges.
        {WordPoly({0, 0, 20, 20, 20, 0, 0, 20}), true, true, {10, 10}},
        {WordPoly({0, 0, 20, 0, 20, 20, 0, 20}), false, false, kNoPoint},
        // A half disc whose chord is bent to cross its arc twice: the contact
        // met first in the tree's order is the one reported.
        {WordPoly({ARC_MARK, 0, 0, 10, AF_ARC | AF_CCW, 10, 0, -10, 0, 0, 15, 0, -5}),
         true,
         true,
         {-4, 9}},
        // An arc about the first arc's centre runs back over part of it.
        {WordPoly({ARC_MARK, 0, 0, 10, AF_ARC | AF_CCW, 10, 0, 0, 10, 0, 20, ARC_MARK, 0, 0, 10,
                   AF_ARC, 7, 7}),
         true,
         true,
         {7, 7}},
        // A trace outline's arcs and sides touch only where they join.
        {WordPoly({0, -10, ARC_MARK, 100, 0, 10, AF_ARC | AF_CCW, 100, -10, 100, 10, ARC_MARK, 0, 0,
                   10, AF_ARC | AF_CCW, 0, 10}),
         false, false, kNoPoint},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PolySelfIntersects(c.poly, 0), c.mode0) << c.poly.box.maxx;
        if (c.mode0) {
            // The point must be read before the mode 1 call replaces it; a call that finds nothing
            // resets it to kNoPoint.
            EXPECT_EQ(FoundPoint(), c.point);
        }
        EXPECT_EQ(PolySelfIntersects(c.poly, 1), c.mode1) << c.poly.box.maxx;
        if (!c.mode1) {
            EXPECT_EQ(FoundPoint(), kNoPoint);
        }
    }
    // Two edges shorter than 2 units that touch count only in mode 0.
    const lPOLY a = WordPoly({0, 0, 1, 1}, PF_OPEN);
    const lPOLY b = WordPoly({1, 0, 0, 1}, PF_OPEN);
    const EDGE_TREE ta(a);
    const EDGE_TREE tb(b);
    // FindSelfIntersection has no mode argument and depends on this shared field, so it must be
    // set before the call. The two edges are 1.41 long.
    PairState().selfMode = 1;
    EXPECT_FALSE(FindSelfIntersection(ta.Root(), tb.Root()));
    PairState().selfMode = 0;
    EXPECT_TRUE(FindSelfIntersection(ta.Root(), tb.Root()));

    lPOLYGROUP group(WordPoly({0, 0, 100, 0, 100, 100, 0, 100}));
    group.AddHole(NewWordPoly({90, 40, 110, 40, 110, 60, 90, 60}));
    EXPECT_TRUE(GroupSelfIntersects(group, 1));
}

TEST(PolygonProbes, SegmentProbes) {
    const lPOLY square = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    const EDGE_TREE tree(square);
    EXPECT_TRUE(SegmentInsidePoly(tree, {{0, 50}, {100, 50}}));
    EXPECT_FALSE(SegmentInsidePoly(tree, {{-10, 50}, {50, 50}}));
    EXPECT_TRUE(SegmentCrossesPoly(square, {{-10, 50}, {50, 50}}));
    // A segment wholly inside crosses no side, yet it touches the polygon, because touching takes
    // in the area.
    EXPECT_FALSE(SegmentCrossesPoly(square, {{10, 50}, {50, 50}}));
    EXPECT_TRUE(SegmentTouchesPoly(square, {{10, 50}, {50, 50}}));
    EXPECT_FALSE(SegmentTouchesPoly(square, {{110, 50}, {150, 50}}));
    EXPECT_TRUE(RectTouchesPolyEdges({95, 40, 120, 60}, square));
    EXPECT_FALSE(RectTouchesPolyEdges({10, 10, 20, 20}, square));
    // At x = 0 the segment stands at y = 49.17 and at x = 100 at 40.83; both are rounded to the
    // nearest unit.
    EXPECT_EQ(SegmentPolyIntersections(tree, {{-10, 50}, {110, 40}}),
              (std::vector<lPOINT>{{0, 49}, {100, 41}}));
    EXPECT_EQ(SegmentIntersectionsRaw(square, {{50, -10}, {50, 110}}),
              (std::vector<lPOINT>{{50, 0}, {50, 100}}));
    // The point is exactly 3 below the top side, so the limit itself still counts as near.
    EXPECT_TRUE(PointNearPoly(tree, {50, 97}, 3));
    EXPECT_FALSE(PointNearPoly(tree, {50, 96}, 3));
    EXPECT_TRUE(PointIsSharedEnd({1, 1}, {{0, 0}, {1, 1}}, {{1, 1}, {2, 0}}));
    EXPECT_FALSE(PointIsSharedEnd({1, 1}, {{0, 0}, {1, 1}}, {{5, 1}, {2, 0}}));
    // The negative answer just before leaves the earlier point in place.
    EXPECT_EQ(FoundPoint(), (lPOINT{1, 1}));

    lPOLYGROUP annulus(square);
    annulus.AddHole(NewWordPoly({40, 40, 60, 40, 60, 60, 40, 60}));
    GROUP_EDGE_TREES record(annulus);
    EXPECT_FALSE(SegmentInsideGroup(record, {{10, 50}, {90, 50}}));
    EXPECT_TRUE(SegmentInsideGroup(record, {{10, 20}, {90, 20}}));
    EXPECT_EQ(EdgeGroupIntersections(record, lPOLY_EDGE({-10, 50}, {30, 50}, {110, 50})).size(),
              4U);
    // The whole line through a short segment, outline and hole alike.
    const struct {
        END_PTS line;
        std::vector<lPOINT> crossings;
    } lines[] = {
        {{{1, 50}, {2, 50}}, {{0, 50}, {40, 50}, {60, 50}, {100, 50}}},
        {{{50, 50}, {49, 49}}, {{0, 0}, {40, 40}, {60, 60}, {100, 100}}},
        {{{0, 200}, {1, 200}}, {}},
    };
    // Crossings come by rising x whichever way the segment points: the second one runs from (50,
    // 50) down to (49, 49), as does the expected list from (0, 0) up. A line through a corner
    // reports it once.
    for (const auto& c : lines) {
        EXPECT_EQ(LineGroupListIntersections(&annulus, c.line), c.crossings);
    }
}

TEST(PolygonProbes, PairsOfPolygonsAndGroups) {
    const lPOLY a = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    const lPOLY inner = WordPoly({10, 10, 20, 10, 20, 20, 10, 20});
    const lPOLY crossing = WordPoly({50, 50, 150, 50, 150, 150, 50, 150});
    const lPOLY touching = WordPoly({100, 0, 150, 0, 150, 50, 100, 50});
    EXPECT_TRUE(PolyContainsPolyCopy(a, inner));
    EXPECT_FALSE(PolyContainsPolyCopy(a, crossing));
    EXPECT_TRUE(PolysCross(a, crossing));
    EXPECT_FALSE(PolysCross(a, touching));
    EXPECT_TRUE(PolysShareArea(a, inner));
    EXPECT_FALSE(PolysShareArea(a, touching));
    EXPECT_TRUE(GroupsApart(lPOLYGROUP(a), lPOLYGROUP(WordPoly({200, 0, 210, 0, 210, 10}))));
    // No edges meet here, but one group lies within the area of the other, so they are not apart.
    // Lying in a hole is different, as the ring shows below.
    EXPECT_FALSE(GroupsApart(lPOLYGROUP(a), lPOLYGROUP(inner)));
    EXPECT_TRUE(GroupsTouchOrOverlap(lPOLYGROUP(a), lPOLYGROUP(touching)));

    lPOLYGROUP annulus(a);
    annulus.AddHole(NewWordPoly({40, 40, 60, 40, 60, 60, 40, 60}));
    GROUP_EDGE_TREES ring(annulus);
    GROUP_EDGE_TREES inHole(lPOLYGROUP(WordPoly({45, 45, 55, 45, 55, 55, 45, 55})));
    // The braces matter: with parentheses this line would declare a function with a parameter
    // named inner.
    GROUP_EDGE_TREES inside{lPOLYGROUP(inner)};
    EXPECT_TRUE(GroupRecordsApart(&ring, &inHole));
    EXPECT_FALSE(GroupRecordsApart(&ring, &inside));

    lPOINT out{};
    GROUP_EDGE_TREES twin(lPOLYGROUP(WordPoly({2, 0, 100, 0, 100, 100, 0, 100})));
    // The first corner of twin is 2 units away from that of a, and the two still match.
    EXPECT_TRUE(PolyMatchesGroup(a, 0, &twin, out));
    EXPECT_FALSE(PolyMatchesGroup(inner, 0, &twin, out));
    EXPECT_TRUE(GroupChainsMatch(lPOLYGROUP(a), 3, *twin.group));
}

TEST(PolygonProbes, FitCircle) {
    FITTED_CIRCLE circle;
    const lPOLY round(0, 0, 100);
    EXPECT_TRUE(FitCircleToPolygon(round, 0, circle));
    EXPECT_EQ(circle.centre, (lPOINT{0, 0}));
    EXPECT_EQ(circle.diameter, 100);
    EXPECT_FALSE(FitCircleToPolygon(WordPoly({0, 0, 100, 0, 100, 100, 0, 100}), 0, circle));
    // A failed fit overwrites the centre, so the circle found before does not survive it.
    EXPECT_EQ(circle.centre, kNoPoint);
    // Smaller than 6 across: only the outer circle is tested.
    EXPECT_TRUE(FitCircleToPolygon(WordPoly({0, 0, 4, 0, 4, 4, 0, 4}), 0, circle));
}

// Each pair of edges tried once answers as both orders did: on polygons of a
// few vertices on a coarse grid, which touch and cross themselves often, and
// on arc bands whose half width comes near their radius, whose inner side
// closes up.
TEST(PolygonProbes, TouchesItselfAgreesWithModeZero) {
    // The fixed seed repeats the same shapes on each run with one standard library. Another
    // library may draw others, since the standard lays down the engine's numbers but not how the
    // distributions use them.
    std::mt19937 random(17);
    std::uniform_int_distribution<std::int32_t> grid(0, 4);
    std::uniform_int_distribution<int> count(3, 8);
    const auto randomPoly = [&] {
        std::vector<lPOINT> points(static_cast<std::size_t>(count(random)));
        for (lPOINT& p : points) {
            p = {grid(random) * 10, grid(random) * 10};
        }
        return PointPoly(points);
    };
    int touching = 0;
    for (int i = 0; i < 2000; ++i) {
        const lPOLY poly = randomPoly();
        if (poly.count < 3) {
            continue;
        }
        const bool expected = PolySelfIntersects(poly, 0);
        // Counted so that the final check can tell a comparison on real contacts from one in which
        // both sides said false throughout.
        touching += expected ? 1 : 0;
        EXPECT_EQ(PolyTouchesItself(poly), expected) << i;
        // The same polygon as the outline of a group with a square hole that
        // its edges may meet, after a group that touches nothing.
        GroupListPtr list = WordGroup({100, 0, 110, 0, 110, 10, 100, 10});
        lPOLYGROUP* group = NewPolyGroup(new lPOLY(poly));
        group->AddHole(new lPOLY(SquarePoly(grid(random) * 10, grid(random) * 10, 10)));
        list->next = group;
        EXPECT_EQ(AnyListGroupTouchesItself(list.get()), AnyListGroupSelfIntersects(list.get(), 0))
            << i;
    }
    std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);
    std::uniform_real_distribution<double> share(0.3, 1.2);
    constexpr std::int32_t kRadius = 1000;
    for (int i = 0; i < 500; ++i) {
        const auto at = [](double a) {
            return lPOINT{static_cast<std::int32_t>(std::lround(kRadius * std::cos(a))),
                          static_cast<std::int32_t>(std::lround(kRadius * std::sin(a)))};
        };
        lARC arc{at(angle(random)), at(angle(random)), {0, 0}, kRadius, 0};
        // The mask depends on the two ends and starts as 0 above, so it is computed once they are
        // set.
        arc.ComputeQuadrantMask();
        // Half widths run from 300 to 1200, so some exceed the radius of 1000.
        const auto h = static_cast<std::int32_t>(kRadius * share(random));
        const std::unique_ptr<lPOLY> band = MakeArcTraceOutline(arc, h, i % 2 == 0);
        if (band == nullptr) {
            continue;
        }
        const bool expected = PolySelfIntersects(*band, 0);
        touching += expected ? 1 : 0;
        EXPECT_EQ(PolyTouchesItself(*band), expected) << i;
    }
    EXPECT_GT(touching, 100);
}

TEST(PolygonProbes, GroupTrees) {
    GroupListPtr head;
    for (const std::int32_t x : {0, 50, 100}) {
        LinkChainInFront(head, WordGroup({x, 0, x + 10, 0, x + 10, 10, x, 10}));
    }
    pkPOLY_D_QT tree;
    // Passed by get(), so head stays the owner of its own chain.
    GroupTreeFromListHead(tree, head.get());
    EXPECT_NE(tree.FindContaining(55, 5), nullptr);
    // Matches the middle square except for one corner raised by 2.
    const lPOLY probe = WordPoly({50, 0, 60, 0, 60, 10, 50, 12});
    const pkPOLY_PG p(const_cast<lPOLY*>(&probe));
    EXPECT_NE(FindCoincidingEntry(tree, p, 0), nullptr);
    GroupListPtr out;
    GroupTreeToList(tree, out);
    EXPECT_EQ(CountPolyGroups(out.get()), 3);
    FreeGroupTree(tree);
}

} // namespace

} // namespace kv
