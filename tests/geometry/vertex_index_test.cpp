/*
 * Checks VERTEX_INDEX, a table of word positions into a polygon's flat vertex words, and
 * lPOLY::Reverse, which turns those words round. Tables are built from a polygon or filled by
 * DuplicatePositions or the range calls, then compared with positions counted by hand. A plain
 * point takes two words and an arc vertex seven, so a position cannot be computed from a vertex
 * number alone.
 */
#include "geometry/records/vertex_index.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// Copies the n entries and the end mark after them, so an empty table still gives one entry.
std::vector<std::int32_t> Table(const VERTEX_INDEX& table) {
    return {table.idx.begin(), table.idx.begin() + table.n + 1};
}

TEST(VertexIndex, TablesEndWithTheUsedWordCount) {
    const lPOLY triangle = WordPoly({0, 0, 10, 0, 5, 5});
    EXPECT_EQ(Table(VERTEX_INDEX(triangle)), (std::vector<std::int32_t>{0, 2, 4, 6}));
    // The arc vertex fills words 2 to 8, so the last point starts at 9 and the end mark is 11.
    const lPOLY withArc = WordPoly({0, 0, M, 5, 0, 5, 1, 10, 0, 5, 5});
    EXPECT_EQ(Table(VERTEX_INDEX(withArc)), (std::vector<std::int32_t>{0, 2, 9, 11}));
}

TEST(VertexIndex, DuplicatePositionsFindWhereTheOutlineTouchesItself) {
    // A figure eight through (10, 10) at indices 2 and 8.
    const lPOLY eight = WordPoly({0, 0, 10, 10, 20, 0, 20, 20, 10, 10, 0, 20});
    VERTEX_INDEX table;
    table.DuplicatePositions(eight);
    EXPECT_EQ(Table(table), (std::vector<std::int32_t>{2, 8, 12}));
    const lPOLY closingRepeat = WordPoly({0, 0, 10, 0, 10, 10, 0, 0});
    // The table is reused uncleared: the earlier entries 2 and 8 must be gone.
    table.DuplicatePositions(closingRepeat);
    EXPECT_EQ(table.n, 0) << "a closing repeat of the first point is no touch";
    EXPECT_EQ(Table(table), (std::vector<std::int32_t>{8}));
}

TEST(VertexIndex, RemoveConsecutiveDuplicatesAndFind) {
    // Points A, A, B, B, A.
    const lPOLY aabba = WordPoly({1, 1, 1, 1, 2, 2, 2, 2, 1, 1});
    VERTEX_INDEX table(aabba);
    // The first position of each run stays: 0 for A, 4 for B. The last A at 8 also stays, because
    // the comparison does not wrap round to the first point.
    table.RemoveConsecutiveDuplicates();
    EXPECT_EQ(Table(table), (std::vector<std::int32_t>{0, 4, 8, 10}));
    const lPOLY unsorted = WordPoly({5, 5, 1, 1, 3, 3});
    VERTEX_INDEX sorted(unsorted);
    sorted.Sort(CompareVertexPositions);
    EXPECT_EQ(sorted.idx[0], 2);
    // Find takes a word position and returns its slot in the table. Point (3, 3) at word 4 sorts
    // into slot 1; word 1 is a y coordinate, so no entry holds it.
    EXPECT_EQ(sorted.Find(4), 1);
    EXPECT_EQ(sorted.Find(1), -1);
}

TEST(VertexIndex, RangeListsWrapPastTheEnd) {
    const lPOLY source = WordPoly({0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0});
    VERTEX_INDEX ranges;
    ranges.InitRangeList(source, 4);
    // Calls alternate between a range's start and its end. From 8 to 2 runs past the last word, so
    // it is stored as 8 to 12 and 0 to 2, which gives 4 + 2 = 6 words, or three points.
    ranges.AppendRangeIndex(8);
    ranges.AppendRangeIndex(2);
    EXPECT_EQ(std::vector<std::int32_t>(ranges.idx.begin(), ranges.idx.begin() + ranges.used),
              (std::vector<std::int32_t>{8, 12, 0, 2}));
    const lPOLY joined(ranges);
    EXPECT_EQ(joined.used, 6);
    EXPECT_EQ(joined.count, 3);
    EXPECT_EQ(joined.PointOf(0), (lPOINT{4, 0}));
    EXPECT_EQ(joined.PointOf(4), (lPOINT{0, 0}));
    VERTEX_INDEX toEnd;
    toEnd.InitRangeList(source, 4);
    toEnd.AppendRangeIndex(8);
    // An end of 0 is stored as 12, the word count, so no empty second range from 0 to 0 follows.
    toEnd.AppendRangeIndex(0);
    EXPECT_EQ(toEnd.used, 2);
    EXPECT_EQ(toEnd.idx[1], 12);
}

TEST(PolyReverse, SquareTwiceAndHalfCircle) {
    lPOLY square = WordPoly({0, 0, 10, 0, 10, 10, 0, 10});
    const std::vector<std::int32_t> before(square.words, square.words + square.used);
    // Reverse flips PF_CW only when the direction is known, so it is set first.
    square.SetDirection(false);
    square.Reverse();
    EXPECT_EQ(square.PointOf(0), (lPOINT{0, 10}));
    EXPECT_EQ(square.flags & (PF_CW | PF_DIR_KNOWN), PF_CW | PF_DIR_KNOWN);
    square.Reverse();
    EXPECT_EQ(std::vector<std::int32_t>(square.words, square.words + square.used), before);
    EXPECT_EQ(square.flags & (PF_CW | PF_DIR_KNOWN), PF_DIR_KNOWN);

    lPOLY unknown = WordPoly({0, 0, 10, 0, 10, 10});
    unknown.Reverse();
    EXPECT_EQ(unknown.flags & PF_DIR_KNOWN, 0U) << "an unknown direction stays unknown";

    // Counter-clockwise from (10, 0) over (0, 10) to (-10, 0), straight back.
    lPOLY half = WordPoly({M, 0, 0, 10, 3, 10, 0, -10, 0});
    half.Reverse();
    EXPECT_EQ(std::vector<std::int32_t>(half.words, half.words + half.used),
              (std::vector<std::int32_t>{10, 0, M, 0, 0, 10, 1, -10, 0}));
    EXPECT_EQ(half.capacity, half.used);

    // An arc's words stand before the point its edge starts from. Reversing makes the edge's other
    // end the start, so the mark moves from (10, 10) to (20, 10) and code 1 becomes 3.
    lPOLY path = WordPoly({0, 0, M, 0, 10, 10, 1, 10, 10, 20, 10});
    path.flags |= PF_OPEN;
    path.Reverse();
    EXPECT_EQ(std::vector<std::int32_t>(path.words, path.words + path.used),
              (std::vector<std::int32_t>{M, 0, 10, 10, 3, 20, 10, 10, 10, 0, 0}));
}

} // namespace

} // namespace kv
