/*
 * Checks the BMP writer and parser through exact header bytes, round trips on disk and
 * deliberately damaged byte strings. PatternImage builds test pictures, BmpFileBytes turns them
 * into file contents, and the parse tests patch fields in those bytes before handing them to
 * ParseBitmapFile. Offsets count from the start of the file: a 14-byte file header, a 40-byte info
 * header, then the colour table or pixels at 54. The disk tests use a scratch folder and recorded
 * message boxes to check leftovers and user messages.
 */
#include "foundation/containers/little_endian.hpp"
#include "foundation/files/bmp_files.hpp"
#include "scratch_fixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace kv {
namespace {

const std::uint8_t* BytesOf(const std::string& file) {
    return reinterpret_cast<const std::uint8_t*>(file.data());
}

// An image whose pixels and palette differ everywhere, so that a mixed-up
// row, column or table entry shows.
BMP_IMAGE PatternImage(int bitCount) {
    BMP_IMAGE image = MakeBmpImage(7, 3, bitCount);
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        image.palette[i] = {v, static_cast<std::uint8_t>(255 - v),
                            static_cast<std::uint8_t>(v * 3)};
    }
    // An index must stay inside the palette, so the modulus is 2, 16 or 256. At x = 6, y = 2 the
    // sum is 53, giving index 1, 5 or 53; at 24 bits the 53 itself becomes the red channel.
    const int colours = bitCount <= 8 ? 1 << bitCount : 256;
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 7; ++x) {
            const int value = (x * 5 + y * 11 + 1) % colours;
            if (bitCount <= 8) {
                SetBmpPixelIndex(image, x, y, value);
            } else {
                SetBmpPixelColour(image, x, y,
                                  {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(x),
                                   static_cast<std::uint8_t>(y)});
            }
        }
    }
    return image;
}

TEST(BmpFiles, HeadersHaveTheExactLayout) {
    struct Case {
        int bits;
        std::uint32_t pixelOffset;
        std::size_t rowBytes;
    };
    // The pixel offset is 54 plus four bytes per table entry: 2 entries give 62, 16 give 118, 256
    // give 1078, and 24 bits has no table. Rows are padded to a multiple of four bytes, so seven
    // pixels need 1, 4, 7 or 21 bytes and occupy 4, 4, 8 or 24.
    for (const Case c : {Case{1, 62, 4}, Case{4, 118, 4}, Case{8, 1078, 8}, Case{24, 54, 24}}) {
        SCOPED_TRACE(c.bits);
        const std::string file = BmpFileBytes(PatternImage(c.bits), 300).value();
        const std::uint8_t* b = BytesOf(file);
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(LoadLe32(b + 2), file.size());
        EXPECT_EQ(LoadLe32(b + 6), 0u);
        EXPECT_EQ(LoadLe32(b + 10), c.pixelOffset);
        EXPECT_EQ(LoadLe32(b + 14), 40u);
        EXPECT_EQ(LoadLeI32(b + 18), 7);
        EXPECT_EQ(LoadLeI32(b + 22), 3);
        EXPECT_EQ(LoadLe16(b + 26), 1);
        EXPECT_EQ(LoadLe16(b + 28), c.bits);
        EXPECT_EQ(LoadLe32(b + 30), 0u);
        EXPECT_EQ(LoadLe32(b + 34), c.rowBytes * 3);
        EXPECT_EQ(LoadLeI32(b + 38), 11811);
        EXPECT_EQ(LoadLeI32(b + 42), 11811);
        EXPECT_EQ(LoadLe32(b + 46), 0u);
        EXPECT_EQ(LoadLe32(b + 50), 0u);
        EXPECT_EQ(file.size(), c.pixelOffset + c.rowBytes * 3);
    }
}

