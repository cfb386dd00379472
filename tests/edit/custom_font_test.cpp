/*
 * Takes a stroke font through a round trip: written to a font file, drawn on the board's layers,
 * perhaps edited there, and learned back into the same file. The fixture writes the font and keeps
 * the file's bytes in `original`; a test then calls Download, may change the layers, and calls
 * Learn, in that order, because Learn reads what Download drew. An edit either shows up in the
 * learned glyphs or brings a refusal text and leaves the bytes equal to `original`. Glyph g lies
 * on layer g + 1.
 */
#include "../board/board_fixture.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/text/custom_font.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/arcs/arc.hpp"
#include "test_fonts.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kv {
namespace {

std::string FileBytes(const std::string& path) {
    // Binary mode keeps newline translation from altering the bytes that are compared. A file that
    // can't be opened gives an empty string, not an exception.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A font whose cell maps onto the drawn 30 mm in whole database units per
// font unit, so downloading and learning give back the same numbers: every
// glyph a stroke, a dot and its own advance.
STROKE_FONT RoundTripFont() {
    STROKE_FONT font;
    font.cellWidth = 20000;
    font.cellHeight = 32767;
    // The last glyph keeps its default value. For the others the numbers depend on g, so a mix-up
    // of two layers would show: g = 33 gives v = 3300, an advance of 13300 and a dot at 500,
    // -3300.
    for (std::size_t g = 0; g + 1 < font.glyphs.size(); ++g) {
        const auto v = static_cast<std::int32_t>(g * 100);
        font.glyphs[g] = {10000 + v,
                          {{v, 0, 15000, 30000 - v}, {0, 100, v, 200}, {500, -v, 500, -v}}};
    }
    return font;
}

// Database units per font unit of the drawn glyphs.
std::int32_t DrawnScale() {
    return ResolutionFactor() * 30000 / RoundTripFont().cellHeight;
}

class CustomFontTest : public BoardTest {
protected:
    CustomFontTest() {
        // EXPECT is used here because googletest's fatal ASSERT macros return from the function,
        // which a constructor doesn't allow.
        EXPECT_EQ(WriteStrokeFontFile(path, RoundTripFont()), FONT_WRITE_STATUS::Ok);
        original = FileBytes(path);
    }

    void Download() {
        EXPECT_EQ(DownloadFontToLayers(kCustomTextFont, ProgramTextEngine()), path);
        CommitWorkBanksNoUndo();
    }

    // The refusal's text, empty when the learning went through.
    std::string Learn() {
        try {
            EXPECT_EQ(LearnFontFromLayers(kCustomTextFont, ProgramTextEngine()), path);
        } catch (const QXT_EXCEPTION& e) {
            return e.Text();
        }
        return {};
    }

public:
    // The flash at the point of layer `layer` (bank 0) moved by the offset.
    static void MoveFlash(int layer, lPOINT at, lPOINT by) {
        // The first matching flash moves and the search ends. The kind test sits in the loop
        // condition, so the cast to FLASH_RECORD is reached for flash regions alone; a point that
        // matches nothing fails the test instead of leaving the layer silently unedited.
        for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                for (ELEMENT_RECORD* e = r->records; e != nullptr && r->kind == kFlash;
                     e = e->next) {
                    auto* flash = static_cast<FLASH_RECORD*>(e);
                    if (flash->point == at) {
                        flash->point = {at.x + by.x, at.y + by.y};
                        return;
                    }
                }
            }
        }
        ADD_FAILURE() << "no flash at " << at.x << ", " << at.y;
    }

protected:
    TEST_FONT_FOLDER fonts;
    // Built from `fonts.path`, so `fonts` has to stay declared above it: members are initialised
    // in declaration order.
    const std::string path = fonts.path + "/custom.fnt";
    std::string original;
};

TEST_F(CustomFontTest, DownloadingAndLearningWithoutAnEditGivesTheSameFile) {
    Download();
    EXPECT_EQ(LayerDesc(1).name, "space");
    EXPECT_EQ(LayerDesc(34).name, "A");
    EXPECT_EQ(LayerDesc(16).name, "slash");
    EXPECT_EQ(Learn(), "");
    EXPECT_EQ(FileBytes(path), original);
}

