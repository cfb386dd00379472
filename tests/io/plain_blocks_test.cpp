#include "io/gerber/read/plain_blocks.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

struct PLAIN_BLOCK_CASE {
    const char* bytes;
    int totalDigits;
    bool padTrailing;
    std::size_t length;
    std::uint32_t fields;
    std::int64_t x;
    std::int64_t y;
    std::int64_t i;
    std::int64_t j;
    int gCode;
    int dOperation;
    std::int64_t aperture;
};

constexpr std::uint32_t kXYD = kFieldX | kFieldY | kFieldD;

// What the one-pass read takes, as the character reading reads it.
TEST(PlainBlocks, ReadPlainBlocksAsTheCharacterReadingDoes) {
    const PLAIN_BLOCK_CASE cases[] = {
        // Leading zeros omitted, signs, digit runs longer and shorter than eight.
        {"X152283610Y-27985620D01*\n", 10, false, 23, kXYD, 152283610, -27985620, 0, 0, -1, 1, -1},
        {"X+1250Y-0D02*", 6, false, 12, kXYD, 1250, 0, 0, 0, -1, 2, -1},
        // Trailing zeros omitted: padded to the format's digits.
        {"X0125Y00125D03*", 6, true, 14, kXYD, 12500, 1250, 0, 0, -1, 3, -1},
        {"X12345678Y-1D03*", 9, true, 15, kXYD, 123456780, -100000000, 0, 0, -1, 3, -1},
        // Missing axes, arcs, G codes of one to three digits, D0 as D2.
        {"Y5D01*", 6, false, 5, kFieldY | kFieldD, 0, 5, 0, 0, -1, 1, -1},
        {"G03X100Y200I-50J0D01*", 6, false, 20, kXYD | kFieldG | kFieldI | kFieldJ, 100, 200, -50,
         0, 3, 1, -1},
        {"G1X1D0*", 6, false, 6, kFieldG | kFieldX | kFieldD, 1, 0, 0, 0, 1, 2, -1},
        {"G36*", 6, false, 3, kFieldG, 0, 0, 0, 0, 36, 0, -1},
        // Aperture selections up to the highest; the text stops at the first end.
        {"D10*X1*", 6, false, 3, kFieldT, 0, 0, 0, 0, -1, 0, 10},
        {"G54D99999*", 6, false, 9, kFieldG | kFieldT, 0, 0, 0, 0, 54, 0, 99999},
        // The most digits a number takes at once.
        {"X12345678901234D01*", 14, false, 18, kFieldX | kFieldD, 12345678901234, 0, 0, 0, -1, 1,
         -1},
    };
    for (const PLAIN_BLOCK_CASE& c : cases) {
        SCOPED_TRACE(c.bytes);
        const COORD_READ_STATE numbers{.totalDigits = c.totalDigits, .padTrailing = c.padTrailing};
        GERBER_BLOCK block;
        ASSERT_EQ(ScanPlainBlock(c.bytes, numbers, block), c.length);
        EXPECT_EQ(block.fields, c.fields);
        EXPECT_EQ(block.x, c.x);
        EXPECT_EQ(block.y, c.y);
        EXPECT_EQ(block.i, c.i);
        EXPECT_EQ(block.j, c.j);
        EXPECT_EQ(block.gCode, c.gCode);
        EXPECT_EQ(block.dOperation, c.dOperation);
        EXPECT_EQ(block.aperture, c.aperture);
    }
}

// More digits than the format or than the plain read takes, points, lower
// case, blanks and line ends inside, text blocks, M codes, a field twice, no
// digits, no end: left to the character reading, the block untouched.
TEST(PlainBlocks, LeaveOtherBlocksToTheCharacterReading) {
    struct LEFT_BLOCK_CASE {
        const char* bytes;
        int totalDigits;
    };
    const LEFT_BLOCK_CASE cases[] = {
        {"X1234567D01*", 6},
        {"X123456789012345D01*", 15},
        {"X1D01*", 0},
        {"X1.5D01*", 6},
        {"x1D01*", 6},
        {"X1\nY2D01*", 6},
        {"X1 Y2D01*", 6},
        {"G04 comment*", 6},
        {"G4*", 6},
        {"G57TEXT*", 6},
        {"G0011*", 6},
        {"M02*", 6},
        {"X1X2D01*", 6},
        {"D01D02*", 6},
        {"D100000*", 6},
        {"D010000*", 6},
        {"X-D01*", 6},
        {"X*", 6},
        {"*", 6},
        {"X1Y2D01", 6},
        {"X12345678", 9},
        {"%FSLAX26Y26*%", 6},
    };
    for (const LEFT_BLOCK_CASE& c : cases) {
        SCOPED_TRACE(c.bytes);
        GERBER_BLOCK block;
        block.x = 7;
        EXPECT_EQ(ScanPlainBlock(c.bytes, COORD_READ_STATE{.totalDigits = c.totalDigits}, block),
                  0U);
        EXPECT_EQ(block.fields, 0U);
        EXPECT_EQ(block.x, 7);
    }
}

} // namespace
} // namespace kv
