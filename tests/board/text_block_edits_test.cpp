/*
 * Follows a text block through the edits made to it: measuring it, turning its strokes into
 * outlines, placing it on layers, breaking it up in place or as a selected copy, and copying its
 * parameters to a sublayer. The fixture writes a small test font and prepares the text AC, which
 * yields one stroke for A and one dot for C. D-code use counts are checked along the way, because
 * moving strokes must leave them alone while copying strokes must raise them.
 */
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/text_block_services.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "test_fonts.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kv {

namespace {

class TextBlockEditsTest : public BoardTest {
protected:
    TextBlockEditsTest() {
        fonts.Write("hroman", StandardFont(kTestGlyphs));
        d10 = dcodes().GetOrAddDCodeIndex(10);
        text.text = "AC";
        text.fontName = "Roman";
        text.origin = {1000, 2000};
        // At this height font units map 1:1 to board units, so the expected coordinates below are
        // glyph coordinates plus the origin.
        text.form.height = 32767;
    }

    // The kinds of a layer's groups in work bank 2, in chain order.
    static std::vector<int> Kinds(int layer) {
        std::vector<int> kinds;
        const LAYER_ENTRY& entry =
            Board().banks[kNewUnselectedBank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                kinds.push_back(r->kind);
            }
        }
        return kinds;
    }

    TEST_FONT_FOLDER fonts;
    std::uint32_t d10 = kNoDCode;
    TEXT_BLOCK_NODE text;
};

TEST_F(TextBlockEditsTest, BoxesCoverEveryStrokeOrTheBarcodeUnturned) {
    // The box runs along centre lines, without any D-code width: A's stroke gives the top at 2200
    // and C's dot the right edge at 1350.
    EXPECT_EQ(TextBlockBox(text), (lRECT{1000, 2000, 1350, 2200}));
    text.text.clear();
    EXPECT_TRUE(TextBlockBox(text).IsInverted());
    text.fontName = "Code39 /2";
    text.form.height = 100;
    text.form.angle = 90;
    // The text is still empty, so the box rests on the form alone: 100 high and, with /2 in the
    // font name, 200 wide. The 90 degree angle does not swap the sides.
    EXPECT_EQ(TextBlockBox(text), (lRECT{1000, 2000, 1200, 2100}));
}

TEST_F(TextBlockEditsTest, StrokeOutlinesAreRoundEndedTracesLastStrokeFirst) {
    text.text = "AB";
    GroupListPtr outlines = TextStrokesToOutlines(text, 20);
    ASSERT_NE(outlines, nullptr);
    ASSERT_NE(outlines->next, nullptr);
    EXPECT_EQ(outlines->next->next, nullptr);
    // B's upright stroke at x 1300, 20 wide, its ends rounded.
    EXPECT_EQ(outlines->polys->box, (lRECT{1290, 1990, 1310, 2210}));
    EXPECT_EQ(outlines->tag, kNoNet);
}

TEST_F(TextBlockEditsTest, BlocksGoOnEveryLayerOfTheSetGroupedOrAsPlainElements) {
    SET_OF_SMALL_INTS layers;
    layers.Set(2, true);
    layers.Set(4, true);
    ASSERT_TRUE(AddTextBlockToLayers(text, true, 10, layers));
    for (const int layer : {2, 4}) {
        ASSERT_EQ(Kinds(layer), (std::vector<int>{kTextBlock})) << layer;
    }
    // A's single stroke is counted once on each of the two layers.
    EXPECT_EQ(dcodes().Record(d10).straightCount, 2U);

    // Ungrouped: the strokes alone, a D-code made for a new number.
    layers.Set(2, false);
    // The set is reused, so the earlier layers must be taken out or they would receive the text
    // again.
    layers.Set(4, false);
    layers.Set(5, true);
    ASSERT_TRUE(AddTextBlockToLayers(text, false, 11, layers));
    EXPECT_EQ(Kinds(5), (std::vector<int>{kFlash, kStraight}));
    EXPECT_EQ(dcodes().Record(dcodes().GetDCodeIndex(11)).flashCount, 1U);
    EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 5);
}

TEST_F(TextBlockEditsTest, ARefusedInsertionLeavesNoBlock) {
    SET_OF_SMALL_INTS one;
    one.Set(3, true);
    struct CASE {
        const char* name;
        const char* font;
        bool removeFile;
        std::int32_t dcode;
        bool emptySet;
        int error;
    };
    // An unknown font fails without setting an error number, which is why its row expects kErrNone
    // although the call returns false.
    const CASE cases[] = {
        {"unknown font", "NoSuchFont", false, 10, false, kErrNone},
        {"font file missing", "Roman", true, 10, false, kErrFileAccess},
        {"no layer", "Roman", false, 10, true, kErrLayerNotVisibleForInsert},
        {"bad D-code", "Roman", false, 0, false, kErrInvalidDCodeNumber},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        // The font is written afresh for each row, since the row that removes it would otherwise
        // spoil those after it.
        fonts.Write("hroman", StandardFont(kTestGlyphs));
        if (row.removeFile) {
            std::filesystem::remove(fonts.path + "/hroman.fnt");
        }
        text.fontName = row.font;
        // The reset keeps one row's error from passing as the result of the next.
        SetLastErrorNumber(kErrNone);
        EXPECT_FALSE(
            AddTextBlockToLayers(text, true, row.dcode, row.emptySet ? SET_OF_SMALL_INTS{} : one));
        EXPECT_EQ(LastErrorNumber(), row.error);
        EXPECT_TRUE(Kinds(3).empty());
    }
}