TEST_F(CustomFontTest, MovingTheAdvanceMarkerOfAWidensOnlyTheSpaceAfterA) {
    Download();
    const std::int32_t s = DrawnScale();
    const std::int32_t advanceA = RoundTripFont().glyphs[33].advance;
    // Glyph 33 has an advance of 13300 font units, so its marker goes from 13300 * s to 13400 * s
    // and should be learned as 13400.
    MoveFlash(34, {advanceA * s, 0}, {100 * s, 0});
    EXPECT_EQ(Learn(), "");
    STROKE_FONT_FILE file;
    ASSERT_EQ(file.Open(path), FONT_FILE_STATUS::Ok);
    const STROKE_FONT expected = RoundTripFont();
    for (std::size_t g = 0; g + 1 < expected.glyphs.size(); ++g) {
        STROKE_GLYPH glyph;
        ASSERT_TRUE(file.ReadGlyph(static_cast<unsigned char>(kFirstFontGlyph + g), glyph));
        EXPECT_EQ(glyph.advance, expected.glyphs[g].advance + (g == 33 ? 100 : 0)) << g;
        EXPECT_EQ(glyph.strokes, expected.glyphs[g].strokes) << g;
    }
}

struct BAD_LAYER {
    const char* what;
    // A plain function pointer, so a lambda given here can capture nothing; the flat cell's one
    // calls DrawnScale() itself.
    void (*edit)();
    const char* refusal;
};

// googletest finds this by argument-dependent lookup and prints the description instead of the
// struct's raw bytes.
void PrintTo(const BAD_LAYER& c, std::ostream* os) {
    *os << c.what;
}

class CustomFontRefusalTest : public CustomFontTest,
                              public ::testing::WithParamInterface<BAD_LAYER> {};

TEST_P(CustomFontRefusalTest, ABadLayerIsNamedAndLeavesTheFileAsItWas) {
    Download();
    GetParam().edit();
    EXPECT_EQ(Learn(), GetParam().refusal);
    EXPECT_EQ(FileBytes(path), original);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, CustomFontRefusalTest,
    ::testing::Values(
        BAD_LAYER{"an emptied layer", [] { ClearLayerEntry(BankLayerEntry(kUnselectedBank, 3)); },
                  "Layer 3 must contain exactly 3 pads. Have found 0"},
        BAD_LAYER{"a fourth marker",
                  [] {
                      OpenRegion({kUnselectedBank, 34, 1}, kFlash,
                                 BoardDCodes().GetOrAddDCodeIndex(5000));
                      AddFlashElement({5, 5});
                  },
                  "Layer 34 must contain only 3 pads"},
        BAD_LAYER{
            "an arc",
            [] {
                OpenRegion({kUnselectedBank, 20, 1}, kArc, BoardDCodes().GetOrAddDCodeIndex(10));
                AddArcElement(lARC::SetCircle({0, 0}, 1000));
            },
            "Layer 20 must contain only pads and linear traces"},
        BAD_LAYER{"an origin above the advance",
                  [] {
                      // A difference of one database unit is already enough for the refusal.
                      CustomFontTest::MoveFlash(40, {0, 0}, {0, 1});
                  },
                  "Horizontal pads have different Y coordinates in layer 40"},
        BAD_LAYER{"a flat cell",
                  [] {
                      const std::int32_t s = DrawnScale();
                      // Takes the marker at the cell's corner from y = 32767 * s down to 0.
                      CustomFontTest::MoveFlash(1, {20000 * s, 32767 * s}, {0, -32767 * s});
                  },
                  "Pads have no Y displacement in layer 1"},
        BAD_LAYER{"a stroke far outside the cell",
                  [] {
                      OpenRegion({kUnselectedBank, 50, 1}, kStraight,
                                 BoardDCodes().GetOrAddDCodeIndex(10));
                      AddStraightElement({{0, 0}, {0, 900'000'000}});
                  },
                  "Layer 50 holds a glyph outside the font's cell range"}));

} // namespace
} // namespace kv
