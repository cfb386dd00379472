/*
 * Classifies how two polygons, or two groups of an outline with holes, lie to each other: apart,
 * touching, crossing, nested or the same. Single polygons are wrapped in pkPOLY_PG and groups in
 * GROUP_EDGE_TREES before being compared. Contact verdicts rest on local rules at the points where
 * edges meet, and containment on boundary length. PolyPairWalk hands polygon pairs to a functor
 * whose result can remove a hole, and an exception must leave the shared state as it was.
 */
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/search/point_location.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(PairClassification, ContactVerdicts) {
    struct Case {
        lPOLY b;
        // Contact alone: 0 none, 1 a touch, 2 a stretch or T-contact, 3 a crossing. Nested and
        // apart are both 0 here and differ in relation, which is 0 for one and 2 for the other.
        int verdict;
        int relation;
    };
    const lPOLY a = SquarePoly(0, 0, 10);
    const Case cases[] = {
        {SquarePoly(10, 10, 10), 1, 3},                 // corner touch
        {SquarePoly(10, 5, 10), 2, 3},                  // shared stretch
        {WordPoly({10, 5, 20, 0, 20, 10}), 2, 3},       // T-contact
        {SquarePoly(5, 5, 10), 3, 5},                   // crossing
        {SquarePoly(30, 30, 5), 0, 2},                  // apart
        {SquarePoly(2, 2, 5), 0, 0},                    // nested, no contact
        {WordPoly({0, 0, 10, 0, 10, 10, 0, 10}), 1, 4}, // the same outline
    };
    pkPOLY_PG ra(const_cast<lPOLY*>(&a));
    for (const Case& c : cases) {
        pkPOLY_PG rb(const_cast<lPOLY*>(&c.b));
        EXPECT_EQ(ClassifyEdgeTreePair(&ra, &rb), c.verdict) << c.b.box.minx;
        // The arguments are swapped compared with the call above, so relation 0 says that b lies
        // inside a.
        EXPECT_EQ(PolyRelation(&rb, &ra), c.relation) << c.b.box.minx;
    }
}

TEST(PairClassification, CrossingRulesAtArcs) {
    // A chord of sagitta exactly 9 of a circle of radius 50 is a touch.
    const lPOLY arcPoly = WordPoly({ARC_MARK, 0, 0, 50, AF_ARC, 0, 50, 50, 0, 0, 0});
    const lpEDGE_PTR arc{&arcPoly, 0};
    const lPOLY line = WordPoly({-100, 41, 100, 41}, PF_OPEN);
    const lpEDGE_PTR seg{&line, 0};
    // Chord at y = 41 cuts the circle at x = +-28.46; sagitta 50 - 41 = 9.
    EXPECT_FALSE(EdgesCrossAt({{28, 41}, {-28, 41}}, arc, seg));
    const lPOLY deeper = WordPoly({-100, 40, 100, 40}, PF_OPEN);
    // At y = 40 the sagitta is 50 - 40 = 10, just over the limit of 9, and the chord ends at x =
    // +-sqrt(2500 - 1600) = +-30.
    EXPECT_TRUE(EdgesCrossAt({{30, 40}, {-30, 40}}, arc, {&deeper, 0}));

    // Two arcs meeting at P with their centres on x = 0: P 3.0 off that
    // line is a touch, 4 off a crossing.
    const lPOLY a1 = WordPoly({ARC_MARK, 0, 0, 10, AF_ARC, -10, 0, 10, 0});
    const lPOLY a2 = WordPoly({ARC_MARK, 0, 20, 10, AF_ARC, 10, 20, -10, 20});
    // The contact is passed in, so P can slide along y = 10 while the arcs stay put; their circles
    // meet at (0, 10). The second point is kNoPoint because there is one contact.
    EXPECT_FALSE(EdgesCrossAt({{3, 10}, kNoPoint}, {&a1, 0}, {&a2, 0}));
    EXPECT_TRUE(EdgesCrossAt({{4, 10}, kNoPoint}, {&a1, 0}, {&a2, 0}));
}