TEST_F(TextBlockEditsTest, UngroupingLeavesTheStrokesInTheBlocksPlace) {
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    REGION* before = Board().currentDbp.region;
    REGION* block = NewTextBlock(*before->owner, d10);
    CopyTextParams(static_cast<TEXT_BLOCK_NODE&>(*block->contents), text);
    ASSERT_TRUE(TextBlockService().BuildTextBlockGeometry(*block));
    REGION* after = InitRegion(kArc, d10);
    // Linking at the head puts the arc in front of the block, so the block has a neighbour on both
    // sides and its place in the chain can be checked.
    LinkRegionAtHead(*before->owner, after);

    UngroupTextBlock(*block);
    std::vector<int> kinds;
    for (const REGION* r = before->owner->chain; r != nullptr; r = r->next) {
        kinds.push_back(r->kind);
        // The strokes belonged to the block's contents before; now they must name the sublayer as
        // owner, like their neighbours.
        EXPECT_EQ(r->owner, before->owner);
    }
    EXPECT_EQ(kinds, (std::vector<int>{kArc, kFlash, kStraight, kFlash}));
    // The block's own REGION object lives on as a plain flash group, so a caller must not treat it
    // as a text block after this.
    EXPECT_EQ(block->kind, kFlash);
    // The earlier flash and C's dot make 2. Ungrouping moves the strokes, so nothing is counted
    // twice.
    EXPECT_EQ(dcodes().Record(d10).flashCount, 2U);
    EXPECT_EQ(dcodes().Record(d10).straightCount, 1U);
}

TEST_F(TextBlockEditsTest, ExplodingCopiesTheStrokesAsSelectedPlainElements) {
    OpenRegion({kUnselectedBank, 2, 1}, kFlash, d10);
    // A region is opened just to obtain a sublayer for the block. It can be discarded only after
    // its owner has been used here.
    REGION* block = NewTextBlock(*Board().currentDbp.region->owner, d10);
    DiscardCurrentRegionIfEmpty();
    CopyTextParams(static_cast<TEXT_BLOCK_NODE&>(*block->contents), text);
    ASSERT_TRUE(TextBlockService().BuildTextBlockGeometry(*block));
    REGION* current = Board().currentDbp.region;

    ASSERT_TRUE(ExplodeTextBlock(*block));
    std::vector<int> kinds;
    const LAYER_ENTRY& entry = Board().banks[kNewSelectedBank].entries[2];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            kinds.push_back(r->kind);
            EXPECT_EQ(r->dcode, d10);
        }
    }
    // Sorting makes the check independent of the sublayer and chain order in which the copies
    // land.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{kFlash, kStraight}));
    EXPECT_EQ(dcodes().Record(d10).flashCount, 2U) << "the block's and the copy's";
    EXPECT_EQ(dcodes().Record(d10).straightCount, 2U);
    EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 2);
    // Exploding must put the insertion point back, or later elements would go into the new
    // selected bank.
    EXPECT_EQ(Board().currentDbp.region, current);
    EXPECT_NE(block->contents->chain, nullptr) << "the block itself is the caller's to delete";

    // The block's first child is a plain group, and the call refuses anything that is not a text
    // block.
    EXPECT_FALSE(ExplodeTextBlock(*block->contents->chain));
}

TEST_F(TextBlockEditsTest, ACopyInAnotherSublayerTakesTheParametersUnbuilt) {
    OpenRegion({kUnselectedBank, 2, 3}, kFlash, d10);
    NODE& sublayer = *Board().currentDbp.region->owner;
    REGION* copy = CopyTextBlockToSublayer(text, sublayer, d10);
    DiscardCurrentRegionIfEmpty();
    EXPECT_EQ(copy->owner, &sublayer);
    EXPECT_EQ(copy->dcode, d10);
    EXPECT_EQ(copy->contents->chain, nullptr) << "the caller builds it";
    const auto& copied = static_cast<const TEXT_BLOCK_NODE&>(*copy->contents);
    EXPECT_EQ(copied.text, "AC");
    EXPECT_EQ(copied.origin, text.origin);
    EXPECT_EQ(copied.form, text.form);
    // The text, the font name and the (empty) property list count towards the
    // undo memory.
    EXPECT_EQ(TextBlockSerialSize(copied), 2 + 5 + PropListMemorySize({}) + kTextBlockNodeSize);
}

} // namespace

} // namespace kv