TEST(BmpFiles, TableIsBlueGreenRedZeroAndRowsBottomFirst) {
    BMP_IMAGE image = MakeBmpImage(2, 2, 8);
    image.palette[1] = {10, 20, 30};
    SetBmpPixelIndex(image, 1, 0, 1); // top row
    const std::string file = BmpFileBytes(image, 0).value();
    const std::uint8_t* table = BytesOf(file) + 54;
    EXPECT_EQ(std::vector<int>(table + 4, table + 8), (std::vector<int>{30, 20, 10, 0}));
    const std::uint8_t* rows = BytesOf(file) + 1078;
    // Rows are four bytes with padding: bytes 0 to 3 hold the bottom row, 4 to 7 the top one. The
    // pixel at x = 1, y = 0 lands at 4 + 1 = 5.
    EXPECT_EQ(std::vector<int>(rows, rows + 8), (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0}));
}

TEST(BmpFiles, DpiZeroKeepsTheResolutionFields) {
    BMP_IMAGE image = PatternImage(24);
    image.info.xPelsPerMeter = 3780;
    image.info.yPelsPerMeter = 2835;
    const std::string file = BmpFileBytes(image, 0).value();
    EXPECT_EQ(LoadLeI32(BytesOf(file) + 38), 3780);
    EXPECT_EQ(LoadLeI32(BytesOf(file) + 42), 2835);
    // 96 / 0.0254 is 3779.53, so truncation would give 3779 here. Adding a half and truncating
    // would turn -11811.02 into -11810 below, so negative values must round by their own sign.
    EXPECT_EQ(PixelsPerMetre(96), 3780);
    EXPECT_EQ(PixelsPerMetre(-300), -11811);
}

TEST(BmpFiles, UnwritableDepthsAndSizesAreRefused) {
    EXPECT_FALSE(BmpFileBytes(MakeBmpImage(4, 4, 16), 0));
    EXPECT_FALSE(BmpFileBytes(MakeBmpImage(0, 4, 8), 0));
    BMP_IMAGE shortPixels = MakeBmpImage(4, 4, 8);
    // Four rows of four bytes need 16; with 15 the last row would be read past the end of the
    // buffer.
    shortPixels.pixels.pop_back();
    EXPECT_FALSE(BmpFileBytes(shortPixels, 0));
}

class BmpFileTest : public ScratchTest {};

TEST_F(BmpFileTest, EveryWrittenDepthReadsBackWithItsPixelsAndPalette) {
    for (const int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const BMP_IMAGE image = PatternImage(bits);
        const std::string path = root + "/p" + std::to_string(bits) + ".bmp";
        ASSERT_TRUE(WriteBitmapFile(path, image, 300));
        const std::optional<BMP_IMAGE> back = LoadBitmapFile(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->info.width, 7);
        EXPECT_EQ(back->info.height, 3);
        EXPECT_EQ(back->info.bitCount, bits);
        EXPECT_EQ(back->palette, image.palette);
        EXPECT_EQ(back->pixels, image.pixels);
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t x = 0; x < 7; ++x) {
                EXPECT_EQ(BmpPixelColour(*back, x, y), BmpPixelColour(image, x, y));
            }
        }
    }
    EXPECT_TRUE(platform.BoxTexts().empty());
}

TEST_F(BmpFileTest, FailedWriteReturnsFalseAndLeavesNoFile) {
    const std::string blocker = Write("blocker", "x");
    EXPECT_FALSE(WriteBitmapFile(blocker + "/out.bmp", PatternImage(8), 0));

    const std::string path = Write("kept.bmp", "old");
    // Makes the fixture's writer fail. The old contents must survive, and a leftover temporary
    // file would raise the entry count below from 6 to 7.
    system.fileWriter.failWrites = true;
    EXPECT_FALSE(WriteBitmapFile(path, PatternImage(8), 0));
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root),
                            std::filesystem::directory_iterator()),
              6); // the four base folders, the blocker and the kept file
}

TEST_F(BmpFileTest, OnlyAFileThatCannotBeOpenedShowsAMessage) {
    EXPECT_FALSE(LoadBitmapFile(root + "/missing.bmp"));
    EXPECT_EQ(platform.BoxTexts().size(), 1u);
    EXPECT_FALSE(LoadBitmapFile(Write("short.bmp", "BM")));
    EXPECT_FALSE(LoadBitmapFile(Write("other.bmp", std::string(100, 'x'))));
    EXPECT_EQ(platform.BoxTexts().size(), 1u);
}

