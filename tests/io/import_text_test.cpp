/*
 * Checks that a text added during an import becomes a text block filed beside the sink's other
 * elements. The fixture writes a test font and fills one text node, which the test adds with
 * different pen widths. It then reads back the blocks' D-codes and the layer's flashes.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_storage.hpp"
#include "import_sink_fixture.hpp"
#include "io/import/import_text.hpp"
#include "test_fonts.hpp"

namespace kv {
namespace {

class ImportTextTest : public ImportSinkTest {
protected:
    ImportTextTest() {
        fonts.Write("hroman", StandardFont(kTestGlyphs));
        text.text = "AC";
        text.fontName = "Roman";
        text.origin = {1000, 2000};
        text.form.height = 32767;
    }

    // The layer's text blocks, each with its D-code's diameter.
    static std::vector<std::int32_t> BlockPens() {
        std::vector<std::int32_t> pens;
        const LAYER_ENTRY& entry = Board().banks[kUnselectedBank].entries[1];
        // Text blocks sit in the region chains of the sub-layers, so the chains are walked
        // directly to reach the strokes each block holds.
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kTextBlock) {
                    EXPECT_NE(r->contents->chain, nullptr) << "the block holds its strokes";
                    pens.push_back(BoardDCodes().Record(r->dcode).shape.x);
                }
            }
        }
        return pens;
    }

    TEST_FONT_FOLDER fonts;
    TEXT_BLOCK_NODE text;
};

TEST_F(ImportTextTest, ATextIsABlockOfItsPensRoundDCodeFiledAfterWhatWasQueued) {
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 100, 0)));
    SetImportDCode(10);
    AddImportFlash({0, 0});
    ASSERT_TRUE(AddImportedText(text, 290));
    EXPECT_NE(FindRegionOfKind(Regions(), kFlash), nullptr) << "the queued flash went first";
    ASSERT_TRUE(AddImportedText(text, 420));
    // The pens become round D-codes in steps of 100 here: 290 gives 300 and 420 gives 400. The
    // block added last is listed first.
    EXPECT_EQ(BlockPens(), (std::vector<std::int32_t>{400, 300}));

    // What follows is filed beside the blocks, not into the last one.
    AddImportFlash({5, 5});
    SetImportDCode(11);
    const std::vector<REGION_VIEW> regions = Regions();
    const REGION_VIEW* flashes = FindRegionOfKind(regions, kFlash);
    ASSERT_NE(flashes, nullptr);
    EXPECT_EQ(flashes->records.size(), 2U);

    text.fontName = "NoSuchFont";
    // An unknown font makes the call fail without adding a block, so the count stays at 2.
    EXPECT_FALSE(AddImportedText(text, 300));
    EXPECT_EQ(BlockPens().size(), 2U);
}

} // namespace
} // namespace kv
