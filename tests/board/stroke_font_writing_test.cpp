/*
 * Tests turning Hershey font text into a stroke font and writing that font to disk. One test
 * converts a small made-up font, writes it and reads it back glyph by glyph. The others check that
 * a failed write leaves an existing file alone and that malformed text gives no font.
 */
#include "board/tables/hershey_fonts.hpp"
#include "board/tables/stroke_font_file.hpp"
#include "foundation/text/format.hpp"
#include "test_fonts.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace kv {

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// 96 Hershey records: "!" (record 1) a dot, "A" (record 33) three strokes over
// two lines, every other glyph empty and 10 units wide.
std::string SmallHersheyFont() {
    std::string text;
    for (int i = 0; i < 96; ++i) {
        // The first pair of a body holds the left and right bounds, each letter standing for its
        // distance from 'R': "MW" is -5 to 5, a width of 10. In "A" the pair " R" lifts the pen
        // between strokes.
        std::string body = i == 1 ? "MWRY" : i == 33 ? "I[RFJ[ RRFZ[\n RMTWT" : "MW";
        std::size_t pairs = 0;
        for (const char c : body) {
            // Line breaks inside a record are not part of the pair count, so "A" declares 18 / 2 =
            // 9 pairs.
            pairs += c != '\n' ? 1 : 0;
        }
        text += FormatString("%5d%3d", i, static_cast<int>(pairs / 2)) + body + "\n";
    }
    return text;
}

TEST(StrokeFontWritingTest, AWrittenFontReadsBackGlyphForGlyph) {
    const TEST_FONT_FOLDER fonts;
    const auto font = StrokeFontFromHershey(SmallHersheyFont());
    ASSERT_TRUE(font.has_value());
    // "A" from (0, -12) down to (-8, 9), the base line at 0 and the left
    // bound (-9) at x 0; the scale puts the cap top at the design height.
    const std::int32_t s = 32767 / 21;
    const STROKE_GLYPH& a = font->glyphs['A' - kFirstFontGlyph];
    EXPECT_EQ(a.advance, 18 * s);
    ASSERT_EQ(a.strokes.size(), 3U);
    // The start (0, -12) becomes x 0 + 9 = 9 and y 9 + 12 = 21, because y now counts upward from
    // the base line. The end (-8, 9) becomes (1, 0).
    EXPECT_EQ(a.strokes[0], (FONT_STROKE{9 * s, 21 * s, s, 0}));
    EXPECT_EQ(font->glyphs['!' - kFirstFontGlyph].strokes,
              (std::vector<FONT_STROKE>{{5 * s, 2 * s, 5 * s, 2 * s}}));

    const std::string path = fonts.path + "/hroman.fnt";
    ASSERT_EQ(WriteStrokeFontFile(path, *font), FONT_WRITE_STATUS::Ok);
    STROKE_FONT_FILE file;
    ASSERT_EQ(file.Open(path), FONT_FILE_STATUS::Ok);
    EXPECT_EQ(file.CellWidth(), font->cellWidth);
    EXPECT_EQ(file.CellHeight(), 32 * s);
    STROKE_GLYPH glyph;
    for (std::size_t g = 0; g < font->glyphs.size(); ++g) {
        ASSERT_TRUE(file.ReadGlyph(static_cast<unsigned char>(kFirstFontGlyph + g), glyph));
        EXPECT_EQ(glyph.strokes, font->glyphs[g].strokes) << g;
        EXPECT_EQ(glyph.advance, font->glyphs[g].advance) << g;
    }
}

TEST(StrokeFontWritingTest, AFontThatCannotBeWrittenLeavesTheOldFile) {
    const TEST_FONT_FOLDER fonts;
    const std::string path = fonts.path + "/custom.fnt";
    fonts.Write("custom", StandardFont(kTestGlyphs));
    const std::string old = Bytes(path);
    STROKE_FONT font;
    font.cellWidth = 400;
    font.cellHeight = 1000;
    struct CASE {
        const char* name;
        FONT_STROKE stroke;
        std::size_t count;
        FONT_WRITE_STATUS status;
    };
    // 9000 strokes of four 16-bit values take 72,000 bytes, more than a 16-bit offset can reach.
    const CASE cases[] = {
        {"x below 0", {-1, 0, 5, 5}, 1, FONT_WRITE_STATUS::OutOfRange},
        {"y beyond 16 bits", {0, 40000, 5, 5}, 1, FONT_WRITE_STATUS::OutOfRange},
        {"64 KB of strokes", {1, 1, 2, 2}, 9000, FONT_WRITE_STATUS::Full},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        font.glyphs['A' - kFirstFontGlyph].strokes.assign(row.count, row.stroke);
        EXPECT_EQ(WriteStrokeFontFile(path, font), row.status);
        EXPECT_EQ(Bytes(path), old);
        // The font goes to a temporary file first, and a refused write must not leave that file
        // behind.
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
    // A folder that is not there cannot take the temporary file.
    EXPECT_EQ(WriteStrokeFontFile(fonts.path + "/none/custom.fnt", STROKE_FONT{}),
              FONT_WRITE_STATUS::Failed);
}

TEST(StrokeFontWritingTest, TextsThatAreNoHersheyFontAreRefused) {
    const std::string good = SmallHersheyFont();
    // The third text has a count that is no number. In the fourth, the first 11-character record
    // is replaced by one that claims 3 pairs but holds one, so a reader going by the count would
    // run into the next record.
    for (const std::string& text : {std::string(), good.substr(0, good.size() / 2),
                                    "    0  xJZ\n" + good, "    0  3JZ\n" + good.substr(11)}) {
        EXPECT_FALSE(StrokeFontFromHershey(text).has_value()) << text.substr(0, 20);
    }
}

} // namespace

} // namespace kv
