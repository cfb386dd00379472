#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The fields of the bitmap information header, in file order. Headers longer
// than 40 bytes (the V4 and V5 forms) keep their first 40 bytes here.
struct BMP_INFO {
    std::uint32_t headerSize = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

inline constexpr std::uint32_t kBmpUncompressed = 0;
inline constexpr std::uint32_t kBmpBitFields = 3;
inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::size_t kBmpInfoHeaderSize = 40;

// One colour-table entry; stored as blue, green, red, 0.
struct BmpColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const BmpColour&) const = default;
};

// A device-independent bitmap: the header, the colour table and the pixel rows
// as the file holds them (bottom row first, each padded to 4 bytes).
struct BMP_IMAGE {
    BMP_INFO info;
    std::vector<BmpColour> palette;
    // Red, green and blue masks of a bit-field image.
    std::uint32_t masks[3] = {0, 0, 0};
    std::vector<std::uint8_t> pixels;
};

// Bytes of one stored row of the given width and depth.
std::size_t BmpRowBytes(std::int32_t width, int bitCount);

// An uncompressed image of 1, 4, 8 or 24 bits per pixel, all pixels 0; the
// indexed depths get a full colour table of black entries.
BMP_IMAGE MakeBmpImage(std::int32_t width, std::int32_t height, int bitCount);

// The palette index of pixel (x, y), row 0 at the top; indexed images only.
int BmpPixelIndex(const BMP_IMAGE& image, std::int32_t x, std::int32_t y);
void SetBmpPixelIndex(BMP_IMAGE& image, std::int32_t x, std::int32_t y, int index);
// The colour of pixel (x, y) whatever the depth.
BmpColour BmpPixelColour(const BMP_IMAGE& image, std::int32_t x, std::int32_t y);
// 24-bit images only.
void SetBmpPixelColour(BMP_IMAGE& image, std::int32_t x, std::int32_t y, BmpColour colour);

// Pixels per metre of a resolution in dots per inch, rounded half away from zero.
std::int32_t PixelsPerMetre(int dotsPerInch);

// The whole file: file header, 40-byte information header, a full colour
// table up to 8 bits per pixel, the rows. A nonzero dpi sets both resolution
// fields. None for a depth other than 1, 4, 8 or 24 or a size that does not fit.
std::optional<std::string> BmpFileBytes(const BMP_IMAGE& image, int dotsPerInch);

// Writes the file through a whole-file replacement, so the target changes only
// after a complete write; false when no file could be made or written.
bool WriteBitmapFile(const std::string& path, const BMP_IMAGE& image, int dotsPerInch);

// Reads the bytes of a file; none when any header field, the colour table or
// the pixels do not fit the file or each other (a nonzero image size smaller
// than the rows included), or the image is compressed. A top-down file
// (negative height) comes back like a bottom-up one of the same picture.
// Shows nothing.
std::optional<BMP_IMAGE> ParseBitmapFile(std::string_view bytes);

// Reads a file; only a file that cannot be opened reports the standard read
// error.
std::optional<BMP_IMAGE> LoadBitmapFile(const std::string& path);

} // namespace kv
