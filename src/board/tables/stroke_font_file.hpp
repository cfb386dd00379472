#pragma once

#include <array>
#include <cstdint>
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

// A whole font to write: the cell and the glyphs of 32..127.
struct STROKE_FONT {
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    std::array<STROKE_GLYPH, kFontIndexEntries - 1> glyphs;
};

enum class FONT_WRITE_STATUS { Ok, OutOfRange, Full, Failed };

// Where the strokes begin in the standard form, after the header and index;
// no offset may pass 65535.
inline constexpr std::size_t kStandardStrokesStart = 398;
inline constexpr std::size_t kLargestFontOffset = 0xFFFF;
// The glyph's advance and coordinates fit the standard form's 16 bits.
bool GlyphFitsStandardForm(const STROKE_GLYPH& glyph);

// The font in the standard form. It goes to a temporary file beside the path
// that replaces the path only once complete, so a failed write leaves the
// old font. OutOfRange: a glyph's x or an advance beyond 0..65535, a y beyond
// -32768..32767, or a cell beyond 16 bits; Full: more than the 16-bit
// offsets reach; nothing is written then.
FONT_WRITE_STATUS WriteStrokeFontFile(const std::string& path, const STROKE_FONT& font);

// A stroke-font file (magic "ASv)", little-endian) in its compact or standard
// form. The file, at most 64 KB, is read whole when it is opened and its
// header and index checked against its size, so a glyph read later never
// leaves it.
class STROKE_FONT_FILE {
public:
    FONT_FILE_STATUS Open(const std::string& path);
    void Close();
    bool IsOpen() const { return open_; }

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

    FONT_FILE_STATUS ReadHeader();

    std::vector<unsigned char> bytes_;
    bool open_ = false;
    bool compact_ = false;
    std::int32_t cellWidth_ = 0;
    std::int32_t cellHeight_ = 0;
    std::array<INDEX_ENTRY, kFontIndexEntries> index_{};
};

} // namespace kv
