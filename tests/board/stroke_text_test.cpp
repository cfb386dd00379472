/*
 * Tests stroking a text block into line segments with fonts read from a folder. The fixture writes
 * a small font file there, and a helper collects the segments the engine passes to its callback
 * together with the success flag. The tests cover how the pen moves, how the form's settings place
 * the glyphs, which scales and font files are refused, the compact font format, and the text form
 * of a font name with its aspect.
 */
#include "board/elements/stroke_text.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "test_fonts.hpp"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

// Byte offsets into a standard font: the index begins at 10, 4 bytes an
// entry.
std::size_t EntryOffset(char c) {
    return 10 + (4 * static_cast<std::size_t>(c - ' '));
}

class StrokeTextTest : public ::testing::Test {
protected:
    StrokeTextTest() { fonts.Write("hroman", StandardFont(kTestGlyphs)); }

    // Font units 1:1 at the design height 32767.
    static TEXT_BLOCK_NODE Text(const std::string& characters, std::string font = "Roman") {
        TEXT_BLOCK_NODE text;
        text.text = characters;
        text.fontName = std::move(font);
        text.origin = {1000, 2000};
        text.form.height = 32767;
        return text;
    }

    // Returns the segments in the order the engine emits them. The optional built receives the
    // engine's result, which tells a refused text from one that simply draws nothing.
    std::vector<END_PTS> Strokes(const TEXT_BLOCK_NODE& text, bool* built = nullptr) {
        std::vector<END_PTS> strokes;
        const bool ok =
            StrokeTextBlock(engine, text, [&](const END_PTS& s) { strokes.push_back(s); });
        if (built != nullptr) {
            *built = ok;
        }
        return strokes;
    }

    // fonts must be declared before engine: members are built in this order, and engine is
    // initialized from fonts.path.
    TEST_FONT_FOLDER fonts;
    TEXT_ENGINE engine{fonts.path};
};

TEST_F(StrokeTextTest, ControlCharactersMoveThePenAsTheLineRulesSay) {
    struct CASE {
        const char* text;
        std::vector<END_PTS> strokes;
    };
    const END_PTS a{{1000, 2000}, {1100, 2200}};
    // A advances 300 and B 200, so after LF alone C starts at x 1500 and its dot lands at 1550.
    // The dot's y is 2000 - 1000 + 50 = 1050. "?" advances 400, which puts the second one at 1410.
    const CASE cases[] = {
        // CR LF: C one line (the cell height) below A, at A's x.
        {"AB\r\nC", {a, {{1300, 2000}, {1300, 2200}}, {{1050, 1050}, {1050, 1050}}}},
        // LF alone keeps x: C after B on the next line.
        {"AB\nC", {a, {{1300, 2000}, {1300, 2200}}, {{1550, 1050}, {1550, 1050}}}},
        // Backspace steps back by A's raw advance: B overprints A.
        {"A\bB", {a, {{1000, 2000}, {1000, 2200}}}},
        // Characters past 127 draw "?"; a control character only moves the pen.
        {"\x80\x01\xff", {{{1010, 2010}, {1020, 2020}}, {{1410, 2010}, {1420, 2020}}}},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(row.text)));
        EXPECT_EQ(Strokes(Text(row.text)), row.strokes);
    }
}

TEST_F(StrokeTextTest, PlacementFollowsAspectWidthSpacingMirrorAndAngle) {
    struct CASE {
        const char* name;
        std::string font;
        std::int32_t width;
        std::int32_t charSpacing;
        double angle;
        bool mirror;
        std::vector<END_PTS> strokes;
    };
    // In the plain row A ends at x offset 100 and B stands at 300. Aspect 2 makes these 50 and
    // 150, a width twice the height makes them 200 and 600, and a spacing of 50 moves B to 350. In
    // the mirrored row A's end (100, 200) becomes (-100, 200) and then turns to about (-187, 123),
    // which gives (813, 2123).
    const CASE cases[] = {
        {"plain",
         "Roman",
         0,
         0,
         0,
         false,
         {{{1000, 2000}, {1100, 2200}}, {{1300, 2000}, {1300, 2200}}}},
        {"aspect 2 halves x",
         "Roman /2",
         0,
         0,
         0,
         false,
         {{{1000, 2000}, {1050, 2200}}, {{1150, 2000}, {1150, 2200}}}},
        // A width overrides the aspect.
        {"width",
         "Roman /2",
         2 * 32767,
         0,
         0,
         false,
         {{{1000, 2000}, {1200, 2200}}, {{1600, 2000}, {1600, 2200}}}},
        {"spacing",
         "Roman",
         0,
         50,
         0,
         false,
         {{{1000, 2000}, {1100, 2200}}, {{1350, 2000}, {1350, 2200}}}},
        // Mirrored glyphs turned 30 degrees counter-clockwise about the
        // insertion point.
        {"mirrored 30",
         "Roman",
         0,
         0,
         30,
         true,
         {{{1000, 2000}, {813, 2123}}, {{740, 1850}, {640, 2023}}}},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        TEXT_BLOCK_NODE text = Text("AB", row.font);
        text.form.width = row.width;
        text.form.sizes = {row.charSpacing, 0};
        text.form.angle = row.angle;
        text.form.mirror = row.mirror;
        EXPECT_EQ(Strokes(text), row.strokes);
    }
}

