/*
 * Pins down how a polygon record stores its vertices and how other code walks, edits and measures
 * them. Vertices lie in one array of words: a plain vertex takes two, an arc entry seven, and
 * every index is a word position rather than a vertex number. The array is owned or borrowed,
 * which decides what copying, moving and growing do with it. Walking turns these words into edges,
 * and the boundary queries answer in terms of those edges. The next pointer links records without
 * owning them, so several tests chain polygons that live on the stack.
 */
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/records/poly_record.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

TEST(PolyLifetime, IdsCopiesAndMoves) {
    const lPOLY first;
    const lPOLY second;
    // Ids come from a running counter shared by all polygons, so nothing may be constructed
    // between these two.
    EXPECT_EQ(second.id, first.id + 1);
    EXPECT_EQ(first.box, (lRECT{0, 0, 0, 0}));
    EXPECT_TRUE(lPOLY::IsDegenerate(&first));

    lPOLY chained = WordPoly({0, 0, 10, 0, 10, 10});
    lPOLY other;
    chained.next = &other;
    // A copy is a new polygon: fresh id, no link and an array of its own, yet equal, so comparison
    // looks at neither id nor link.
    const lPOLY copy(chained);
    EXPECT_NE(copy.id, chained.id);
    EXPECT_EQ(copy.next, nullptr);
    EXPECT_TRUE(copy == chained);
    EXPECT_NE(copy.words, chained.words);

    const std::int32_t id = chained.id;
    // A move carries id, link and array over, and the source must give up its array or both would
    // free it.
    const lPOLY moved(std::move(chained));
    EXPECT_EQ(moved.id, id);
    EXPECT_EQ(moved.next, &other);
    EXPECT_EQ(moved.count, 3);
    EXPECT_EQ(chained.words, nullptr);
    EXPECT_EQ(chained.used, 0) << "a moved-from polygon is left empty, not with dangling counts";

    lPOLY assigned = WordPoly({1, 1, 2, 2, 3, 1});
    const std::int32_t ownId = assigned.id;
    // Assignment replaces the contents but leaves the target's identity alone.
    assigned = copy;
    EXPECT_EQ(assigned.id, ownId);
    EXPECT_TRUE(assigned == copy);

    // Numbering restarts at 0, so ids are distinct only between resets.
    ResetPolySerialCounter();
    EXPECT_EQ(lPOLY().id, 0);
}

TEST(PolyLifetime, BorrowedWordsStayBorrowedAndAreNeverFreed) {
    std::vector<std::int32_t> words = {0, 0, 10, 0, 10, 10};
    {
        // The inner block ends the polygons' lives before the vector is compared, so a destructor
        // that freed or altered borrowed words would show up.
        lPOLY borrower;
        borrower.SetBorrowedWords(words);
        EXPECT_EQ(borrower.count, 3);
        EXPECT_EQ(borrower.box, (lRECT{0, 0, 10, 10}));
        const lPOLY copy(borrower);
        EXPECT_EQ(copy.flags & PF_BORROWED, 0U);
        // Moving, MoveAssign and TakeOver all pass the same borrowed pointer along, and the flag
        // has to travel with it.
        lPOLY moved(std::move(borrower));
        EXPECT_NE(moved.flags & PF_BORROWED, 0U);
        lPOLY assignedTo;
        assignedTo.MoveAssign(moved);
        EXPECT_EQ(assignedTo.words, words.data());
        lPOLY taker;
        taker.TakeOver(assignedTo);
        EXPECT_EQ(taker.words, words.data());
        // The six borrowed words are full, so adding two forces a new array, and from then on the
        // polygon owns its words.
        taker.InsertPoint(2, 5, -5);
        EXPECT_NE(taker.words, words.data()) << "growing copies into an owned array";
        EXPECT_EQ(taker.flags & PF_BORROWED, 0U);
    }
    EXPECT_EQ(words, (std::vector<std::int32_t>{0, 0, 10, 0, 10, 10}));
}

TEST(PolyStorage, InsertRemoveRotate) {
    lPOLY poly = WordPoly({0, 0, 10, 0, 10, 10, 0, 10});
    ASSERT_EQ(poly.capacity, 8);
    // Eight words are in use and eight allocated, so the insertion must grow the array. Index 2
    // makes the new point the second vertex, and the box stretches down to -5.
    poly.InsertPoint(2, 5, -5);
    EXPECT_EQ(poly.capacity, 12);
    EXPECT_EQ(poly.used, 10);
    EXPECT_EQ(poly.count, 5);
    EXPECT_EQ(poly.box, (lRECT{0, -5, 10, 10}));
    EXPECT_EQ(poly.PointOf(2), (lPOINT{5, -5}));
    poly.RemoveVertexAt(2);
    EXPECT_EQ(poly.used, 8);
    // The order becomes (10, 10), (0, 10), (0, 0), (10, 0), which puts (10, 0) at index 6. A point
    // that is not a vertex gives false.
    EXPECT_TRUE(poly.RotateStartToPoint(10, 10));
    EXPECT_EQ(poly.PointOf(0), (lPOINT{10, 10}));
    EXPECT_EQ(poly.PointOf(6), (lPOINT{10, 0}));
    EXPECT_FALSE(poly.RotateStartToPoint(3, 3));
    EXPECT_EQ(PolyChainMemorySize(&poly), 44 + 4 * 8);
}

