/*
 * Tests how selected elements are counted and summarised. The constructor fills a small board; the
 * tests count the selection as a whole with CountSelectedByKind or hand single REGIONs to
 * SummariseSelectedRegion, which adds to a SELECTION_SUMMARY and leaves the shared attributes in
 * Board().currentElement. Elements inside a step-and-repeat block weigh as often as the block has
 * copies. Questions go through the scripted boxes of the platform, so an answer is queued before
 * the call that asks.
 */
#include "action_board.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_properties.hpp"
#include "board/elements/selection_summary.hpp"
#include "board_fixture.hpp"

namespace kv {

namespace {

class SelectionSummaryTest : public BoardTest {
protected:
    SelectionSummaryTest() {
        d10 = dcodes().GetOrAddDCodeIndex(10);
        // The selection is two flashes on layer 1 and one draw on layer 2; the flash in the
        // unselected bank must not turn up in a count.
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
    // Bit n of the mask stands for kind n: 0x02 picks index 1, the single draw.
    EXPECT_EQ(SumCountsByKindMask(counts, 0x02), 1U);
    // Source and target are the same array, so the sum must double each entry: 2 becomes 4 and 1
    // becomes 2.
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
    // The block repeats 3 by 2, six copies, so its two flashes add 12 to the 2 outside it and give
    // 14.
    EXPECT_EQ(counts[kFlash], 2U + 2U * 6U);

    platform.boxes.answers.push_back(platform::BoxAnswer::No);
    EXPECT_FALSE(ConfirmSelectionComposites(""));
    ASSERT_EQ(platform.BoxTexts().size(), 1U);
    EXPECT_NE(
        platform.BoxTexts()[0].find(
            "Selection contains composites ( Step-and-Repeat blocks ).\nThey will be ignored"),
        std::string::npos);
}

// REGION by REGION: counts once per copy, draw and arc lengths summed, the
// current element keeps what the elements share.
TEST_F(SelectionSummaryTest, RegionsSummariseWhatTheirElementsShare) {
    const std::uint32_t d11 = dcodes().GetOrAddDCodeIndex(11);
    LAYER_ENTRY& layer1 = Board().banks[kSelectedBank].entries[1];
    LAYER_ENTRY& layer2 = Board().banks[kSelectedBank].entries[2];
    REGION* flashes = layer1.first->chain;
    REGION* draws = layer2.first->chain;
    // The arc gets a REGION of its own on the draw's layer but with D11, so in the third case the
    // layer is shared and the D-code is not.
    REGION* arcs = OpenRegion({kSelectedBank, 2, 1}, kArc, d11);
    AddArcElement(lARC::SetCircle({0, 0}, 10));

    struct Case {
        const char* name;
        std::vector<REGION*> regions;
        KindCounts counts;
        double drawLength;
        std::uint32_t dcode;
        std::int32_t layer;
        bool mixed;
    };
    const double circle = 2 * 3.14159265358979323846 * 10;
    // Where elements disagree, the expected layer is 0 and the expected D-code 10000. Lengths add
    // up: 10 for the draw, about 62.83 for the circle of radius 10.
    const Case cases[] = {
        {"two flashes of one layer", {flashes}, {2, 0, 0, 0, 0, 0}, 0, d10, 1, false},
        {"flashes and a draw: layer differs, D-code shared",
         {flashes, draws},
         {2, 1, 0, 0, 0, 0},
         10,
         d10,
         0,
         true},
        {"a draw and an arc: D-code differs",
         {draws, arcs},
         {0, 1, 1, 0, 0, 0},
         10 + circle,
         10000,
         2,
         true},
    };
    for (const Case& c : cases) {
        // The current element lives on the board and outlasts the summary, so a fresh summary has
        // to start it over: the second case leaves layer 0, and the third still expects 2.
        SELECTION_SUMMARY summary;
        for (REGION* region : c.regions) {
            SummariseSelectedRegion(*region, summary);
        }
        EXPECT_EQ(summary.counts, c.counts) << c.name;
        EXPECT_NEAR(summary.drawLength, c.drawLength, 1e-9) << c.name;
        EXPECT_EQ(Board().currentElement.dcode, c.dcode) << c.name;
        EXPECT_EQ(Board().currentElement.layer, c.layer) << c.name;
        EXPECT_EQ(summary.attributesMixed, c.mixed) << c.name;
    }

    // Two flashes alike but for a property.
    EL_PROP prop;
    prop.Set(Board().properties, "Ref", "R1");
    // One of the two records gets the property. The cast is valid because a kFlash REGION holds
    // FLASH_RECORDs.
    static_cast<FLASH_RECORD*>(flashes->records)->props.push_back(prop);
    SELECTION_SUMMARY summary;
    SummariseSelectedRegion(*flashes, summary);
    EXPECT_TRUE(summary.attributesMixed);
    EXPECT_EQ(Board().currentElement.point, (lPOINT{10, 0}));
}

TEST_F(SelectionSummaryTest, CopiesCountAndTextBlocksShareTheirFont) {
    PushBlockLevel(SR_PTR{3, 2, 100, 100, {}}, 1);
    REGION* repeated = OpenRegion({kSelectedBank, 3, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    PopBlockLevel();
    SELECTION_SUMMARY summary;
    SummariseSelectedRegion(*repeated, summary);
    EXPECT_EQ(summary.counts[kFlash], 6U);

    REGION* rom = AddTextBlock({kSelectedBank, 4, 1}, d10, "rom", {{{0, 0}, {10, 0}}});
    REGION* rom2 = AddTextBlock({kSelectedBank, 5, 1}, d10, "rom", {{{0, 0}, {10, 0}}});
    REGION* custom = AddTextBlock({kSelectedBank, 6, 1}, d10, "custom", {{{0, 0}, {10, 0}}});
    // A flash has been summarised but no text block yet, so the name still has its starting value.
    EXPECT_EQ(summary.fontName, "?");
    SummariseSelectedRegion(*rom, summary);
    SummariseSelectedRegion(*rom2, summary);
    EXPECT_EQ(summary.fontName, "rom");
    SummariseSelectedRegion(*custom, summary);
    EXPECT_EQ(summary.fontName, "");
}

TEST(SelectionSummary, ValidPointsAndRegionCounts) {
    std::vector<lPOINT> points;
    // Both ends of the range, plus and minus 1'000'000'000, are valid; one unit more is dropped.
    // INT32_MIN is the value whose absolute value does not fit in 32 bits.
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
