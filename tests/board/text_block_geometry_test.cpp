/*
 * Checks how a text block's parameters become child groups inside the block: draws and flashes for
 * stroke fonts, regions for barcodes, flashes alone for dot matrix fonts. A test makes an unbuilt
 * block, calls the geometry service, then compares a flat snapshot of the block's elements and the
 * D-code's counts. A rebuild has to replace the old elements completely when it succeeds and leave
 * them untouched when it fails, so snapshots are taken on both sides of the call.
 */
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/text_block_services.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "test_fonts.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace kv {

namespace {

// What a block holds, in a form that compares: its child groups by kind and
// D-code, each with its records' end points, and the board's counts.
struct BLOCK_ELEMENTS {
    std::vector<END_PTS> draws;
    std::vector<lPOINT> flashes;
    std::uint32_t drawDCode = kNoDCode;
    std::uint32_t flashDCode = kNoDCode;
    std::size_t regions = 0;
    lRECT box = kEmptyRect;

    // The defaulted comparison takes in all the fields, box included, so a before and after check
    // notices a change in any of them.
    friend bool operator==(const BLOCK_ELEMENTS&, const BLOCK_ELEMENTS&) = default;
};

BLOCK_ELEMENTS ElementsOf(const REGION& block) {
    BLOCK_ELEMENTS out;
    out.box = block.box;
    for (const REGION* child = block.contents->chain; child != nullptr; child = child->next) {
        for (const ELEMENT_RECORD* r = child->records; r != nullptr; r = r->next) {
            if (child->kind == kStraight) {
                // Records are chained newest first, so inserting at the front restores the order
                // in which the strokes were drawn.
                out.draws.insert(out.draws.begin(),
                                 static_cast<const STRAIGHT_RECORD*>(r)->segment);
                out.drawDCode = child->dcode;
            } else if (child->kind == kFlash) {
                out.flashes.insert(out.flashes.begin(), static_cast<const FLASH_RECORD*>(r)->point);
                out.flashDCode = child->dcode;
            } else {
                // This counts records and not groups, so a group without records adds nothing.
                ++out.regions;
            }
        }
    }
    return out;
}

class TextBlockGeometryTest : public BoardTest {
protected:
    TextBlockGeometryTest() {
        fonts.Write("hroman", StandardFont(kTestGlyphs));
        d10 = dcodes().GetOrAddDCodeIndex(10);
    }

    // A block on layer 1 with its form at font units 1:1.
    REGION& Block(const std::string& characters, const std::string& font = "Roman") {
        // The opened region serves to reach a sublayer and is dropped once the block exists. The
        // block comes back unbuilt, so the test must still call the geometry service.
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
        REGION* block = NewTextBlock(*Board().currentDbp.region->owner, d10);
        DiscardCurrentRegionIfEmpty();
        auto& text = Text(*block);
        text.text = characters;
        text.fontName = font;
        text.origin = {1000, 2000};
        text.form.height = 32767;
        return *block;
    }
    static TEXT_BLOCK_NODE& Text(REGION& block) {
        // The cast is unchecked, so the region passed in must be a text block.
        return static_cast<TEXT_BLOCK_NODE&>(*block.contents);
    }
    // These totals cover the whole board, not one block, so a test that makes several blocks has
    // to compare with an earlier value.
    std::uint32_t Draws() { return dcodes().Record(d10).straightCount; }
    std::uint32_t Flashes() { return dcodes().Record(d10).flashCount; }