TEST(PolyTests, Degeneracy) {
    const struct {
        std::vector<std::int32_t> words;
        std::uint32_t flags;
        bool degenerate;
    } cases[] = {
        {{0, 0, 10, 0}, 0, true},
        {{0, 0, 10, 0}, PF_OPEN, false},
        {{M, 5, 0, 5, 1, 0, 0, 10, 0}, 0, false},
        {{0, 0, 10, 0, 10, 10}, 0, false},
        {{0, 0}, PF_OPEN, true},
    };
    for (const auto& c : cases) {
        const lPOLY poly = WordPoly(c.words, c.flags);
        EXPECT_EQ(lPOLY::IsDegenerate(&poly), c.degenerate) << poly.used << " " << c.flags;
    }
    EXPECT_TRUE(lPOLY::IsDegenerate(nullptr));
}

TEST(PolyTests, RemovingRepeatedPlainVertices) {
    const struct {
        const char* name;
        std::vector<std::int32_t> words;
        std::uint32_t flags;
        std::int32_t count;
        bool changed;
        std::vector<std::int32_t> kept;
    } cases[] = {
        {"nothing repeated",
         {0, 0, 10, 0, 10, 10, 0, 10},
         0,
         4,
         false,
         {0, 0, 10, 0, 10, 10, 0, 10}},
        {"a vertex repeated", {0, 0, 10, 0, 10, 0, 10, 10}, 0, 4, true, {0, 0, 10, 0, 10, 10}},
        {"closed back to the first",
         {0, 0, 10, 0, 10, 10, 0, 0},
         0,
         4,
         true,
         {0, 0, 10, 0, 10, 10}},
        {"open back to the first",
         {0, 0, 10, 0, 10, 10, 0, 0},
         PF_OPEN,
         4,
         false,
         {0, 0, 10, 0, 10, 10, 0, 0}},
        {"miscounted", {0, 0, 10, 0, 10, 10}, 0, 5, true, {0, 0, 10, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        lPOLY poly = WordPoly(c.words, c.flags);
        // The count is set by hand so that the last case can be wrong on purpose: no word is
        // dropped there, yet correcting 5 to 3 counts as a change. An open path may end where it
        // began, so its last point stays.
        poly.count = c.count;
        EXPECT_EQ(poly.RemoveCollinear(0), c.changed) << c.name;
        EXPECT_EQ(WordsOf(poly), c.kept) << c.name;
        EXPECT_EQ(poly.count, static_cast<std::int32_t>(c.kept.size() / 2)) << c.name;
    }
}

TEST(PolyVertices, StepsAcrossArcEntries) {
    // An arc entry first, then two plain vertices: indices 0, 7, 9.
    const lPOLY poly = WordPoly({M, 0, 0, 10, 1, 0, 10, 10, 0, -10, 0});
    EXPECT_EQ(poly.count, 3);
    EXPECT_EQ(poly.NextVertex(0), 7);
    EXPECT_EQ(poly.NextVertex(9), 0);
    EXPECT_EQ(poly.PrevVertex(7), 0);
    EXPECT_EQ(poly.PrevVertex(0), 9);
    EXPECT_EQ(poly.LastVertex(), 9);
    EXPECT_EQ(poly.PointOf(0), (lPOINT{0, 10}));
    // Last an arc entry at (10, 0), counter-clockwise up to the first vertex (0, 10).
    const lPOLY lastArc = WordPoly({0, 10, 0, 0, M, 0, 0, 10, 3, 10, 0});
    // Stepping back cannot just subtract two: the last entry starts at 4, seven words before the
    // end of the array.
    EXPECT_EQ(lastArc.PrevVertex(0), 4);
    EXPECT_EQ(lastArc.PrevVertex(4), 2);

    const lPOLY_EDGE arc = poly.GetEdgeUnnormalized(0);
    EXPECT_EQ(arc.flags, EF_ARC);
    EXPECT_EQ(arc.EndPoints(), (END_PTS{{0, 10}, {10, 0}}));
    EXPECT_EQ(arc.start, (lPOINT{0, 10}));
    // Normalizing stores a counter-clockwise arc with its ends swapped, and the EF_CCW flag lets
    // StartPoint still return the end where travel begins.
    const lPOLY_EDGE ccw = lastArc.GetEdge(4);
    EXPECT_EQ(ccw.flags, EF_ARC | EF_CCW | EF_NORMALIZED);
    EXPECT_EQ(ccw.StartPoint(), (lPOINT{10, 0}));
    EXPECT_EQ(ccw.start, (lPOINT{0, 10})) << "stored as the clockwise twin";
    EXPECT_EQ(ccw.mask, 32);
    EXPECT_EQ(lPOLY::EdgeFromWords(poly.words, 0), poly.GetEdge(0));
    EXPECT_EQ(poly.GetEdge(7), (lPOLY_EDGE{{{10, 0}, {-10, 0}, ORIGIN, 0, 0}, EF_NORMALIZED}));
}

TEST(PolyVertices, IterationStopsBeforeTheClosingEdgeOfAnOpenPath) {
    lPOLY path = WordPoly({0, 0, 10, 0, 10, 10}, PF_OPEN);
    std::vector<std::int32_t> starts;
    path.ForEachEdge([&starts](const lPOLY_EDGE&, std::int32_t index) { starts.push_back(index); });
    // Of three vertices, the one at index 4 starts no edge while the path is open. Clearing the
    // flag brings the closing edge back.
    EXPECT_EQ(starts, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(path.LastEdge().EndPoints(), (END_PTS{{10, 0}, {10, 10}}));
    path.flags &= ~PF_OPEN;
    starts.clear();
    path.ForEachEdge([&starts](const lPOLY_EDGE&, std::int32_t index) { starts.push_back(index); });
    EXPECT_EQ(starts.size(), 3U);
    VERTEX_ITER iter{0, &path};
    int steps = 0;
    // Step succeeds once per vertex and then fails, so coming round to the start does not loop
    // forever.
    while (iter.Step()) {
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    path.Translate({5, -5});
    EXPECT_EQ(path.box, (lRECT{5, -5, 15, 5}));
    EXPECT_EQ(path.PointOf(4), (lPOINT{15, 5}));
}

TEST(PolyBoundary, NearestPointsDistancesAndSides) {
    const lPOLY square = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    EXPECT_EQ(square.DistanceToBoundary(50, 30), 30U);
    // The sign is relative to the direction of travel: -1 to the left, 1 to the right, 0 on the
    // line itself.
    EXPECT_EQ(square.SideOfBoundary(50, 30), -1) << "inside a counter-clockwise outline is left";
    EXPECT_EQ(square.SideOfBoundary(50, -30), 1);
    EXPECT_EQ(square.SideOfBoundary(50, 0), 0);
    const BOUNDARY_POINT nearest = square.NearestBoundaryPoint(90, 50);
    EXPECT_EQ(nearest.point, (lPOINT{100, 50}));
    EXPECT_EQ(nearest.index, 2);
    // The current transform is shared state, and the queries above must leave it as the identity.
    EXPECT_TRUE(IsCurrentTransformIdentity());
    // The open path lacks the edge from (0, 100) back to (0, 0).
    const lPOLY path = WordPoly({0, 0, 100, 0, 100, 100, 0, 100}, PF_OPEN);
    EXPECT_EQ(square.NearestBoundaryPoint(10, 50).point, (lPOINT{0, 50}));
    // Without the left edge, the bottom and top are both 50 away, and the earlier edge wins.
    EXPECT_EQ(path.NearestBoundaryPoint(10, 50).point, (lPOINT{10, 0})) << "first of two equal";
    EXPECT_EQ(path.DistanceToBoundary(10, 50), 50U);
    EXPECT_EQ(square.NearestAxisAlignedBoundaryPoint(0, 30, 80).point, (lPOINT{30, 100}));
    EXPECT_EQ(square.FindEdgeInReach(50, 50, 2), 2);
    // The last argument is the index where the search starts. The point is beyond the top edge's
    // span but level with both upright edges, so going forward from 4 finds 6, and going backward
    // finds 2 although it is 110 away. The open path has no edge 6 and gives -1.
    EXPECT_EQ(square.FindEdgeInReach(-10, 50, 4), 6);
    EXPECT_EQ(path.FindEdgeInReach(-10, 50, 4), -1);
    EXPECT_EQ(square.FindEdgeInReachBackward(-10, 50, 4), 2);
    // With no edges there is no distance, and the largest unsigned value stands for that.
    EXPECT_EQ(WordPoly({}).DistanceToBoundary(0, 0), 0xFFFFFFFFU);
}

TEST(PolyLists, ChainsAndPairs) {
    lPOLY a;
    lPOLY b;
    lPOLY c;
    lPOLY old;
    a.next = &b;
    b.next = &c;
    lPOLY* head = &old;
    // The whole chain goes in front, its last link is joined to the old head, and the number of
    // polygons added is returned.
    EXPECT_EQ(ListPushFrontChain(head, &a), 3);
    EXPECT_EQ(head, &a);
    EXPECT_EQ(c.next, &old);
    lPOLY tail;
    ListPushBack(head, &tail);
    EXPECT_EQ(old.next, &tail);
    // Read as unsigned, -1 is 4294967295, so it sorts after 1 and the pair comes back swapped.
    EXPECT_EQ(ComparePointsXUnsigned({-1, 0}, {1, 0}), 1);
    EXPECT_EQ(OrderedPointPair({-1, 0}, {1, 0}).first, (lPOINT{1, 0}));
}

} // namespace

} // namespace kv
