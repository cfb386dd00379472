/*
 * Converts bitmap files to and from an in-memory image whose rows lie bottom first. Parsing checks
 * the header, then the places of the colour table and the rows against the file length, before it
 * copies pixels. Writing accepts fewer depths than reading and emits a fresh 40-byte header. The
 * pixel accessors count y from the top and share ByteOf to find the stored byte; they check
 * neither coordinates nor buffer size, so the caller keeps x and y inside the image and the pixel
 * buffer in step with the header fields.
 */
#include "foundation/files/bmp_files.hpp"

#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/errors.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>

namespace kv {

namespace {

constexpr std::uint16_t kBmpSignature = 0x4D42; // "BM"

bool IsWrittenDepth(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

bool IsKnownDepth(int bitCount) {
    return IsWrittenDepth(bitCount) || bitCount == 16 || bitCount == 32;
}

// The information header forms in use: the plain one, the two with masks and
// the V4 and V5 forms.
bool IsKnownHeaderSize(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

std::size_t FullTableSize(int bitCount) {
    // Gives 2, 16 or 256 entries for 1, 4 or 8 bits, and none for deeper images, whose pixels hold
    // colours directly.
    return bitCount <= 8 ? std::size_t{1} << bitCount : 0;
}

std::size_t PixelBytes(const BMP_IMAGE& image) {
    return BmpRowBytes(image.info.width, image.info.bitCount) *
           static_cast<std::size_t>(image.info.height);
}

// Offset of the byte of row y (0 at the top) holding column `bitOffset`.
std::size_t ByteOf(const BMP_IMAGE& image, std::int32_t y, std::size_t bitOffset) {
    // Flips the row number: with a height of 10, y 0 is stored row 9 and y 9 is stored row 0.
    const auto stored = static_cast<std::size_t>(image.info.height - 1 - y);
    return stored * BmpRowBytes(image.info.width, image.info.bitCount) + bitOffset / 8;
}

std::uint8_t ScaledChannel(std::uint32_t pixel, std::uint32_t mask) {
    // A zero mask would make the shift 32, which is undefined for a 32-bit value, so an absent
    // channel reads as 0.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    // The largest value the mask can hold maps to 255. For mask 0x7C00 the shift is 10 and top is
    // 31, so 31 gives 255 and 16 gives 131. The 64-bit types keep the product with 255 from
    // overflowing under a wide mask.
    const std::uint64_t top = mask >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>(value * 255 / top);
}

void StoreInfo(std::uint8_t* at, const BMP_INFO& info) {
    StoreLe32(at, info.headerSize);
    StoreLeI32(at + 4, info.width);
    StoreLeI32(at + 8, info.height);
    StoreLe16(at + 12, info.planes);
    StoreLe16(at + 14, info.bitCount);
    StoreLe32(at + 16, info.compression);
    StoreLe32(at + 20, info.sizeImage);
    StoreLeI32(at + 24, info.xPelsPerMeter);
    StoreLeI32(at + 28, info.yPelsPerMeter);
    StoreLe32(at + 32, info.clrUsed);
    StoreLe32(at + 36, info.clrImportant);
}

// Reads 40 bytes unconditionally, so the caller checks the length first.
BMP_INFO LoadInfo(const std::uint8_t* at) {
    BMP_INFO info;
    info.headerSize = LoadLe32(at);
    info.width = LoadLeI32(at + 4);
    info.height = LoadLeI32(at + 8);
    info.planes = LoadLe16(at + 12);
    info.bitCount = LoadLe16(at + 14);
    info.compression = LoadLe32(at + 16);
    info.sizeImage = LoadLe32(at + 20);
    info.xPelsPerMeter = LoadLeI32(at + 24);
    info.yPelsPerMeter = LoadLeI32(at + 28);
    info.clrUsed = LoadLe32(at + 32);
    info.clrImportant = LoadLe32(at + 36);
    return info;
}

bool HasSoundInfo(const BMP_INFO& info) {
    // The lowest 32-bit height is refused because ParseBitmapFile negates negative heights, and
    // that one has no positive counterpart.
    if (!IsKnownHeaderSize(info.headerSize) || info.width <= 0 || info.height == 0 ||
        info.height == std::numeric_limits<std::int32_t>::min() || info.planes != 1 ||
        !IsKnownDepth(info.bitCount)) {
        return false;
    }
    if (info.compression == kBmpBitFields) {
        if (info.bitCount != 16 && info.bitCount != 32) {
            return false;
        }
    } else if (info.compression != kBmpUncompressed) {
        return false;
    }
    // An indexed image may not claim more colours than its depth can address. Deeper images may
    // state any count here; the parser tests that table's extent against the file later.
    return info.bitCount > 8 || info.clrUsed <= FullTableSize(info.bitCount);
}

void SetDefaultMasks(BMP_IMAGE& image) {
    // The 16-bit default gives each channel 5 bits and leaves the top bit unused. A bit-field file
    // replaces these masks with its own.
    if (image.info.bitCount == 16) {
        image.masks[0] = 0x7C00;
        image.masks[1] = 0x03E0;
        image.masks[2] = 0x001F;
    } else {
        image.masks[0] = 0xFF0000;
        image.masks[1] = 0x00FF00;
        image.masks[2] = 0x0000FF;
    }
}

} // namespace

std::size_t BmpRowBytes(std::int32_t width, int bitCount) {
    // The product is taken in 64 bits so that a large width cannot overflow it. Rounding up to
    // whole 32-bit units pads the row: 10 pixels of 24 bits are 240 bits, giving 8 units or 32
    // bytes.
    const std::uint64_t bits = static_cast<std::uint64_t>(width) * static_cast<unsigned>(bitCount);
    return static_cast<std::size_t>((bits + 31) / 32 * 4);
}

BMP_IMAGE MakeBmpImage(std::int32_t width, std::int32_t height, int bitCount) {
    BMP_IMAGE image;
    image.info.width = width;
    image.info.height = height;
    image.info.bitCount = static_cast<std::uint16_t>(bitCount);
    image.palette.resize(FullTableSize(bitCount));
    // PixelBytes reads the width, height and depth from the header, so those must be set before
    // this.
    image.pixels.assign(PixelBytes(image), 0);
    return image;
}

int BmpPixelIndex(const BMP_IMAGE& image, std::int32_t x, std::int32_t y) {
    const int bits = image.info.bitCount;
    const std::size_t bitOffset = static_cast<std::size_t>(x) * static_cast<unsigned>(bits);
    const std::uint8_t byte = image.pixels[ByteOf(image, y, bitOffset)];
    // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x 3 has bit offset 12, so
    // it lies in byte 1 with shift 0, the low half.
    const int shift = 8 - bits - static_cast<int>(bitOffset % 8);
    return (byte >> shift) & ((1 << bits) - 1);
}

void SetBmpPixelIndex(BMP_IMAGE& image, std::int32_t x, std::int32_t y, int index) {
    const int bits = image.info.bitCount;
    const std::size_t bitOffset = static_cast<std::size_t>(x) * static_cast<unsigned>(bits);
    std::uint8_t& byte = image.pixels[ByteOf(image, y, bitOffset)];
    const int shift = 8 - bits - static_cast<int>(bitOffset % 8);
    // The mask limits the change to this pixel's bits: its neighbours in the byte survive, and
    // index bits beyond the depth are dropped.
    const int mask = ((1 << bits) - 1) << shift;
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((index << shift) & mask));
}

BmpColour BmpPixelColour(const BMP_IMAGE& image, std::int32_t x, std::int32_t y) {
    const int bits = image.info.bitCount;
    if (bits <= 8) {
        const auto index = static_cast<std::size_t>(BmpPixelIndex(image, x, y));
        // A file may carry a table shorter than its depth allows, so an index past its end reads
        // as black.
        return index < image.palette.size() ? image.palette[index] : BmpColour{};
    }
    const std::size_t bitOffset = static_cast<std::size_t>(x) * static_cast<unsigned>(bits);
    const std::uint8_t* at = image.pixels.data() + ByteOf(image, y, bitOffset);
    if (bits == 24) {
        return {at[2], at[1], at[0]};
    }
    const std::uint32_t pixel = bits == 16 ? LoadLe16(at) : LoadLe32(at);
    return {ScaledChannel(pixel, image.masks[0]), ScaledChannel(pixel, image.masks[1]),
            ScaledChannel(pixel, image.masks[2])};
}

void SetBmpPixelColour(BMP_IMAGE& image, std::int32_t x, std::int32_t y, BmpColour colour) {
    // The 24 bits per pixel are fixed here, whatever depth the header states.
    std::uint8_t* at = image.pixels.data() + ByteOf(image, y, static_cast<std::size_t>(x) * 24);
    at[0] = colour.blue;
    at[1] = colour.green;
    at[2] = colour.red;
}

std::int32_t PixelsPerMetre(int dotsPerInch) {
    // An inch is 0.0254 metres, so 96 dots per inch is about 3779.5 and becomes 3780.
    return RoundToInt(dotsPerInch / 0.0254);
}

std::optional<std::string> BmpFileBytes(const BMP_IMAGE& image, int dotsPerInch) {
    const BMP_INFO& in = image.info;
    const std::size_t tableSize = FullTableSize(in.bitCount);
    // A palette shorter than the full table is accepted, but the pixel buffer must match the
    // header's size exactly.
    if (!IsWrittenDepth(in.bitCount) || in.width <= 0 || in.height <= 0 ||
        image.palette.size() > tableSize || image.pixels.size() != PixelBytes(image)) {
        return std::nullopt;
    }
    // The table always takes its full size, so 8-bit pixels start at 14 + 40 + 1024 = 1078.
    const std::size_t pixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + 4 * tableSize;
    const std::size_t fileSize = pixelOffset + image.pixels.size();
    if (fileSize > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    // The zero fill supplies what is not stored below: the reserved header bytes, the fourth byte
    // of each colour entry and any entries the palette lacks.
    std::string bytes(fileSize, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    StoreLe16(out, kBmpSignature);
    StoreLe32(out + 2, static_cast<std::uint32_t>(fileSize));
    StoreLe32(out + 10, static_cast<std::uint32_t>(pixelOffset));

    // Starting from defaults drops a longer header size or colour count left from a parsed file.
    // The zero clrUsed agrees with the full table written below.
    BMP_INFO info;
    info.width = in.width;
    info.height = in.height;
    info.bitCount = in.bitCount;
    info.sizeImage = static_cast<std::uint32_t>(image.pixels.size());
    info.xPelsPerMeter = dotsPerInch != 0 ? PixelsPerMetre(dotsPerInch) : in.xPelsPerMeter;
    info.yPelsPerMeter = dotsPerInch != 0 ? PixelsPerMetre(dotsPerInch) : in.yPelsPerMeter;
    StoreInfo(out + kBmpFileHeaderSize, info);

    std::uint8_t* entry = out + kBmpFileHeaderSize + kBmpInfoHeaderSize;
    for (const BmpColour& colour : image.palette) {
        entry[0] = colour.blue;
        entry[1] = colour.green;
        entry[2] = colour.red;
        entry += 4;
    }
    std::copy(image.pixels.begin(), image.pixels.end(), out + pixelOffset);
    return bytes;
}

bool WriteBitmapFile(const std::string& path, const BMP_IMAGE& image, int dotsPerInch) {
    const std::optional<std::string> bytes = BmpFileBytes(image, dotsPerInch);
    return bytes && kv::platform::FileWriter().ReplaceFile(path, *bytes);
}

std::optional<BMP_IMAGE> ParseBitmapFile(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint64_t size = bytes.size();
    // The length test comes first, so the signature and the 40 header bytes are known to be
    // present when read.
    if (size < kBmpFileHeaderSize + kBmpInfoHeaderSize || LoadLe16(data) != kBmpSignature) {
        return std::nullopt;
    }
    BMP_IMAGE image;
    image.info = LoadInfo(data + kBmpFileHeaderSize);
    BMP_INFO& info = image.info;
    if (!HasSoundInfo(info) || kBmpFileHeaderSize + info.headerSize > size) {
        return std::nullopt;
    }
    // A negative height stores the top row first; kept bottom row first here
    // like every other image.
    const bool topDown = info.height < 0;
    info.height = topDown ? -info.height : info.height;
    // A 40-byte header is followed by its masks; the longer forms hold them.
    std::uint64_t tableStart = kBmpFileHeaderSize + info.headerSize;
    SetDefaultMasks(image);
    if (info.compression == kBmpBitFields) {
        // The masks begin right after the first 40 header bytes in either arrangement, inside a
        // longer header or following a short one.
        const std::uint8_t* masks = data + kBmpFileHeaderSize + kBmpInfoHeaderSize;
        // Only here do the masks lie beyond the header already checked, so they push the colour
        // table back 12 bytes and need their own length test.
        if (info.headerSize == kBmpInfoHeaderSize) {
            tableStart += 12;
            if (tableStart > size) {
                return std::nullopt;
            }
        }
        for (int i = 0; i < 3; ++i) {
            image.masks[i] = LoadLe32(masks + 4 * i);
        }
    }
    // A zero count means a full table. With more than 8 bits a nonzero count still reserves space
    // before the pixels, though those entries are not loaded.
    const std::uint64_t entries = info.clrUsed != 0 ? info.clrUsed : FullTableSize(info.bitCount);
    const std::uint64_t tableEnd = tableStart + 4 * entries;
    const std::uint64_t pixelOffset = LoadLe32(data + 10);
    const std::uint64_t rowBytes = BmpRowBytes(info.width, info.bitCount);
    const auto rows = static_cast<std::uint64_t>(info.height);
    // The order matters: pixelOffset is known to be within the file before it is subtracted.
    // Dividing the remaining bytes by the row size avoids multiplying untested sizes, and a
    // positive width keeps rowBytes above zero.
    if (tableEnd > size || pixelOffset < tableEnd || pixelOffset > size ||
        rows > (size - pixelOffset) / rowBytes ||
        (info.sizeImage != 0 && info.sizeImage < rowBytes * rows)) {
        return std::nullopt;
    }
    if (info.bitCount <= 8) {
        image.palette.resize(static_cast<std::size_t>(entries));
        for (std::size_t i = 0; i < image.palette.size(); ++i) {
            const std::uint8_t* entry = data + tableStart + 4 * i;
            image.palette[i] = {entry[2], entry[1], entry[0]};
        }
    }
    const std::uint8_t* pixels = data + pixelOffset;
    image.pixels.assign(pixels, pixels + rowBytes * rows);
    if (topDown) {
        // Whole rows are exchanged, padding included, from both ends inwards; the middle row of an
        // odd height stays put.
        for (std::uint64_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                             image.pixels.begin() +
                                 static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                             image.pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
        }
    }
    return image;
}

std::optional<BMP_IMAGE> LoadBitmapFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        ReportReadError(path);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
    }
    // A zero count from fread means either the end or an error, so the flag is taken before the
    // stream is closed, and a partial read is discarded.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? std::nullopt : ParseBitmapFile(bytes);
}

} // namespace kv
