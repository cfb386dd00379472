/*
 * Pins down how lists of D-code ranges are built, walked, written and parsed. A list keeps its
 * ranges in the order they were met, and its text is either those numbers or the word All, which
 * depends on what the table defines at that moment. Define sets up that table, Range builds a
 * range directly, and Pairs turns a list into plain pairs for comparison.
 */
#include "board/dcodes/dcode_ranges.hpp"
#include "board_fixture.hpp"

namespace kv {

namespace {

class DCodeRangesTest : public BoardTest {
protected:
    void Define(std::initializer_list<std::int32_t> numbers) {
        for (const std::int32_t n : numbers) {
            dcodes().GetOrAddDCode(n)->shape = MakeShape(kShapeRound, 10 * n, 0);
        }
    }

    static DC_RANGE Range(std::int32_t first, std::int32_t last) {
        DC_RANGE range;
        range.first = first;
        range.last = last;
        return range;
    }

    static std::vector<std::pair<std::int32_t, std::int32_t>> Pairs(const DCODES_LIST& list) {
        std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
        for (const DC_RANGE& range : list) {
            pairs.emplace_back(range.first, range.last);
        }
        return pairs;
    }
};

TEST_F(DCodeRangesTest, RunsMergeInTheOrderMet) {
    DCODES_LIST list;
    const std::int32_t numbers[] = {10, 11, 12, 15};
    AssignDCodesList(list, numbers);
    EXPECT_EQ(Pairs(list),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{10, 12}, {15, 15}}));
    EXPECT_EQ(DCodesListCount(list), 4);
    EXPECT_TRUE(DCodesListContains(list, 11));
    EXPECT_FALSE(DCodesListContains(list, 13));
    Define({10, 11, 12, 15, 20});
    EXPECT_EQ(FormatDCodesList(BoardDCodes(), list), "10-12, 15");
    // A number joins the last range when it is one above its end. 10 does not follow 12, so 12
    // stays alone and 10 and 11 form a second range; nothing is sorted.
    const std::int32_t unordered[] = {12, 10, 11};
    AssignDCodesList(list, unordered);
    EXPECT_EQ(Pairs(list),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{12, 12}, {10, 11}}));
    std::vector<std::int32_t> walked;
    EXPECT_TRUE(ForEachInDCodesList(list, [&walked](std::int32_t n) {
        walked.push_back(n);
        return true;
    }));
    EXPECT_EQ(walked, (std::vector<std::int32_t>{12, 10, 11}));
    EXPECT_FALSE(ForEachInDCodesList(list, [](std::int32_t n) { return n != 10; }));
}

TEST_F(DCodeRangesTest, AllIsWrittenOnlyForEveryDefinedDCode) {
    Define({10, 11, 12});
    DCODES_LIST list = {Range(10, 12)};
    EXPECT_EQ(FormatDCodesList(BoardDCodes(), list), "All");
    EXPECT_EQ(FormatDCodeRange(BoardDCodes(), Range(10, 12)), "All");
    list = {Range(10, 11)};
    EXPECT_EQ(FormatDCodesList(BoardDCodes(), list), "10-11");
    // All needs an exact match with the defined numbers: 10-13 covers them but also names D13,
    // which is undefined.
    list = {Range(10, 13)};
    EXPECT_EQ(FormatDCodesList(BoardDCodes(), list), "10-13");
    Define({14});
    EXPECT_EQ(FormatDCodeRange(BoardDCodes(), Range(10, 14)), "10-14");
    InitDCodesList(BoardDCodes(), list, 0);
    EXPECT_EQ(Pairs(list),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{10, 12}, {14, 14}}));
    EXPECT_EQ(FormatDCodesList(BoardDCodes(), list), "All");
    // These act as positions among the defined D-codes, not as numbers: of 10, 11, 12 and 14,
    // positions 0, 2 and 3 are 10, 12 and 14.
    const std::int32_t positions[] = {0, 2, 3};
    InitDCodesListFromNumbers(BoardDCodes(), list, positions);
    EXPECT_EQ(FormatDCodesList(BoardDCodes(), list), "10, 12, 14");
}

TEST_F(DCodeRangesTest, OneDefinedDCodeIsWrittenAsItsNumber) {
    Define({10});
    DCODES_LIST list;
    SetSingleDCode(list, 10);
    EXPECT_EQ(FormatDCodesList(BoardDCodes(), list), "10");
}

TEST_F(DCodeRangesTest, ParsingRangesAndAll) {
    DCODES_LIST list;
    DC_RANGE range;
    // The table starts with D10, which has to go for the empty case. There a list refuses All,
    // whereas a range accepts it and comes back reversed, holding nothing.
    dcodes().DeleteDCodeRecord(*dcodes().FindDCode(10));
    ASSERT_EQ(dcodes().Count(), 0);
    EXPECT_FALSE(ParseDCodesList(BoardDCodes(), list, "All"));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(ParseDCodeRange(BoardDCodes(), range, "All"));
    EXPECT_GT(range.first, range.last);

    Define({10, 11, 20});
    // A shortened All is accepted in either letter case. As one range it spans the lowest to the
    // highest number, 10 to 20, gaps included; the list below counts just the 3 that are defined.
    EXPECT_TRUE(ParseDCodeRange(BoardDCodes(), range, "al"));
    EXPECT_EQ(range.first, 10);
    EXPECT_EQ(range.last, 20);
    for (const char* all : {"a", "AL", "all", ""}) {
        EXPECT_TRUE(ParseDCodesList(BoardDCodes(), list, all)) << all;
        EXPECT_EQ(DCodesListCount(list), 3) << all;
    }
    // Blanks and empty items are skipped, and the numbers need not be defined.
    EXPECT_TRUE(ParseDCodesList(BoardDCodes(), list, " 10-12 , 15,,30"));
    EXPECT_EQ(Pairs(list),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{10, 12}, {15, 15}, {30, 30}}));

    SetLastErrorNumber(kErrNone);
    EXPECT_FALSE(ParseDCodeRange(BoardDCodes(), range, "3"));
    EXPECT_EQ(LastErrorNumber(), kErrInvalidDCodeNumber);
    EXPECT_FALSE(ParseDCodeRange(BoardDCodes(), range, "12-10"));
    EXPECT_FALSE(ParseDCodeRange(BoardDCodes(), range, "x"));
    // The whole item must be consumed; a valid number at its start is not enough.
    for (const char* trailing : {"12-a", "12-", "12x", "1 2", "10-12-14"}) {
        EXPECT_FALSE(ParseDCodeRange(BoardDCodes(), range, trailing)) << trailing;
    }
    // One bad item refuses the whole list. 3 and 100000 lie just outside the accepted numbers, 4
    // to 99999.
    EXPECT_FALSE(ParseDCodesList(BoardDCodes(), list, "10, 3"));
    EXPECT_FALSE(ParseDCodesList(BoardDCodes(), list, "10, 100000"));
}

TEST_F(DCodeRangesTest, MarkingNeedsADefinedDCode) {
    Define({10});
    EXPECT_TRUE(MarkDCodeInUse(BoardDCodes(), 10));
    EXPECT_NE(dcodes().FindDCode(10)->marks & kDCodeInUseMark, 0u);
    EXPECT_FALSE(MarkDCodeInUse(BoardDCodes(), 11));
    // IsValid looks at the order of the ends; D11 and D12 are undefined here.
    EXPECT_TRUE(Range(10, 12).IsValid());
    EXPECT_FALSE(Range(12, 10).IsValid());
}

} // namespace

} // namespace kv