// Works on a copy, so one valid base serves many cases. The four bytes from at must lie inside the
// file.
std::string WithField32(std::string file, std::size_t at, std::uint32_t value) {
    StoreLe32(reinterpret_cast<std::uint8_t*>(file.data()) + at, value);
    return file;
}
std::string WithField16(std::string file, std::size_t at, std::uint16_t value) {
    StoreLe16(reinterpret_cast<std::uint8_t*>(file.data()) + at, value);
    return file;
}

TEST(BmpParse, MalformedFilesAreRefused) {
    const std::string eight = BmpFileBytes(PatternImage(8), 0).value();
    const std::string deep = BmpFileBytes(PatternImage(24), 0).value();
    // The base files have 1078 + 24 = 1102 and 54 + 72 = 126 bytes, so a 124-byte header would end
    // at 138, beyond deep. Offset 0xFFFFFFF0 plus 24 pixel bytes wraps to 8 in 32 bits, and the
    // huge width, height and colour count overflow there too. Height 0x80000000 has no positive
    // 32-bit counterpart, so it cannot be flipped like other negative heights.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"not BM", "BA" + eight.substr(2)},
        {"shorter than 14 bytes", eight.substr(0, 13)},
        {"header cut", eight.substr(0, 40)},
        {"header size beyond the file", WithField32(deep, 14, 124)},
        {"unknown header size", WithField32(eight, 14, 64)},
        {"table beyond the file", eight.substr(0, 54 + 1000)},
        {"pixels beyond the file", eight.substr(0, eight.size() - 1)},
        {"pixel offset beyond the file", WithField32(eight, 10, 0xFFFFFFF0u)},
        {"pixel offset inside the table", WithField32(eight, 10, 60)},
        {"bit fields on an 8-bit file", WithField32(eight, 30, 3)},
        {"unknown compression", WithField32(deep, 30, 9)},
        {"run-length compression", WithField32(eight, 30, 1)},
        {"colours used 300 on an 8-bit file", WithField32(eight, 46, 300)},
        {"unknown bit count", WithField16(eight, 28, 2)},
        {"two planes", WithField16(eight, 26, 2)},
        {"zero width", WithField32(eight, 18, 0)},
        {"huge width", WithField32(deep, 18, 0x7FFFFFFF)},
        {"huge height", WithField32(deep, 22, 0x7FFFFFFF)},
        {"colours used beyond the file", WithField32(deep, 46, 0xFFFFFFFF)},
        {"image size smaller than the rows", WithField32(eight, 34, 8 * 3 - 1)},
        {"height of the most negative number", WithField32(eight, 22, 0x80000000u)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseBitmapFile(c.file)) << c.what;
    }
    // Without this check the refusals above could come from a bad base file instead of the edited
    // field.
    EXPECT_TRUE(ParseBitmapFile(eight));
}

// The same picture stored top row first reads like the bottom-up file.
TEST(BmpParse, TopDownFileReadsLikeBottomUp) {
    for (const int bitCount : {1, 8, 24}) {
        const BMP_IMAGE image = PatternImage(bitCount);
        const std::string bottomUp = BmpFileBytes(image, 0).value();
        const std::size_t row = BmpRowBytes(7, bitCount);
        const std::size_t offset = LoadLe32(BytesOf(bottomUp) + 10);
        std::string topDown = WithField32(bottomUp, 22, static_cast<std::uint32_t>(-3));
        for (std::size_t r = 0; r < 3; ++r) {
            // Copies from the untouched bottomUp, so no row is read after being overwritten: row 0
            // takes old row 2 and row 2 takes old row 0.
            topDown.replace(offset + r * row, row, bottomUp, offset + (2 - r) * row, row);
        }
        const std::optional<BMP_IMAGE> back = ParseBitmapFile(topDown);
        ASSERT_TRUE(back) << bitCount;
        EXPECT_EQ(back->info.height, 3) << bitCount;
        EXPECT_EQ(back->pixels, image.pixels) << bitCount;
    }
}

