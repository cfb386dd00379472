/*
 * Pins down how integer ranges and sets are read from text, written back as runs and combined.
 * Text goes through CommaList into ParseIntegerSet, or straight into ParseIntRange. Parse cases
 * start from sentinel values, which shows what a call leaves behind.
 */
#include "foundation/numbers/int_ranges.hpp"

#include <climits>
#include <gtest/gtest.h>
#include <set>

namespace kv {

namespace {

MACRO_ARGS CommaList(const char* text) {
    MACRO_ARGS list(",");
    list.text = text;
    return list;
}

} // namespace

TEST(IntRanges, ParseAndFormatOneRange) {
    const struct {
        const char* text;
        bool ok;
        std::int32_t first, last;
    } cases[] = {
        {"3", true, 3, 3},    {" 2 - 4 ", true, 2, 4}, {"-3--1", true, -3, -1},
        {"5-2", true, 5, 2},  {"7-", true, 7, 7},      {"+4", true, 4, 4},
        {"x", false, 11, 12}, {"", false, 11, 12},     {"99999999999", false, 11, 12},
    };
    for (const auto& c : cases) {
        // A failed parse must leave 11 and 12 in place. Reversed "5-2" is accepted here, though
        // ParseIntegerSet refuses it.
        IntRange range{11, 12};
        EXPECT_EQ(ParseIntRange(range, c.text), c.ok) << c.text;
        EXPECT_EQ(range.first, c.first) << c.text;
        EXPECT_EQ(range.last, c.last) << c.text;
    }
    EXPECT_EQ(FormatIntRange({1, 3}), "1-3");
    EXPECT_EQ(FormatIntRange({5, 5}), "5");
    EXPECT_EQ(FormatIntRange({5, 2}), "5");
}

TEST(IntRanges, ParseIntegerSet) {
    const struct {
        const char* text;
        bool ok;
        std::set<std::int32_t> members;
    } cases[] = {
        {"1-3, 7", true, {1, 2, 3, 7}},
        {"5-2", false, {}},
        {"1, x", false, {1}},
        {" 2 - 4 ", true, {2, 3, 4}},
        {"", true, {}},
        {"1-2000000000", false, {}},
        {"2147483646-2147483647", true, {2147483646, 2147483647}},
    };
    for (const auto& c : cases) {
        // The 99 must go, as parsing replaces the old contents. Members read before a bad field
        // stay: "1, x" fails but leaves 1.
        std::set<std::int32_t> set = {99};
        EXPECT_EQ(ParseIntegerSet(set, CommaList(c.text)), c.ok) << c.text;
        EXPECT_EQ(set, c.members) << c.text;
    }
}

TEST(IntRanges, TheMemberLimitCountsEveryRange) {
    std::set<std::int32_t> set;
    EXPECT_TRUE(ParseIntegerSet(set, CommaList("1-100000")));
    // 99999 members plus 2 exceed the limit of 100000, and the second range is refused whole, not
    // cut short.
    EXPECT_FALSE(ParseIntegerSet(set, CommaList("1-99999, 200000-200001")));
    EXPECT_EQ(set.size(), 99999U);
}

TEST(IntRanges, RepeatedRangesCostNoMoreThanTheirText) {
    std::string text;
    // 400 copies name 20 million numbers but 50000 distinct ones; the limit applies to distinct
    // members.
    for (int i = 0; i < 400; ++i) {
        text += "1-50000,";
    }
    std::set<std::int32_t> set;
    EXPECT_TRUE(ParseIntegerSet(set, CommaList(text.c_str())));
    EXPECT_EQ(set.size(), 50000U);
    EXPECT_TRUE(ParseIntegerSet(set, CommaList("5-9, 1-3, 4, 2-6, 8")));
    EXPECT_EQ(set, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The overlapping first two ranges give 90000 members; the third would add 10001, so none of
    // it goes in.
    EXPECT_FALSE(ParseIntegerSet(set, CommaList("1-60000, 30000-90000, 90001-100001")));
    EXPECT_EQ(set.size(), 90000U);
}

TEST(IntRanges, FormatIntegerRuns) {
    EXPECT_EQ(FormatIntegerRuns({1, 2, 3, 5, 7, 8}), "1-3, 5, 7-8");
    EXPECT_EQ(FormatIntegerRuns({3, 2, 1}), "3, 2, 1");
    EXPECT_EQ(FormatIntegerRuns({}), "");
    // INT_MAX has no 32-bit successor, so the test for a run must not wrap round and join it to
    // INT_MIN.
    EXPECT_EQ(FormatIntegerRuns({INT_MAX, INT_MIN}), "2147483647, -2147483648");
}

TEST(IntRanges, RangeOperations) {
    const auto positive = [](std::int32_t v) { return v > 0; };
    EXPECT_TRUE(RangeAllValid({1, 5}, positive));
    EXPECT_FALSE(RangeAllValid({0, 5}, positive));
    EXPECT_FALSE(RangeAllValid({5, 1}, positive));
    EXPECT_FALSE(RangeAllValid({}, positive));

    IntRange range;
    RangeInclude(range, 4);
    EXPECT_EQ(FormatIntRange(range), "4");
    RangeInclude(range, -2);
    EXPECT_EQ(FormatIntRange(range), "-2-4");

    EXPECT_EQ(FormatIntRange(RangeIntersection({1, 5}, {3, 9})), "3-5");
    EXPECT_TRUE(RangeIntersection({1, 2}, {3, 9}).IsEmpty());
    // Disjoint ranges give an empty range whose first is INT_MAX, not the crossed bounds 3 and 2.
    EXPECT_EQ(RangeIntersection({1, 2}, {3, 9}).first, 0x7FFFFFFF);

    // Empty text and a prefix in either case count as the keyword, but a leading blank spoils it.
    for (const char* text : {"", "a", "AL", "all"}) {
        EXPECT_TRUE(IsAllKeyword(text)) << text;
    }
    for (const char* text : {"alle", "x", " all"}) {
        EXPECT_FALSE(IsAllKeyword(text)) << text;
    }
}

TEST(IntRanges, SortedIntegerSets) {
    SET_OF_INTS set;
    EXPECT_EQ(IntSetIndexOf(set, 3), -1);
    EXPECT_EQ(IntSetLowerBound(set, 3), set.end());
    for (const std::int32_t v : {5, 1, 3, 5, 2, 7, 8}) {
        IntSetAdd(set, v);
    }
    EXPECT_EQ(set, (SET_OF_INTS{1, 2, 3, 5, 7, 8}));
    EXPECT_EQ(FormatIntegerRuns(set), "1-3, 5, 7-8");
    EXPECT_EQ(*IntSetLowerBound(set, 4), 5);
    EXPECT_TRUE(IntSetContains(set, 7));
    EXPECT_FALSE(IntSetContains(set, 6));
    EXPECT_EQ(IntSetIndexOf(set, 5), 3);
    EXPECT_EQ(IntSetIndexOf(set, 4), -1);
    // The return value is the size left: 6 when 4 is absent, 5 once 1 is gone.
    EXPECT_EQ(IntSetRemove(set, 4), 6U);
    EXPECT_EQ(IntSetRemove(set, 1), 5U);
    IntSetAddAll(set, {0, 3, 4, 9});
    EXPECT_EQ(set, (SET_OF_INTS{0, 2, 3, 4, 5, 7, 8, 9}));
}

} // namespace kv
