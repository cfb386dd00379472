/*
 * Pins how the quadtree picks its depth, numbers its quadrants, places boxes and walks them again.
 * The placement tests call Reset with a frame and an expected count, then InsertBoxed, and read
 * the nodes directly to see where an item came to rest. The large query test compares the visitor
 * with a recursive walk of the buckets for order and a scan of the raw boxes for content. QTMAIN
 * narrows its own frame when it descends, and GlobalQT works on the globals QT_FRAME and
 * QT_SEARCH_BOX, so the order of calls matters there.
 */
#include "geometry/search/quadtree.hpp"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace kv {

namespace {

TEST(Quadtree, DepthForCount) {
    // The counts 2, 8, 32 and 8192 are 2 * 4^(depth - 1) for depths 1, 2, 3 and 7. Larger counts
    // stay at 7, and a count of 0 gets 7 too, not the depth of a tiny tree.
    const std::pair<int, int> cases[] = {{0, 7}, {1, 0},  {2, 1},    {3, 1},
                                         {8, 2}, {32, 3}, {8192, 7}, {1000000, 7}};
    for (const auto& [n, depth] : cases) {
        EXPECT_EQ(QTMAIN::DepthForCount(n), depth) << n;
    }
}

// Over a frame of one unit per cell: the first 4^6 keys fill the 64 by 64
// corner, each cell next to the one before; a few keys are pinned, so the
// curve keeps its orientation (which orders the built trees' items).
TEST(Quadtree, HilbertKeysWalkTheGridCellByCell) {
    const lRECT frame{0, 0, 65535, 65535};
    constexpr std::int32_t kSide = 64;
    std::vector<lPOINT> cellOfKey(kSide * kSide, kNoPoint);
    for (std::int32_t x = 0; x < kSide; ++x) {
        for (std::int32_t y = 0; y < kSide; ++y) {
            const std::uint32_t key = HilbertKey({x, y}, frame);
            // These must be ASSERTs: a key past the end would index outside the vector. With 4096
            // cells, keys below 4096 and no key used twice, each slot is filled, so the neighbour
            // check below never reads kNoPoint.
            ASSERT_LT(key, cellOfKey.size()) << x << ' ' << y;
            ASSERT_EQ(cellOfKey[key], kNoPoint) << x << ' ' << y;
            cellOfKey[key] = {x, y};
        }
    }
    for (std::size_t k = 1; k < cellOfKey.size(); ++k) {
        EXPECT_EQ(std::abs(cellOfKey[k].x - cellOfKey[k - 1].x) +
                      std::abs(cellOfKey[k].y - cellOfKey[k - 1].y),
                  1)
            << k;
    }
    // The corners split the key range in thirds: (0, 65535) has a third of 4294967295, (65535,
    // 65535) two thirds, and (65535, 0) the last key.
    const std::pair<lPOINT, std::uint32_t> pinned[] = {
        {{1, 0}, 1U},
        {{0, 1}, 3U},
        {{65535, 0}, 4294967295U},
        {{0, 65535}, 1431655765U},
        {{65535, 65535}, 2863311530U},
        {{12345, 54321}, 1555040834U},
        {{40000, 1000}, 3958727914U},
        {{32768, 32767}, 3579139413U},
    };
    for (const auto& [p, key] : pinned) {
        EXPECT_EQ(HilbertKey(p, frame), key) << p.x << ' ' << p.y;
    }
}

TEST(Quadtree, QuadrantsAboutTheCentre) {
    QTMAIN qt;
    qt.SetFrame({0, 0, 100, 100});
    // Bit q stands for quadrant q, counted clockwise from the upper right. A point on just one
    // centre line, such as (50, 70), already gives 31: all four bits plus 16.
    EXPECT_EQ(qt.QuadrantMaskOfPoint(50, 50), 31);
    EXPECT_EQ(qt.QuadrantMaskOfPoint(50, 70), 31);
    EXPECT_EQ(qt.QuadrantMaskOfPoint(70, 70), 1);
    EXPECT_EQ(qt.QuadrantMaskOfPoint(70, 10), 2);
    EXPECT_EQ(qt.QuadrantMaskOfPoint(10, 10), 4);
    EXPECT_EQ(qt.QuadrantMaskOfPoint(10, 70), 8);
    EXPECT_EQ(qt.QuadrantOfRect({60, 60, 90, 90}), 0);
    EXPECT_EQ(qt.QuadrantOfRect({40, 60, 90, 90}), -1);
    EXPECT_EQ(qt.QuadrantFrame(1), (lRECT{50, 0, 100, 50}));
    // Descending replaces the frame and centre of qt itself, so the checks against the full 0 to
    // 100 frame have to come before this call.
    EXPECT_EQ(qt.DescendToPoint({10, 70}), 3);
    EXPECT_EQ(qt.frame, (lRECT{0, 50, 50, 100}));
    EXPECT_EQ(qt.centre, (lPOINT{25, 75}));
    EXPECT_EQ(QuadrantOfRectInRect({0, 0, 10, 10}, {0, 0, 100, 100}), 2);
    EXPECT_EQ(QuadrantOfBox({0, 0, 100, 100}, 3), (lRECT{0, 50, 50, 100}));
}

int Level(const QT1P<int>& tree, int value) {
    // A std::function, because the lambda has to call itself by name. It searches depth first,
    // counts the root as level 0 and gives -1 when the value is nowhere below the node.
    const std::function<int(const QT1P_NODE<int>*, int)> find = [&](const QT1P_NODE<int>* node,
                                                                    int level) {
        if (node == nullptr) {
            return -1;
        }
        if (node->bucket) {
            for (const auto& item : node->bucket->items) {
                if (item.item == value) {
                    return level;
                }
            }
        }
        for (int q = 0; q < 4; ++q) {
            if (const int l = find(node->Child(q), level + 1); l >= 0) {
                return l;
            }
        }
        return -1;
    };
    return find(tree.root.get(), 0);
}

TEST(Quadtree, ItemsStopWhereTheirBoxStraddlesAFrameCentre) {
    QT1P<int> tree;
    // The centres met are 512, then 768, 896, 960, 992, 1008 and 1000 on the way to item 3, which
    // stops at level 6 because its box touches 1000. Item 2 goes to the quarter 512 to 1024, then
    // to 512 to 768, whose centre 640 cuts its box, so it rests at level 2.
    tree.Reset({0, 0, 1024, 1024}, 100000);
    tree.InsertBoxed(1, {500, 500, 600, 600});
    tree.InsertBoxed(2, {600, 600, 700, 700});
    tree.InsertBoxed(3, {1000, 1000, 1001, 1001});
    EXPECT_EQ(Level(tree, 1), 0);
    EXPECT_EQ(Level(tree, 2), 2);
    EXPECT_EQ(Level(tree, 3), 6);
    EXPECT_EQ(tree.root->bucket->box, (lRECT{500, 500, 600, 600}));
    // Only the path to an item gets children; nothing at a node without items.
    EXPECT_EQ(tree.root->Child(1), nullptr);
    const QT1P_NODE<int>* quarter = tree.root->Child(0);
    ASSERT_NE(quarter, nullptr);
    const QT1P_NODE<int>* sixteenth = quarter->Child(0);
    ASSERT_NE(sixteenth, nullptr);
    // Item 3 only passes through this node on its way down, so the node exists without a bucket.
    EXPECT_EQ(sixteenth->bucket, nullptr);

    QT1P<int> point;
    // The frame is a single point, so its centre touches both boxes and they stay at the root
    // instead of descending.
    point.Reset({5, 5, 5, 5}, 100);
    point.InsertBoxed(1, {5, 5, 5, 5});
    point.InsertBoxed(2, {5, 5, 5, 5});
    EXPECT_EQ(Level(point, 1), 0);
    EXPECT_EQ(Level(point, 2), 0);
}

// The items a box query must see, in its order: the children 3 to 0 before
// the node's own items, each bucket in list order.
void ItemsInBoxByList(const QT1P_NODE<int>* node, const lRECT& box, std::vector<int>& out) {
    if (node == nullptr) {
        return;
    }
    for (int q = 3; q >= 0; --q) {
        ItemsInBoxByList(node->Child(q), box, out);
    }
    if (node->bucket) {
        for (const auto& item : node->bucket->items) {
            if (!item.box.IsDisjoint(box)) {
                out.push_back(item.item);
            }
        }
    }
}

TEST(Quadtree, BoxQueryMatchesAScanInListOrder) {
    // Small boxes, long ones that stay in the upper buckets, and a pile at one
    // point that fills one deep bucket; then a third of them removed.
    std::mt19937 random(7);
    const auto coordinate = [&](int range) {
        return std::uniform_int_distribution<int>(-range, range)(random);
    };
    std::vector<lRECT> boxes;
    for (int i = 0; i < 3000; ++i) {
        const int x = coordinate(100000);
        const int y = coordinate(100000);
        const int size = i % 10 == 0 ? 60000 : 800;
        // The random part is at least -size, so adding size keeps each extent between 0 and 2 *
        // size and the maximum never falls below the minimum.
        boxes.push_back({x, y, x + coordinate(size) + size, y + coordinate(size) + size});
    }
    for (int i = 0; i < 300; ++i) {
        boxes.push_back({5000, 5000, 5000 + i % 3, 5000});
    }
    QT1P<int> tree;
    lRECT all = kEmptyRect;
    for (const lRECT& b : boxes) {
        all.Include(b);
    }
    // The frame has to be known before the first insert, hence the separate pass that gathers the
    // bounds of all boxes.
    tree.Reset(all, static_cast<std::int64_t>(boxes.size()));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        tree.InsertBoxed(static_cast<int>(i), boxes[i]);
    }
    std::vector<bool> live(boxes.size(), true);
    // Returning true removes the item, so live is cleared at the same moment. Multiples of three
    // that are never offered to pick stay live, and the later scan still expects them.
    auto pick = [&](int item) {
        if (item % 3 != 0) {
            return false;
        }
        live[static_cast<std::size_t>(item)] = false;
        return true;
    };
    BBNODE<int>* current = nullptr;
    PickAndRemoveItems(tree.root.get(), {-50000, -50000, 50000, 50000}, pick, current);