TEST(BmpParse, FourBitFileWithoutColoursUsedGetsSixteenEntries) {
    const std::optional<BMP_IMAGE> image =
        ParseBitmapFile(BmpFileBytes(PatternImage(4), 0).value());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->info.clrUsed, 0u);
    EXPECT_EQ(image->palette.size(), 16u);
}

TEST(BmpParse, ShortTableFollowsColoursUsed) {
    BMP_IMAGE image = MakeBmpImage(2, 1, 8);
    image.palette[1] = {1, 2, 3};
    SetBmpPixelIndex(image, 1, 0, 1);
    const std::string full = BmpFileBytes(image, 0).value();
    // Two table entries, pixels right behind them.
    std::string shortTable = full.substr(0, 54 + 8) + full.substr(1078);
    // Two entries take 8 bytes, which moves the pixels to 54 + 8 = 62. The size field at offset 2
    // still says 1082 although 66 bytes are left, and parsing has to accept that.
    shortTable = WithField32(WithField32(shortTable, 46, 2), 10, 62);
    const std::optional<BMP_IMAGE> back = ParseBitmapFile(shortTable);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->palette.size(), 2u);
    EXPECT_EQ(BmpPixelColour(*back, 1, 0), (BmpColour{1, 2, 3}));
}

// A V5 header (124 bytes) with 32-bit bit fields, a gap and its own pixel offset.
TEST(BmpParse, V5FileHonoursItsPixelOffsetAndMasks) {
    const std::uint32_t offset = 14 + 124 + 20;
    std::string file(offset + 2 * 4, '\0');
    auto* b = reinterpret_cast<std::uint8_t*>(file.data());
    StoreLe16(b, 0x4D42);
    StoreLe32(b + 2, static_cast<std::uint32_t>(file.size()));
    StoreLe32(b + 10, offset);
    StoreLe32(b + 14, 124);
    StoreLeI32(b + 18, 2);
    StoreLeI32(b + 22, 1);
    StoreLe16(b + 26, 1);
    StoreLe16(b + 28, 32);
    StoreLe32(b + 30, kBmpBitFields);
    StoreLe32(b + 54, 0x000000FF); // red in the low byte
    StoreLe32(b + 58, 0x0000FF00);
    StoreLe32(b + 62, 0x00FF0000);
    // Reading pixels straight after the header, at 138 instead of 158, would hit these bytes and
    // fail the colour checks.
    std::fill(b + 14 + 124, b + offset, std::uint8_t{0xEE});
    // With red in the low byte this gives 0x10, 0x20, 0x30; the usual blue-first order would swap
    // the outer two.
    StoreLe32(b + offset, 0x00302010);
    StoreLe32(b + offset + 4, 0x00060504);
    const std::optional<BMP_IMAGE> image = ParseBitmapFile(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(BmpPixelColour(*image, 0, 0), (BmpColour{0x10, 0x20, 0x30}));
    EXPECT_EQ(BmpPixelColour(*image, 1, 0), (BmpColour{4, 5, 6}));
}

TEST(BmpParse, SixteenBitDefaultsToFiveFiveFive) {
    std::string file = BmpFileBytes(MakeBmpImage(2, 1, 24), 0).value();
    // Neither depth has a table, so offset 54 still holds, and two 16-bit pixels need 4 bytes of
    // the 8-byte row already there.
    file = WithField16(file, 28, 16);
    // The low 15 bits set give 31 in each channel, which must scale to 255. Read as five-six-five,
    // red would be 15.
    StoreLe16(reinterpret_cast<std::uint8_t*>(file.data()) + 54, 0x7FFF);
    const std::optional<BMP_IMAGE> image = ParseBitmapFile(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(BmpPixelColour(*image, 0, 0), (BmpColour{255, 255, 255}));
    EXPECT_EQ(BmpPixelColour(*image, 1, 0), (BmpColour{}));
}

} // namespace
} // namespace kv
