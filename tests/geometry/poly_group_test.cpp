/*
 * Exercises polygon groups, the lists that chain them and small list and range helpers. A group
 * owns a chain of polygons, the first being the outline and the rest its holes, while groups link
 * to one another through their own next pointer. Most lists sit in a GroupListPtr that frees them
 * at the end of the test, so the checks follow who owns what after a copy, a move or a removal.
 * Raw pointers from the helpers must therefore be handed to a group, a list or a handle.
 */
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_lists.hpp"
#include "poly_test_shapes.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kv {

namespace {

lPOLY* NewSquare(std::int32_t x0, std::int32_t y0, std::int32_t s) {
    return NewWordPoly({x0, y0, x0 + s, y0, x0 + s, y0 + s, x0, y0 + s});
}

GroupListPtr SquareGroup(std::int32_t x0, std::int32_t y0, std::int32_t s) {
    return GroupListPtr(NewPolyGroup(NewSquare(x0, y0, s)));
}

// Building a group from a polygon ignores what is chained behind it, so the 5-unit square does not
// come along as a hole.
TEST(PolyGroup, ConstructionCopiesOutlineOnlyAndHolesFollowIt) {
    const PolyChainPtr outline(NewSquare(0, 0, 100));
    outline->next = NewSquare(10, 10, 5);
    const lPOLYGROUP single(*outline);
    EXPECT_EQ(single.tag, -64);
    EXPECT_EQ(single.polys->next, nullptr);

    lPOLYGROUP empty;
    // With no outline yet, the first polygon added becomes the outline. Later ones go directly
    // behind it, so the square at 5 ends up ahead of the one at 1.
    empty.AddHole(NewSquare(0, 0, 10));
    ASSERT_NE(empty.polys, nullptr);
    EXPECT_EQ(empty.polys->next, nullptr);
    empty.AddHole(NewSquare(1, 1, 2));
    empty.AddHole(NewSquare(5, 5, 2));
    EXPECT_EQ(empty.polys->next->box.minx, 5);

    lPOLYGROUP copy(empty);
    EXPECT_TRUE(copy == empty);
    // Turning the first hole's leading word from 5 into 6 must affect the copy alone; if both
    // groups shared words they would still compare equal.
    copy.polys->next->words[0] = 6;
    EXPECT_FALSE(copy == empty);
    // 12 for the group plus 44 + 32 for each of three four-corner polygons makes 240.
    EXPECT_EQ(PolyGroupMemorySize(&empty), 12 + 3 * (44 + 4 * 8));
    EXPECT_EQ(PolyGroupMemorySize(nullptr), 12);

    // The popped hole is cut from the chain and belongs to the caller. One more hole remains for
    // FreeHoles, after which popping yields null and leaves the outline in place.
    const PolyChainPtr hole(copy.PopHole());
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->next, nullptr);
    copy.FreeHoles();
    EXPECT_EQ(copy.polys->next, nullptr);
    EXPECT_EQ(copy.PopHole(), nullptr);
}

TEST(PolyGroup, DegeneracyAndPruning) {
    EXPECT_TRUE(IsPolyGroupDegenerate(nullptr));
    EXPECT_TRUE(lPOLYGROUP::IsDegenerate(nullptr));

    lPOLYGROUP withFlatHole;
    withFlatHole.AddHole(NewSquare(0, 0, 100));
    withFlatHole.AddHole(NewWordPoly({1, 1, 5, 5}));
    withFlatHole.AddHole(NewSquare(10, 10, 5));
    PrunePolyGroup(withFlatHole);
    ASSERT_NE(withFlatHole.polys, nullptr);
    ASSERT_NE(withFlatHole.polys->next, nullptr);
    EXPECT_EQ(withFlatHole.polys->next->next, nullptr);

    // A flat outline takes its sound hole with it, since a hole cannot stand without an outline.
    const GroupListPtr flat = WordGroup({0, 0, 10, 0});
    flat->AddHole(NewSquare(1, 1, 1));
    PrunePolyGroup(*flat);
    EXPECT_EQ(flat->polys, nullptr);
    EXPECT_TRUE(IsPolyGroupDegenerate(flat.get()));
}

