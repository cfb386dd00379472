#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// One stroke of a glyph in font units, y up, relative to the glyph origin;
// equal ends are a dot.
struct FONT_STROKE {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    friend bool operator==(const FONT_STROKE&, const FONT_STROKE&) = default;
};

struct STROKE_GLYPH {
    // The file's advance width, the cell width where the file gives 0.
    std::int32_t advance = 0;
    std::vector<FONT_STROKE> strokes;
};

enum class FONT_FILE_STATUS { Ok, Missing, Improper };

// The first and last characters with a glyph; the index holds one more entry
// that ends the last glyph's strokes.
inline constexpr unsigned char kFirstFontGlyph = 32;
inline constexpr unsigned char kLastFontGlyph = 127;
inline constexpr std::size_t kFontIndexEntries = kLastFontGlyph - kFirstFontGlyph + 2;

// A stroke-font file (magic "ASv)", little-endian) in its compact or standard
// form. The header and index are checked against the file's size when it is
// opened, so a glyph read later never leaves the file; the strokes stay in
// the file and are read per glyph.
class STROKE_FONT_FILE {
public:
    FONT_FILE_STATUS Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    bool Compact() const { return compact_; }
    std::int32_t CellWidth() const { return cellWidth_; }
    std::int32_t CellHeight() const { return cellHeight_; }
    // The font units that the text height maps onto.
    std::int32_t DesignHeight() const { return compact_ ? 127 : 32767; }

    // The glyph of c; characters outside 32..127 read the glyph of "?".
    // False when the file cannot be read there.
    bool ReadGlyph(unsigned char c, STROKE_GLYPH& glyph) const;

private:
    struct INDEX_ENTRY {
        std::uint32_t offset = 0;
        std::int32_t advance = 0;
    };
    struct FILE_CLOSER {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    FONT_FILE_STATUS ReadHeader(long fileSize);

    std::unique_ptr<std::FILE, FILE_CLOSER> file_;
    bool compact_ = false;
    std::int32_t cellWidth_ = 0;
    std::int32_t cellHeight_ = 0;
    std::array<INDEX_ENTRY, kFontIndexEntries> index_{};
};

} // namespace kv
