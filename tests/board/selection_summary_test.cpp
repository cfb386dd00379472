#include "board/element_adding.hpp"
#include "board/selection_summary.hpp"
#include "board_fixture.hpp"

namespace kv {

namespace {

class SelectionSummaryTest : public BoardTest {
protected:
    SelectionSummaryTest() {
        d10 = dcodes().GetOrAddDCodeIndex(10);
        OpenRegion({kSelectedBank, 1, 1}, kFlash, d10);
        AddFlashElement({0, 0});
        AddFlashElement({10, 0});
        OpenRegion({kSelectedBank, 2, 1}, kStraight, d10);
        AddStraightElement({{0, 0}, {10, 0}});
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
        AddFlashElement({50, 50});
    }

    std::uint32_t d10 = 0;
};

TEST_F(SelectionSummaryTest, PadsAndTracesAreCountedWithoutAQuestion) {
    KindCounts counts{};
    EXPECT_FALSE(CountSelectedByKind(counts).Any());
    EXPECT_EQ(counts, (KindCounts{2, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(ConfirmSelectionComposites(""));
    EXPECT_TRUE(platform.BoxTexts().empty());
    EXPECT_EQ(SumSixCounts(counts), 3U);
    EXPECT_EQ(SumCountsByKindMask(counts, 0x02), 1U);
    AddElementCounts(counts, counts);
    EXPECT_EQ(counts, (KindCounts{4, 2, 0, 0, 0, 0}));
}

TEST_F(SelectionSummaryTest, BlockContentsCountOncePerCopyAndAskTheWarning) {
    PushBlockLevel(SR_PTR{3, 2, 100, 100, {}}, 1);
    OpenRegion({kSelectedBank, 3, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    AddFlashElement({5, 0});
    PopBlockLevel();
    KindCounts counts{};
    const SELECTION_COMPOSITES met = CountSelectedByKind(counts);
    EXPECT_TRUE(met.stepRepeat);
    EXPECT_FALSE(met.textBlocks);
    EXPECT_EQ(counts[kFlash], 2U + 2U * 6U);

    platform.boxes.answers.push_back(platform::BoxAnswer::No);
    EXPECT_FALSE(ConfirmSelectionComposites(""));
    ASSERT_EQ(platform.BoxTexts().size(), 1U);
    EXPECT_NE(
        platform.BoxTexts()[0].find(
            "Selection contains composites ( Step-and-Repeat blocks ).\nThey will be ignored"),
        std::string::npos);
}

TEST(SelectionSummary, ValidPointsAndRegionCounts) {
    std::vector<lPOINT> points;
    AppendValidPoint(points, 1'000'000'000, -1'000'000'000);
    AppendValidPoint(points, 1'000'000'001, 0);
    AppendValidPoint(points, 0, INT32_MIN);
    EXPECT_EQ(points, (std::vector<lPOINT>{{1'000'000'000, -1'000'000'000}}));
    REGION region;
    region.kind = kArc;
    EXPECT_EQ(CountRegionElements(region), (KindCounts{0, 0, 0, 0, 0, 0}));
}

} // namespace

} // namespace kv