    // The first query covers the whole coordinate range and so must return all remaining items;
    // the second hits only the shared point of the pile.
    std::vector<lRECT> queries = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {5000, 5000, 5000, 5000}};
    for (int i = 0; i < 400; ++i) {
        const int x = coordinate(110000);
        const int y = coordinate(110000);
        const int size = i % 4 == 0 ? 40000 : 3000;
        queries.push_back({x, y, x + coordinate(size) + size, y + coordinate(size) + size});
    }
    for (const lRECT& q : queries) {
        std::vector<int> expected;
        ItemsInBoxByList(tree.root.get(), q, expected);
        std::vector<int> scanned;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (live[i] && !boxes[i].IsDisjoint(q)) {
                scanned.push_back(static_cast<int>(i));
            }
        }
        std::vector<int> sorted = expected;
        // The tree walk yields items in bucket order and the scan in rising index, so only a
        // sorted copy can be compared. The unsorted list is kept for the order check below.
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, scanned) << q.minx << " " << q.miny;

        std::vector<int> seen;
        // The visitor's return value means "stop": with false throughout, the whole query runs and
        // the result is false.
        EXPECT_FALSE(VisitItemsInBox(tree.root.get(), q, [&](BBNODE<int>& item) {
            seen.push_back(item.item);
            return false;
        }));
        ASSERT_EQ(seen, expected) << q.minx << " " << q.miny;

        // Stopping halfway sees the same first half.
        if (expected.size() >= 2) {
            // At least two items are needed so that stop is 1 or more; with 0, the size test after
            // a push_back could never be true.
            const std::size_t stop = expected.size() / 2;
            std::vector<int> prefix;
            EXPECT_TRUE(VisitItemsInBox(tree.root.get(), q, [&](BBNODE<int>& item) {
                prefix.push_back(item.item);
                return prefix.size() == stop;
            }));
            EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), expected.begin()));
            EXPECT_EQ(prefix.size(), stop);
        }
    }
}