TEST(PairClassification, LooseContainmentByBoundaryLength) {
    const lPOLY a = SquarePoly(0, 0, 100);
    // Half in, half out by boundary length.
    const lPOLY b = WordPoly({50, 20, 150, 20, 150, 80, 50, 80});
    pkPOLY_PG ra(const_cast<lPOLY*>(&a));
    pkPOLY_PG rb(const_cast<lPOLY*>(&b));
    // Of b's perimeter of 320, the part inside a is 50 + 60 + 50 = 160. Exactly half is not
    // enough.
    EXPECT_FALSE(PolyContainsPoly(&ra, &rb, false));
    const lPOLY inner = WordPoly({0, 20, 50, 20, 50, 80, 0, 80});
    pkPOLY_PG ri(const_cast<lPOLY*>(&inner));
    EXPECT_TRUE(PolyContainsPoly(&ra, &ri, false));
    // The last argument selects the strict test. inner shares the side at x = 0 with a, which the
    // loose test accepts and the strict one rejects.
    EXPECT_FALSE(PolyContainsPoly(&ra, &ri, true));
    EXPECT_FALSE(PolyContainsPoly(&ra, &ra, false));
}

TEST(PairClassification, GroupPairs) {
    GROUP_EDGE_TREES annulus(Annulus());
    GROUP_EDGE_TREES inHole(lPOLYGROUP(SquarePoly(45, 45, 10)));
    GROUP_EDGE_TREES inside(lPOLYGROUP(SquarePoly(10, 10, 10)));
    GROUP_EDGE_TREES touching(lPOLYGROUP(SquarePoly(100, 0, 10)));
    GROUP_EDGE_TREES apart(lPOLYGROUP(SquarePoly(200, 0, 10)));
    // A polygon in the hole counts as apart, 0, although it lies within the outer outline. 1 means
    // the first group is inside the second, 2 the reverse, and 3 contact.
    EXPECT_EQ(ClassifyPolyGroupPair(&annulus, &inHole), 0);
    EXPECT_EQ(ClassifyPolyGroupPair(&inside, &annulus), 1);
    EXPECT_EQ(ClassifyPolyGroupPair(&annulus, &inside), 2);
    EXPECT_EQ(ClassifyPolyGroupPair(&annulus, &touching), 3);
    EXPECT_EQ(ClassifyPolyGroupPair(&annulus, &apart), 0);

    // The codes differ from those of ClassifyPolyGroupPair: here 1 says the second group lies in
    // the first, which was 2 above, and -1 says the two coincide within the tolerance.
    EXPECT_EQ(ClassifyPolyGroupPairDetailed(&annulus, &inside, 0), 1);
    EXPECT_EQ(ClassifyPolyGroupPairDetailed(&annulus, &inHole, 0), 0);
    GROUP_EDGE_TREES big(lPOLYGROUP(SquarePoly(0, 0, 100)));
    // Touches big along two sides; one corner pulled in by 6 each way, 8.5 off.
    GROUP_EDGE_TREES dent(lPOLYGROUP(WordPoly({0, 0, 100, 0, 100, 100, 6, 94})));
    for (const std::uint32_t t : {0U, 3U, 5U}) {
        EXPECT_EQ(ClassifyPolyGroupPairDetailed(&big, &dent, t), 1) << t;
    }
    // A tolerance of 9 exceeds the 8.5 by which the corner is off, so dent now passes as the same
    // outline as big.
    EXPECT_EQ(ClassifyPolyGroupPairDetailed(&big, &dent, 9), -1);
    GROUP_EDGE_TREES twin(lPOLYGROUP(WordPoly({0, 0, 100, 0, 100, 100, 0, 100})));
    EXPECT_EQ(ClassifyPolyGroupPairDetailed(&big, &twin, 0), -1);
    lPOINT out{};
    EXPECT_TRUE(PolyGroupsCoincide(&big, 0, &twin, out));
    EXPECT_FALSE(PolyGroupsCoincide(&dent, 0, &big, out));
    // On failure the out parameter holds the vertex that had no match, here the pulled-in corner.
    EXPECT_EQ(out, (lPOINT{6, 94}));
    EXPECT_TRUE(PolyGroupsCoincide(&big, 9, &dent, out));
    GROUP_EDGE_TREES nearTwin(lPOLYGROUP(WordPoly({0, 0, 100, 0, 100, 100, 0, 104})));
    EXPECT_TRUE(PolysCoincide(big.outline.get(), 5, nearTwin.outline.get()));
}