TEST(PolyGroupList, CopyCountBoxAndRemoval) {
    GroupListPtr list =
        ListOf(SquareGroup(100, 100, 10), WordGroup({0, 0, 5, 5}), SquareGroup(0, 0, 10));
    list->AddHole(NewSquare(102, 102, 2));

    EXPECT_EQ(CountPolyGroups(list.get()), 3);
    EXPECT_EQ(CountPolygonsInList(list.get()), 4);
    EXPECT_EQ(PolyGroupListBBox(list.get()), (lRECT{0, 0, 110, 110}));
    EXPECT_EQ(PolyGroupListExtent(list.get()).count, 3);

    GroupListPtr copy = CopyPolyGroupList(list.get());
    RemoveDegenerateGroups(copy);
    EXPECT_EQ(CountPolyGroups(copy.get()), 2);
    EXPECT_EQ(copy->polys->box.minx, 100);

    // The shifted box has its centre at (60, 50), so centring moves it to -55..55 both ways.
    TranslatePolyGroupList(copy.get(), {5, -5});
    EXPECT_EQ(PolyGroupListBBox(copy.get()), (lRECT{5, -5, 115, 105}));
    CentrePolyGroupListOnOrigin(copy.get());
    EXPECT_EQ(PolyGroupListBBox(copy.get()), (lRECT{-55, -55, 55, 55}));

    // The trailing 0 is passed on as the predicate's second argument. The squares now start at x =
    // 45 and x = -55, so the first is removed.
    RemovePolyGroupsIfWith(
        copy, [](const lPOLYGROUP* g, std::intptr_t minx) { return g->polys->box.minx > minx; }, 0);
    EXPECT_EQ(CountPolyGroups(copy.get()), 1);

    ReplacePolyGroupList(list, copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(CountPolyGroups(list.get()), 1);
    // The handles' deleter: it empties the head it is given.
    lPOLYGROUP* head = list.release();
    FreePolyGroupList(head);
    EXPECT_EQ(head, nullptr);
    FreePolyGroupList(head); // a null head is an empty list
    EXPECT_TRUE(IsPolyGroupListEmpty(nullptr));
    EXPECT_TRUE(AllPolyGroupsSatisfy(nullptr, IsPolyGroupDegenerate));
}

TEST(PolyGroupList, EmptyPredicateThrows) {
    GroupListPtr list = SquareGroup(0, 0, 10);
    // The list must hold a group, or the empty function would not be called and nothing would
    // throw.
    EXPECT_THROW(RemovePolyGroupsIf(list, std::function<bool(const lPOLYGROUP*)>{}),
                 std::bad_function_call);
}

TEST(PolyGroupList, PointerListsAndLoosePolygons) {
    CListE<lPOLY*> loose;
    lPOLY* p1 = NewSquare(1, 0, 1);
    lPOLY* p2 = NewSquare(2, 0, 1);
    lPOLY* p3 = NewSquare(3, 0, 1);
    p1->next = p2; // a stale link is cut
    loose.AddTail(p1);
    loose.AddTail(p2);
    loose.AddTail(p3);
    GroupListPtr list = SquareGroup(9, 9, 1);
    // Each polygon is put in front as a group of its own, so the order is reversed. Had p1 kept
    // its link, p2 would be both a hole of p1 and the outline of another group.
    AssignPolyGroupListFromPolyList(list, loose);
    EXPECT_EQ(loose.count, 0);
    ASSERT_EQ(CountPolyGroups(list.get()), 3);
    EXPECT_EQ(list->polys, p3);
    EXPECT_EQ(list->next->next->polys, p1);
    EXPECT_EQ(p1->next, nullptr);

    CListE<lPOLYGROUP*> owned;
    MovePolyGroupsToPointerList(owned, list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(CountPolysInPointerList(owned), 3);
    FreePolyGroupPointerList(owned);
    EXPECT_EQ(owned.count, 0);

    lPOLYGROUP* records = SquareGroup(0, 0, 1).release();
    // The polygon is taken into its own handle before the records go; freeing it with them would
    // free it twice.
    const PolyChainPtr kept(records->polys);
    FreeGroupRecords(records);
}

TEST(PolyGroupList, SortPointListRelinksNodes) {
    CListE<lPOINT> points;
    points.AddTail({3, 1});
    points.AddTail({1, 5});
    points.AddTail({1, 2});
    auto* firstNode = points.head;
    // Order is by x, then y. The node that held (3, 1) becomes the tail, and the backward links
    // must be mended too.
    SortPointList(points);
    EXPECT_EQ(points.head->item, (lPOINT{1, 2}));
    EXPECT_EQ(points.head->next->item, (lPOINT{1, 5}));
    EXPECT_EQ(points.tail, firstNode);
    EXPECT_EQ(points.tail->prev->item, (lPOINT{1, 5}));
    EXPECT_EQ(points.tail->next, nullptr);
}

TEST(Range, IncludeIntersectAndText) {
    struct Case {
        lRANGE a;
        lRANGE b;
        lRANGE expected;
    };
    // Both ends belong to a range: 0..10 and 10..20 share the value 10, while 0..10 and 11..20
    // leave the empty range.
    for (const Case& c : {Case{{0, 10}, {10, 20}, {10, 10}}, Case{{0, 10}, {11, 20}, {}},
                          Case{{0, 10}, {-5, 5}, {0, 5}}}) {
        lRANGE r = c.a;
        r.Intersect(c.b);
        EXPECT_EQ(r, c.expected);
    }
    EXPECT_EQ(lRANGE("5, 7"), (lRANGE{5, 7}));
    EXPECT_TRUE(lRANGE("x").IsEmpty());
    EXPECT_EQ(lRANGE("4").lo, 4);
    lRANGE r;
    EXPECT_EQ(r.Include(3), 3);
    r.Include(-2);
    EXPECT_EQ(r, (lRANGE{-2, 3}));
}

} // namespace

} // namespace kv