TEST(Quadtree, ForEachItemOrderAndEmptyTree) {
    QT1P<int> tree;
    int calls = 0;
    // Before any Reset the tree has nothing to visit, and the walk must simply make no calls.
    tree.ForEachItem([&](BBNODE<int>&, QT1P<int>&, std::intptr_t) { ++calls; }, 0);
    EXPECT_EQ(calls, 0);
    tree.Reset({0, 0, 100, 100}, 100);
    tree.InsertBoxed(1, {40, 40, 60, 60});
    tree.InsertBoxed(2, {40, 45, 60, 60});
    tree.InsertBoxed(3, {0, 0, 10, 10});
    tree.InsertBoxed(4, {90, 90, 95, 95});
    std::vector<int> order;
    tree.ForEachItem(
        [&](BBNODE<int>& item, QT1P<int>&, std::intptr_t) { order.push_back(item.item); }, 0);
    // Here a node's own items come before its children's, the reverse of the box query. Items 1
    // and 2 both cover the centre and sit at the root, newest first; then quadrant 2 with item 3
    // precedes quadrant 0 with item 4.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 4}));
}

TEST(Quadtree, AFailedBuildLeavesAnEmptyTree) {
    QT1P<int> tree;
    BuildOrClear(tree, lRECT{0, 0, 25, 5}, 3, [&] { tree.InsertBoxed(1, {0, 0, 5, 5}); });
    EXPECT_EQ(tree.treeBox, (lRECT{0, 0, 25, 5}));
    EXPECT_EQ(tree.depth, 1);
    // The tree still holds the item from the successful build, and the callback inserts another
    // before it throws. The exception must reach the caller, and neither item may survive: the
    // root is null afterwards.
    EXPECT_THROW(BuildOrClear(tree, lRECT{0, 0, 25, 5}, 3,
                              [&] {
                                  tree.InsertBoxed(1, {0, 0, 5, 5});
                                  throw std::bad_alloc();
                              }),
                 std::bad_alloc);
    EXPECT_EQ(tree.root, nullptr);
}

