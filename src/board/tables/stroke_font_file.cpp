/*
 * Reads stroke fonts from a compact or a standard binary form and writes them in the standard one.
 * Opening loads the whole file into memory and checks the header and index once; glyphs are then
 * decoded on demand from those bytes, relying on that check. Both forms hold an index of 16-bit
 * offsets in which each glyph's strokes end where the next entry begins. Writing checks the
 * ranges, builds the complete image in memory and only then touches the disk.
 */
#include "board/tables/stroke_font_file.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kv {

namespace {

constexpr unsigned char kMagic[4] = {'A', 'S', 'v', ')'};
constexpr char kCompactFormat = '1';
constexpr long kLargestOffset = static_cast<long>(kLargestFontOffset);
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kStandardIndexStart = 10;
constexpr std::size_t kCompactEntrySize = 3;
constexpr std::size_t kStandardEntrySize = 4;
constexpr std::size_t kCompactStrokeSize = 4;
constexpr std::size_t kStandardStrokeSize = 8;
// 97 index entries of 4 bytes after the 10-byte header put the first stroke at 10 + 388 = 398; the
// writer's offsets start from that constant.
static_assert(kStandardStrokesStart ==
              kStandardIndexStart + (kFontIndexEntries * kStandardEntrySize));

struct FILE_CLOSER {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::uint32_t U16(const unsigned char* bytes) {
    return bytes[0] | (static_cast<std::uint32_t>(bytes[1]) << 8);
}

// The narrowing to 16 bits restores the sign: bytes FF FF give 65535, then -1.
std::int32_t I16(const unsigned char* bytes) {
    return static_cast<std::int16_t>(U16(bytes));
}

// Keeps the low 16 bits, low byte first, so negative y values use it too: -2 becomes FE FF.
// Callers check the range beforehand, as larger values would be cut silently.
void PutU16(std::string& bytes, std::int32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

bool IsU16(std::int32_t value) {
    return value >= 0 && value <= 0xFFFF;
}

bool IsI16(std::int32_t value) {
    return value >= -0x8000 && value <= 0x7FFF;
}

bool FitsStandardForm(const STROKE_FONT& font) {
    return IsU16(font.cellWidth) && IsU16(font.cellHeight) &&
           std::all_of(font.glyphs.begin(), font.glyphs.end(),
                       [](const STROKE_GLYPH& glyph) { return GlyphFitsStandardForm(glyph); });
}

} // namespace

bool GlyphFitsStandardForm(const STROKE_GLYPH& glyph) {
    return IsU16(glyph.advance) &&
           std::all_of(glyph.strokes.begin(), glyph.strokes.end(), [](const FONT_STROKE& s) {
               return IsU16(s.x1) && IsU16(s.x2) && IsI16(s.y1) && IsI16(s.y2);
           });
}

FONT_FILE_STATUS STROKE_FONT_FILE::Open(const std::string& path) {
    // Closing first means that a failed open leaves no earlier font readable.
    Close();
    const std::unique_ptr<std::FILE, FILE_CLOSER> file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr) {
        return FONT_FILE_STATUS::Missing;
    }
    // Offsets are 16-bit: strokes past 64 KB were written with offsets that
    // wrapped and would be read as other glyphs'. One byte more than that is
    // read to tell such a file.
    bytes_.resize(kLargestOffset + 2);
    bytes_.resize(std::fread(bytes_.data(), 1, bytes_.size(), file.get()));
    // A short read is the normal case, so ferror is what tells a read error from the end of the
    // file. 65535 bytes pass, 65536 don't.
    const bool addressable =
        std::ferror(file.get()) == 0 && bytes_.size() <= static_cast<std::size_t>(kLargestOffset);
    const FONT_FILE_STATUS status = addressable ? ReadHeader() : FONT_FILE_STATUS::Improper;
    if (status != FONT_FILE_STATUS::Ok) {
        Close();
    }
    return status;
}

// Cell size, form and index keep their last values; open_ alone tells whether they describe a
// loaded font.
void STROKE_FONT_FILE::Close() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    open_ = false;
}

// Needs the file's bytes already loaded. It sets open_ only after the last index entry has passed,
// so a half-checked index is not used by ReadGlyph.
FONT_FILE_STATUS STROKE_FONT_FILE::ReadHeader() {
    const unsigned char* header = bytes_.data();
    if (bytes_.size() < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return FONT_FILE_STATUS::Improper;
    }
    // Only '1' selects the compact form; any other byte here is read as standard.
    compact_ = header[5] == kCompactFormat;
    std::size_t indexStart = kHeaderSize;
    if (compact_) {
        cellWidth_ = header[6];
        cellHeight_ = header[7];
    } else {
        // The standard header is two bytes longer than the size checked above, and the cell
        // height's bytes lie in that part.
        if (bytes_.size() < kStandardIndexStart) {
            return FONT_FILE_STATUS::Improper;
        }
        cellWidth_ = static_cast<std::int32_t>(U16(header + 6));
        cellHeight_ = static_cast<std::int32_t>(U16(header + 8));
        indexStart = kStandardIndexStart;
    }
    const std::size_t entrySize = compact_ ? kCompactEntrySize : kStandardEntrySize;
    const std::size_t indexSize = kFontIndexEntries * entrySize;
    if (bytes_.size() < indexStart + indexSize) {
        return FONT_FILE_STATUS::Improper;
    }
    // Strokes lie between the index and the end of the file, glyph after
    // glyph: each offset at or after the one before it.
    std::uint32_t lowest = static_cast<std::uint32_t>(indexStart + indexSize);
    for (std::size_t i = 0; i < kFontIndexEntries; ++i) {
        const unsigned char* entry = header + indexStart + (i * entrySize);
        INDEX_ENTRY& slot = index_[i];
        slot.offset = U16(entry);
        slot.advance = static_cast<std::int32_t>(compact_ ? entry[2] : U16(entry + 2));
        if (slot.advance == 0) {
            slot.advance = cellWidth_;
        }
        // An offset equal to the one before is a glyph without strokes, and one equal to the file
        // size is a valid end. Refusing a decreasing offset keeps the unsigned subtraction in
        // ReadGlyph from wrapping.
        if (slot.offset < lowest || slot.offset > bytes_.size()) {
            return FONT_FILE_STATUS::Improper;
        }
        lowest = slot.offset;
    }
    open_ = true;
    return FONT_FILE_STATUS::Ok;
}