TEST_F(StrokeTextTest, ScalesOfZeroAreRefusedAndNothingIsStroked) {
    // An aspect of 0 would divide x by zero, and a height of 0 would shrink the glyphs to nothing.
    // Both must fail before a segment is emitted.
    for (const char* font : {"Roman /0", "Roman"}) {
        SCOPED_TRACE(font);
        TEXT_BLOCK_NODE text = Text("AB", font);
        if (std::string(font) == "Roman") {
            text.form.height = 0;
        }
        bool built = true;
        EXPECT_TRUE(Strokes(text, &built).empty());
        EXPECT_FALSE(built);
    }
}

TEST_F(StrokeTextTest, DamagedFontFilesAreRefusedWithTheirError) {
    const std::string good = StandardFont(kTestGlyphs);
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>(value >> 8);
        return bytes;
    };
    // More than 64 KB of strokes: the 16-bit offsets after them wrap below
    // the ones before.
    std::map<char, TEST_GLYPH> huge = kTestGlyphs;
    huge['!'].strokes.assign(9000, {1, 1, 2, 2});
    struct CASE {
        const char* name;
        std::string bytes;
        int error;
    };
    // Cutting at 200 bytes leaves (200 - 10) / 4 = 47 whole index entries, too few for the
    // characters from space to '~'.
    const CASE cases[] = {
        {"missing", "", kErrFileAccess},
        {"bad magic", "ASv(" + good.substr(4), kErrImproperFontFile},
        {"header only", good.substr(0, 8), kErrImproperFontFile},
        {"index cut short", good.substr(0, 200), kErrImproperFontFile},
        {"index out of order", patched(EntryOffset('B'), 0xFFF0), kErrImproperFontFile},
        {"offset past the end", patched(EntryOffset('~') + 4, 0xFFF0), kErrImproperFontFile},
        {"offset into the index", patched(EntryOffset(' '), 5), kErrImproperFontFile},
        {"64 KB of strokes", StandardFont(huge), kErrImproperFontFile},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(fonts.path + "/hroman.fnt");
        // Empty bytes stand for no file at all. The previous row's font is removed first, so the
        // row for a missing file really finds none.
        if (!row.bytes.empty()) {
            fonts.Write("hroman", row.bytes);
        }
        // Clearing the number first keeps the previous row's error from passing as this one's.
        SetLastErrorNumber(kErrNone);
        bool built = true;
        EXPECT_TRUE(Strokes(Text("ABC"), &built).empty());
        EXPECT_FALSE(built);
        EXPECT_EQ(LastErrorNumber(), row.error);
    }
}

TEST_F(StrokeTextTest, CompactFontsReadSignedBytesAtTheirDesignHeight) {
    // Cell 20 x 30; "A" one stroke down to y -5, advance 15; end of file.
    std::string bytes = "ASv)";
    bytes += '\0';
    bytes += '1';
    bytes += static_cast<char>(20);
    bytes += static_cast<char>(30);
    // The glyph data begins after the 8 header bytes and 3 bytes per index entry, a 16-bit offset
    // and an advance byte.
    const std::size_t start = bytes.size() + (kFontIndexEntries * 3);
    for (std::size_t g = 0; g < kFontIndexEntries; ++g) {
        const bool isA = kFirstFontGlyph + g == 'A';
        // Glyphs up to 'A' share one offset and the later ones lie 4 bytes further on, so only 'A'
        // has bytes between its offset and the next.
        const std::size_t offset = start + (kFirstFontGlyph + g > 'A' ? 4 : 0);
        PutU16(bytes, static_cast<std::uint32_t>(offset));
        bytes += static_cast<char>(isA ? 15 : 0);
    }
    bytes += std::string{0, 0, 10, static_cast<char>(-5)};
    fonts.Write("hroman", bytes);
    TEXT_BLOCK_NODE text = Text("AA");
    // 127 is the design height here, so units map 1:1: y -5 gives 1995, and the second A starts at
    // 1000 + 15.
    text.form.height = 127;
    EXPECT_EQ(Strokes(text),
              (std::vector<END_PTS>{{{1000, 2000}, {1010, 1995}}, {{1015, 2000}, {1025, 1995}}}));
}

TEST(FontSpecTest, NameAndAspectRoundTrip) {
    struct CASE {
        const char* spec;
        const char* name;
        double aspect;
        const char* written;
    };
    // A name without a suffix gets aspect 1, and aspect 1 is written without a suffix, so these
    // texts come back unchanged.
    const CASE cases[] = {
        {"Roman (Hershey) /0.8", "Roman (Hershey)", 0.8, "Roman (Hershey) /0.8"},
        {"Roman (Hershey)", "Roman (Hershey)", 1.0, "Roman (Hershey)"},
        // A leading slash is part of the name, which finds no font.
        {"/0.8", "/0.8", 1.0, "/0.8"},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.spec);
        const FONT_SPEC spec = ParseFontSpec(row.spec);
        EXPECT_EQ(spec.name, row.name);
        EXPECT_EQ(spec.aspect, row.aspect);
        EXPECT_EQ(FormatFontSpec(spec), row.written);
    }
}

} // namespace

} // namespace kv