TEST(Quadtree, GlobalSearchMask) {
    // The frame and search box are globals that outlive each call, so the frame is set first and
    // each mask is computed from the box assigned just before it.
    GlobalQT::SetFrame({0, 0, 100, 100});
    QT_SEARCH_BOX = {60, 60, 70, 70};
    EXPECT_EQ(GlobalQT::SearchMask(), 1);
    QT_SEARCH_BOX = {50, 60, 70, 70};
    EXPECT_EQ(GlobalQT::SearchMask(), 31);
    QT_SEARCH_BOX = {10, 10, 70, 70};
    EXPECT_EQ(GlobalQT::SearchMask(), 31);
    QT_SEARCH_BOX = {60, 10, 70, 70};
    // The box crosses only the horizontal centre line, on the right side, so it reaches quadrants
    // 1 and 0; 16 is added because it is more than one.
    EXPECT_EQ(GlobalQT::SearchMask(), 2 | 16 | 1);
    // Mask 4 is the bit of quadrant 2, and the call also shrinks QT_FRAME to that quadrant.
    EXPECT_EQ(GlobalQT::DescendToMaskQuadrant(4), 2);
    EXPECT_EQ(QT_FRAME, (lRECT{0, 0, 50, 50}));
}

} // namespace

} // namespace kv
