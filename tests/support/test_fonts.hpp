#pragma once

#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/tables/stroke_font_file.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdlib.h>
#include <string>
#include <vector>

namespace kv {

struct TEST_GLYPH {
    std::uint16_t advance = 0;
    std::vector<FONT_STROKE> strokes;
};

inline void PutU16(std::string& bytes, std::uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A standard-format font: cell 400 x 1000, the glyphs given, every other
// character empty.
inline std::string StandardFont(const std::map<char, TEST_GLYPH>& glyphs) {
    std::string head = "ASv)";
    head += '\0';
    head += '0';
    PutU16(head, 400);
    PutU16(head, 1000);
    std::string index;
    std::string strokes;
    const std::size_t start = head.size() + (kFontIndexEntries * 4);
    for (std::size_t g = 0; g < kFontIndexEntries; ++g) {
        const auto c = static_cast<char>(kFirstFontGlyph + g);
        const auto found = g + 1 < kFontIndexEntries ? glyphs.find(c) : glyphs.end();
        PutU16(index, static_cast<std::uint32_t>(start + strokes.size()));
        PutU16(index, found != glyphs.end() ? found->second.advance : 0);
        if (found != glyphs.end()) {
            for (const FONT_STROKE& s : found->second.strokes) {
                for (const std::int32_t v : {s.x1, s.y1, s.x2, s.y2}) {
                    PutU16(strokes, static_cast<std::uint32_t>(v));
                }
            }
        }
    }
    return head + index + strokes;
}

// A: one stroke, advance 300; B: upright, advance 200; C: a dot, cell
// advance; ?: what characters without a glyph draw.
inline const std::map<char, TEST_GLYPH> kTestGlyphs = {
    {'A', {300, {{0, 0, 100, 200}}}},
    {'B', {200, {{0, 0, 0, 200}}}},
    {'C', {0, {{50, 50, 50, 50}}}},
    {'?', {0, {{10, 10, 20, 20}}}},
};

// Every printable character one upright stroke across the design height,
// advance 24000: texts of any characters have a box.
inline std::map<char, TEST_GLYPH> EveryCharacterGlyphs() {
    std::map<char, TEST_GLYPH> glyphs;
    for (char c = ' '; c <= '~'; ++c) {
        glyphs[c] = {24000, {{0, 0, 20000, 32767}}};
    }
    return glyphs;
}

// A folder of its own for font files, removed at the end; the program's
// text engine, installed as the block builder (a test before may have left
// another), looks there meanwhile.
class TEST_FONT_FOLDER {
public:
    TEST_FONT_FOLDER() {
        ProgramTextEngine().SetFontFolder(path);
        InstallTextBlockBuilder();
    }
    ~TEST_FONT_FOLDER() {
        ProgramTextEngine().SetFontFolder({});
        std::filesystem::remove_all(path);
    }
    TEST_FONT_FOLDER(const TEST_FONT_FOLDER&) = delete;
    TEST_FONT_FOLDER& operator=(const TEST_FONT_FOLDER&) = delete;

    // Under the font table's file name, without "fnt".
    void Write(const std::string& file, const std::string& bytes) const {
        std::ofstream(path + "/" + file + ".fnt", std::ios::binary) << bytes;
    }

    const std::string path = Make();

private:
    static std::string Make() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-font-XXXXXX").string();
        return mkdtemp(pattern.data());
    }
};

} // namespace kv