// The strokes are cleared even on failure, while the advance is then left as it was.
bool STROKE_FONT_FILE::ReadGlyph(unsigned char c, STROKE_GLYPH& glyph) const {
    glyph.strokes.clear();
    if (!open_) {
        return false;
    }
    if (c < kFirstFontGlyph || c > kLastFontGlyph) {
        c = '?';
    }
    // The last glyph, 127, has g = 95, so g + 1 = 96 is still inside the 97 entries.
    const std::size_t g = c - kFirstFontGlyph;
    const std::size_t strokeSize = compact_ ? kCompactStrokeSize : kStandardStrokeSize;
    // The division drops an incomplete last stroke: 20 bytes in the standard form give 2 strokes
    // and 4 ignored bytes.
    const std::size_t count = (index_[g + 1].offset - index_[g].offset) / strokeSize;
    glyph.advance = index_[g].advance;
    glyph.strokes.reserve(count);
    // The index was checked against the file's size when it was opened.
    const unsigned char* raw = bytes_.data() + index_[g].offset;
    for (std::size_t i = 0; i < count; ++i, raw += strokeSize) {
        if (compact_) {
            // In the compact form x is an unsigned byte and y a signed one: FF is 255 as x but -1
            // as y.
            glyph.strokes.push_back({raw[0], static_cast<std::int8_t>(raw[1]), raw[2],
                                     static_cast<std::int8_t>(raw[3])});
        } else {
            glyph.strokes.push_back({static_cast<std::int32_t>(U16(raw)), I16(raw + 2),
                                     static_cast<std::int32_t>(U16(raw + 4)), I16(raw + 6)});
        }
    }
    return true;
}

FONT_WRITE_STATUS WriteStrokeFontFile(const std::string& path, const STROKE_FONT& font) {
    if (!FitsStandardForm(font)) {
        return FONT_WRITE_STATUS::OutOfRange;
    }
    std::string bytes(kMagic, kMagic + sizeof kMagic);
    // These two bytes, the magic and the two cell sizes make up the 10-byte standard header; the
    // '0' keeps ReadHeader from taking the file as compact.
    bytes += '\0';
    bytes += '0';
    PutU16(bytes, font.cellWidth);
    PutU16(bytes, font.cellHeight);
    std::string strokes;
    const std::size_t start = kStandardStrokesStart;
    for (std::size_t g = 0; g < kFontIndexEntries; ++g) {
        // The index is written while the strokes gather separately, so an offset is 398 plus the
        // strokes so far: if the first glyph has 2 strokes, the second starts at 398 + 16 = 414.
        const std::size_t offset = start + strokes.size();
        // With 8 bytes a stroke, 65535 - 398 leaves room for 8142 strokes in the whole font.
        if (offset > static_cast<std::size_t>(kLargestOffset)) {
            return FONT_WRITE_STATUS::Full;
        }
        PutU16(bytes, static_cast<std::int32_t>(offset));
        // The closing entry carries just the end offset. It has no glyph, so the loop must leave
        // before indexing the 96 glyphs with 96.
        if (g + 1 == kFontIndexEntries) {
            PutU16(bytes, 0);
            break;
        }
        const STROKE_GLYPH& glyph = font.glyphs[g];
        // An advance of 0 is written as it is and reads back as the cell width.
        PutU16(bytes, glyph.advance);
        for (const FONT_STROKE& s : glyph.strokes) {
            for (const std::int32_t v : {s.x1, s.y1, s.x2, s.y2}) {
                PutU16(strokes, v);
            }
        }
    }
    bytes += strokes;
    if (bytes.size() > static_cast<std::size_t>(kLargestOffset)) {
        return FONT_WRITE_STATUS::Full;
    }
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return FONT_WRITE_STATUS::Failed;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered data, so its result counts as much as fwrite's, and it must come
    // before the rename.
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) {
        std::filesystem::rename(temporary, path, error);
        if (!error) {
            return FONT_WRITE_STATUS::Ok;
        }
    }
    std::filesystem::remove(temporary, error);
    return FONT_WRITE_STATUS::Failed;
}

} // namespace kv