TEST(PairClassification, PairWalkRemovesACoveredHole) {
    GROUP_EDGE_TREES cover(lPOLYGROUP(SquarePoly(30, 30, 40)));
    GROUP_EDGE_TREES annulus(Annulus());
    const lPOLY* hole = annulus.group->polys->next;
    ASSERT_NE(hole, nullptr);
    EXPECT_FALSE(PolyPairWalk(&cover, &annulus, [&](pkPOLY_PG* a, pkPOLY_PG* b) {
        // The hole arrives as a although its group was passed second. Returning 2 has a removed,
        // and the walk then reports false.
        return a->poly == hole && b == cover.outline.get() ? 2 : 0;
    }));
    // The hole has to leave both the polygon list and the hole tree, or ContainsPoint would still
    // treat (50, 50) as outside. The hole pointer is not followed after the walk.
    EXPECT_EQ(annulus.group->polys->next, nullptr);
    EXPECT_EQ(annulus.holes->root, nullptr);
    EXPECT_FALSE(annulus.ContainsPoint(200, 200));
    EXPECT_TRUE(annulus.ContainsPoint(50, 50));
}

TEST(PairClassification, StateIsRestoredWhenAFunctorThrows) {
    GROUP_EDGE_TREES cover(lPOLYGROUP(SquarePoly(30, 30, 40)));
    GROUP_EDGE_TREES annulus(Annulus());
    const TRANSFORM_STATE before = TRANSFORM_STATE::Save();
    EXPECT_THROW(PolyPairWalk(&cover, &annulus,
                              [&](pkPOLY_PG*, pkPOLY_PG* b) -> int {
                                  if (b->poly != annulus.group->polys) {
                                      // The functor sets a flag itself before throwing, so the
                                      // check below covers flags changed during the walk as well
                                      // as the transform state saved before it.
                                      b->poly->flags |= PF_HOLE_UNTREE;
                                      throw std::runtime_error("functor");
                                  }
                                  return 0;
                              }),
                 std::runtime_error);
    for (const lPOLY* p = annulus.group->polys; p != nullptr; p = p->next) {
        EXPECT_EQ(p->flags & 0x03800000U, 0U);
    }
    EXPECT_EQ(TRANSFORM_STATE::Save().current, before.current);
    // A crossing found deep in a walk leaves the transform state as it was.
    const lPOLY wide = SquarePoly(0, 0, 1000);
    // This rectangle spans x = 990 to 1010 and so straddles wide's right side at x = 1000.
    const lPOLY crossing = WordPoly({990, 500, 1010, 500, 1010, 510, 990, 510});
    pkPOLY_PG ra(const_cast<lPOLY*>(&wide));
    pkPOLY_PG rb(const_cast<lPOLY*>(&crossing));
    EXPECT_EQ(ClassifyEdgeTreePair(&ra, &rb), 3);
    EXPECT_EQ(TRANSFORM_STATE::Save().current, before.current);
    EXPECT_DOUBLE_EQ(LocateTolerance(), 0.6);
}

TEST(PairClassification, EdgeAdjacency) {
    const lPOLY square = SquarePoly(0, 0, 10);
    const lPOLY other = SquarePoly(0, 0, 10);
    // Edges are related only within one polygon object: other has the same shape but is a
    // different object, so the result is 0.
    EXPECT_EQ(EdgeAdjacency({&square, 2}, {&other, 2}), 0);
    EXPECT_EQ(EdgeAdjacency({&square, 2}, {&square, 2}), 1);
    EXPECT_EQ(EdgeAdjacency({&square, 2}, {&square, 0}), 2);
    // Edge 6 ends where edge 0 starts, so the second follows the first across the closing point,
    // giving 3. In the check above edge 0 comes just before edge 2, giving 2. Opposite sides share
    // no corner and give 0.
    EXPECT_EQ(EdgeAdjacency({&square, 6}, {&square, 0}), 3);
    EXPECT_EQ(EdgeAdjacency({&square, 0}, {&square, 4}), 0);
}

} // namespace

} // namespace kv