    TEST_FONT_FOLDER fonts;
    std::uint32_t d10 = kNoDCode;
};

TEST_F(TextBlockGeometryTest, StrokesBecomeDrawsAndDotsFlashesOfTheBlocksDCode) {
    REGION& block = Block("AC");
    ASSERT_TRUE(TextBlockService().BuildTextBlockGeometry(block));
    BLOCK_ELEMENTS built;
    built.draws = {{{1000, 2000}, {1100, 2200}}};
    built.flashes = {{1350, 2050}};
    built.drawDCode = d10;
    built.flashDCode = d10;
    // The stroke sets the left, bottom and top edges, and the dot at x 1350 sets the right one.
    built.box = {1000, 2000, 1350, 2200};
    EXPECT_EQ(ElementsOf(block), built);
    EXPECT_EQ(Draws(), 1U);
    EXPECT_EQ(Flashes(), 1U);

    // A rebuild replaces what the block held, counts included.
    Text(block).text = "AB";
    ASSERT_TRUE(TextBlockService().BuildTextBlockGeometry(block));
    const BLOCK_ELEMENTS rebuilt = ElementsOf(block);
    EXPECT_EQ(rebuilt.draws,
              (std::vector<END_PTS>{{{1000, 2000}, {1100, 2200}}, {{1300, 2000}, {1300, 2200}}}));
    EXPECT_TRUE(rebuilt.flashes.empty());
    EXPECT_EQ(rebuilt.box, (lRECT{1000, 2000, 1300, 2200}));
    // The count goes from 1 to 2 and not to 3, because the old stroke is uncounted before or as
    // the new ones replace it.
    EXPECT_EQ(Draws(), 2U);
    EXPECT_EQ(Flashes(), 0U);
}

TEST_F(TextBlockGeometryTest, AFailedRebuildKeepsTheStrokesTheBlockHad) {
    struct CASE {
        const char* name;
        const char* font;
        std::int32_t height;
        bool removeFile;
        int error;
        const char* box;
    };
    // A bad font name, height or aspect fails silently, a missing file sets an error number, and a
    // barcode with no builder installed shows a message box. An empty last column means that boxes
    // are not checked.
    const CASE cases[] = {
        {"unknown font", "NoSuchFont", 32767, false, kErrNone, ""},
        {"height 0", "Roman", 0, false, kErrNone, ""},
        {"aspect 0", "Roman /0", 32767, false, kErrNone, ""},
        {"font file missing", "Roman", 32767, true, kErrFileAccess, ""},
        {"barcode without its encoder", "Code39", 32767, false, kErrNone, "Conversion failed"},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        fonts.Write("hroman", StandardFont(kTestGlyphs));
        REGION& block = Block("AC");
        ASSERT_TRUE(TextBlockService().BuildTextBlockGeometry(block));
        const BLOCK_ELEMENTS before = ElementsOf(block);
        const std::uint32_t draws = Draws();
        Text(block).fontName = row.font;
        Text(block).form.height = row.height;
        // ABAB would give four strokes, so even a partly finished rebuild would differ from the
        // snapshot of AC.
        Text(block).text = "ABAB";
        if (row.removeFile) {
            std::filesystem::remove(fonts.path + "/hroman.fnt");
        }
        SetLastErrorNumber(kErrNone);
        // Boxes pile up over the rows, so the check below looks for exactly one more than at this
        // point.
        const std::size_t boxes = platform.BoxTexts().size();
        EXPECT_FALSE(TextBlockService().BuildTextBlockGeometry(block));
        EXPECT_EQ(ElementsOf(block), before);
        EXPECT_EQ(Draws(), draws);
        EXPECT_EQ(LastErrorNumber(), row.error);
        if (*row.box != '\0') {
            ASSERT_EQ(platform.BoxTexts().size(), boxes + 1);
            EXPECT_EQ(platform.BoxTexts().back(), row.box);
        }
    }
}

TEST_F(TextBlockGeometryTest, ABarcodeBuildsTheEncodersPolygonsAsRegions) {
    SetBarcodeBuilder([](const TEXT_BLOCK_NODE& text, GroupListPtr& symbol) {
        // The smart pointer takes the first square, and the second hangs on its next link, so both
        // are released with the list.
        symbol.reset(NewSquareGroup(text.origin, 100));
        symbol->next = NewSquareGroup(text.origin + lPOINT{200, 0}, 100);
        return true;
    });
    REGION& block = Block("12", "Code39");
    EXPECT_TRUE(TextBlockService().BuildTextBlockGeometry(block));
    // The builder is shared state, and the test for a missing encoder needs it to be null. The
    // checks above are non-fatal, so this line is reached even when they fail.
    SetBarcodeBuilder(nullptr);
    EXPECT_EQ(ElementsOf(block).regions, 2U);
    // The second square starts 200 to the right and is 100 wide, which puts the right edge at 1000
    // + 200 + 100 = 1300.
    EXPECT_EQ(block.box, (lRECT{1000, 2000, 1300, 2100}));
}

TEST_F(TextBlockGeometryTest, EveryDotOfTheMatrixFontsIsAFlash) {
    struct CASE {
        const char* font;
        std::size_t dots;
    };
    // "4X7": A, minus, B, slash, 1 as capitals; "5X7": X and Y, no underscore.
    const CASE cases[] = {{"4X7", 16 + 4 + 18 + 4 + 8}, {"5X7", 13 + 11}};
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.font);
        // Wrapping the literal in std::string compares the characters; two plain char pointers
        // would compare addresses.
        REGION& block = Block(row.font == std::string("4X7") ? "a-b/1" : "x_y", row.font);
        Text(block).form.height = 700;
        ASSERT_TRUE(TextBlockService().BuildTextBlockGeometry(block));
        const BLOCK_ELEMENTS built = ElementsOf(block);
        EXPECT_TRUE(built.draws.empty());
        EXPECT_EQ(built.flashes.size(), row.dots);
        EXPECT_EQ(built.flashDCode, d10);
    }
}

} // namespace

} // namespace kv
