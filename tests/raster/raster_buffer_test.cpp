/*
 * Checks a raster of one bit per pixel: its row layout, drawing spans and blocks into it,
 * combining two rasters, and handing it to a blit target. The tests mostly draw a little on a
 * raster from ClearedRaster and read it back as text through RowText or as raw bytes through Bits,
 * so both the pixels and the byte layout are pinned. RecordingBlitTarget stands in for the place a
 * blit goes to and either copies what it gets or refuses. The last test drives two rasters with
 * random operations and compares them with a plain model after each step.
 */
#include "../board/board_fixture.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "raster/raster_buffer.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kv::view {
namespace {

// A transfer target that keeps what it was given, or fails as told.
class RecordingBlitTarget final : public RASTER_BLIT_TARGET {
public:
    // The bytes are copied during the call because BlitTo clears the raster after a blit that is
    // done, so a kept pointer would no longer show what was sent.
    BlitResult Blit(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                    std::int32_t rows, std::int32_t x, std::int32_t y, BlitOp op) override {
        ++calls;
        // A refused blit is still counted, but the recorded fields keep their earlier values.
        if (answer == BlitResult::kDone) {
            received.assign(bits, bits + static_cast<std::size_t>(stride) *
                                             static_cast<std::size_t>(rows));
            width = pixelWidth;
            usedRows = rows;
            at = {x, y};
            lastOp = op;
        }
        return answer;
    }

    // Set this before calling BlitTo to choose the outcome of the transfer.
    BlitResult answer = BlitResult::kDone;
    int calls = 0;
    std::vector<std::uint8_t> received;
    std::uint32_t width = 0;
    std::int32_t usedRows = 0;
    lPOINT at{0, 0};
    BlitOp lastOp = BlitOp::kCopy;
};

// Clear has to follow SetSize, which allocates nothing by itself and gives the bits no defined
// content.
RASTER_BUFFER ClearedRaster(std::uint32_t width, std::uint32_t height) {
    RASTER_BUFFER raster;
    raster.SetSize(width, height);
    raster.Clear();
    return raster;
}

// Rows of '#' (set) and '.' as the raster holds its first width pixels.
std::string RowText(const RASTER_BUFFER& raster, std::uint32_t row) {
    std::string text;
    // The loop stops at Width, so bits set in the padding never show in the text; tests that care
    // about them use GetPixel or Bits.
    for (std::uint32_t x = 0; x < raster.Width(); ++x) {
        text += raster.GetPixel(x, row) ? '#' : '.';
    }
    return text;
}

TEST(RasterBufferTest, StrideAndSizeFollowTheWidth) {
    struct Case {
        std::uint32_t width;
        std::uint32_t padded;
        std::uint32_t stride;
    };
    // The padded width is the width rounded up to a multiple of 32, and a row has four bytes
    // beyond that: 33 pixels pad to 64, which is 8 bytes, and the stride is 12.
    for (const Case c : {Case{1, 32, 8}, Case{32, 32, 8}, Case{33, 64, 12}, Case{100, 128, 20}}) {
        RASTER_BUFFER raster;
        raster.SetSize(c.width, 3);
        EXPECT_EQ(raster.PaddedWidth(), c.padded) << c.width;
        EXPECT_EQ(raster.Stride(), c.stride) << c.width;
        EXPECT_EQ(raster.Size(), c.stride * 3) << c.width;
        EXPECT_FALSE(raster.HasBits()) << "SetSize allocates nothing";
    }
}

TEST(RasterBufferTest, SizesBeyondFourGigabytesThrowBeforeAllocating) {
    RASTER_BUFFER raster;
    // A size that is accepted comes first, so that the refusal below has something to leave
    // unchanged.
    raster.SetSize(100, 100);
    try {
        // 100000 pixels need 12500 bytes and the four extra ones, 12504 a row; times 400000 rows
        // that is 5001600000 bytes, more than 32 bits can count.
        raster.SetSize(100000, 400000);
        FAIL() << "no exception";
    } catch (const QXT_EXCEPTION& e) {
        EXPECT_EQ(e.Text(), "Cannot allocate more that 4G bytes");
    }
    EXPECT_FALSE(raster.HasBits());
    EXPECT_EQ(raster.Width(), 100u) << "the refused size leaves the raster as it was";
}

TEST(RasterBufferTest, SetSizeCappedTurnsAnOversizedRasterIntoASquare) {
    RASTER_BUFFER raster;
    raster.SetSizeCapped(100000, 100000, 1);
    // 2896 is the largest side whose square, 8386816, stays within 8388608, the number of pixels
    // in 1048576 bytes. The 1000 by 1000 raster below has only 1000000 pixels and passes
    // unchanged.
    EXPECT_EQ(raster.Width(), 2896u);
    EXPECT_EQ(raster.Height(), 2896u);
    raster.SetSizeCapped(1000, 1000, 1);
    EXPECT_EQ(raster.Width(), 1000u) << "within the cap nothing changes";
    raster.SetSizeCapped(100000, 100000, 0);
    EXPECT_EQ(raster.Width(), 100000u) << "0 means no cap";
}

TEST(RasterBufferTest, AnAllZeroBlitDrawsNothing) {
    RASTER_BUFFER raster = ClearedRaster(40, 10);
    RecordingBlitTarget target;
    // Having nothing to draw counts as success, so the result alone does not tell whether the
    // target was called.
    EXPECT_TRUE(raster.BlitTo(target, BlitOp::kPaint, 0, 0));
    EXPECT_EQ(target.calls, 0);
    EXPECT_EQ(raster.CachedUsedRows(), -1);
}

TEST(RasterBufferTest, BlitSendsTheUsedRowsAndClears) {
    RASTER_BUFFER raster = ClearedRaster(40, 10);
    // Column 39 is the last bit of byte 4 (39 / 8 = 4, 39 % 8 = 7), since the leftmost pixel of a
    // byte is its high bit. That gives the 0x01 expected below at byte 3 * 12 + 4 = 40.
    raster.SetPixel(39, 3, true);
    raster.blitPending = true;
    RecordingBlitTarget target;
    EXPECT_TRUE(raster.BlitTo(target, BlitOp::kInvert, 5, 7));
    // Only rows 0 to 3 of the ten are sent, because row 3 is the last one with a set pixel. The
    // width sent is the padded 64, not 40.
    EXPECT_EQ(target.usedRows, 4);
    EXPECT_EQ(target.width, 64u);
    EXPECT_EQ(target.at, (lPOINT{5, 7}));
    EXPECT_EQ(target.lastOp, BlitOp::kInvert);
    EXPECT_EQ(target.received[3 * raster.Stride() + 4], 0x01);
    EXPECT_FALSE(raster.blitPending);
    EXPECT_FALSE(raster.HasAnySet());
}

// The board fixture is needed for TakeErrorCount and the platform's box texts, through which the
// reported error is seen.
class RasterBlitErrorTest : public BoardTest {};

TEST_F(RasterBlitErrorTest, ATargetWithoutBitmapReportsError174AndKeepsTheRaster) {
    RASTER_BUFFER raster = ClearedRaster(40, 10);
    raster.SetPixel(1, 1, true);
    RecordingBlitTarget target;
    target.answer = BlitResult::kNoBitmap;
    EXPECT_FALSE(raster.BlitTo(target, BlitOp::kPaint, 0, 0));
    ASSERT_EQ(TakeErrorCount(), 1);
    // The 96 is the whole stride in pixels, 12 bytes times 8, and not the width of 40 or the
    // padded 64; the 2 is the used rows, since the pixel is in row 1.
    EXPECT_NE(platform.BoxTexts().back().find("Cannot create bitmap (96 X 2, "), std::string::npos)
        << platform.BoxTexts().back();
    // Unlike a blit that is done, a refused one must not clear the raster, or the drawing would be
    // lost.
    EXPECT_TRUE(raster.HasAnySet());
}

TEST(RasterBufferTest, CountSetPixelsCountsOnlyWithinTheWidth) {
    RASTER_BUFFER raster = ClearedRaster(13, 4);
    // InvertAll also sets the padding, here columns 13 to 31, so the count below is right only if
    // it leaves those bits out.
    raster.InvertAll();
    EXPECT_EQ(raster.CountSetPixels(), 13u * 4);
    raster.Clear();
    // The span runs from 3 to 100 but ends at column 12, which makes 12 - 3 + 1 = 10 pixels.
    raster.SetSpan(2, 3, 100);
    EXPECT_EQ(raster.CountSetPixels(), 10u) << "the span is clipped to the width";
    raster.InvertWithinWidth();
    EXPECT_EQ(raster.CountSetPixels(), 13u * 4 - 10);
}

TEST(RasterBufferTest, SpansUseTheEdgeMasks) {
    RASTER_BUFFER raster = ClearedRaster(24, 3);
    // Both ends lie in the same byte, so the left and right masks must be intersected to leave the
    // one pixel.
    raster.SetSpan(0, 3, 3);
    // Columns 5 to 18 touch three bytes: the last three bits of byte 0 (0x07), all of byte 1, and
    // the first three bits of byte 2 (0xE0).
    raster.SetSpan(1, 5, 18);
    raster.SetSpan(2, -4, 30);
    // Columns 7 and 8 are neighbours in different bytes, so the clear has to work on two edge
    // bytes with no whole byte between them.
    raster.ClearSpan(2, 7, 8);
    EXPECT_EQ(RowText(raster, 0), "...#....................");
    EXPECT_EQ(RowText(raster, 1), ".....##############.....");
    EXPECT_EQ(RowText(raster, 2), "#######..###############");
    EXPECT_EQ(raster.Bits()[raster.Stride() + 0], 0x07);
    EXPECT_EQ(raster.Bits()[raster.Stride() + 2], 0xE0);
    EXPECT_EQ(raster.Bits()[2 * raster.Stride() + 3], 0x00) << "nothing past the width";
}

// A block of 11 x 2 pixels ORed in at byte phases 0 and 3 and cut by each
// side, against its pixels set one by one; what was set stays.
TEST(RasterBufferTest, BlocksOfBitsAreOredInAndClippedAsSpans) {
    // "#..##.#...#" over ".#########.", two bytes a row.
    const std::uint8_t block[] = {0x9A, 0x20, 0x7F, 0xC0};
    // Reads the block as the raster reads its own rows, two bytes a row with the leftmost pixel in
    // the high bit.
    const auto blockPixel = [&](int x, int y) {
        return (block[y * 2 + x / 8] & (0x80U >> (x % 8))) != 0;
    };
    // Column 13 ends exactly at the last column (13 + 10 = 23), 18 and -4 are cut at the sides,
    // rows -1 and 3 lose one of the two rows, and 40 and -20 miss the raster altogether.
    const struct {
        std::int32_t column;
        std::int32_t row;
    } cases[] = {{0, 0},  {3, 2},  {8, 1}, {13, 0}, {-4, 1},
                 {18, 0}, {5, -1}, {5, 3}, {40, 0}, {-20, 1}};
    for (const auto& c : cases) {
        RASTER_BUFFER raster = ClearedRaster(24, 4);
        // This pixel is set before the block arrives, in both rasters, so a block that overwrote
        // instead of ORing would show.
        raster.SetSpan(1, 0, 0);
        RASTER_BUFFER expected = ClearedRaster(24, 4);
        expected.SetSpan(1, 0, 0);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 11; ++x) {
                if (blockPixel(x, y)) {
                    // The expected picture relies on SetSpan to drop pixels outside the raster,
                    // which the block must do in the same way.
                    expected.SetSpan(c.row + y, c.column + x, c.column + x);
                }
            }
        }
        raster.OrBlockBits(c.column, c.row, block, 11, 2, 2);
        for (std::uint32_t row = 0; row < 4; ++row) {
            EXPECT_EQ(RowText(raster, row), RowText(expected, row)) << c.column << ", " << c.row;
        }
        // Byte 3 holds columns 24 to 31 of row 0. With the block at column 18 its pixels 6 and 10
        // fall on columns 24 and 28 and must be dropped.
        EXPECT_EQ(raster.Bits()[3], 0) << "nothing past the width";
    }
}

TEST(RasterBufferTest, OperationsOnTwoRastersOfDifferentGeometryAreRefused) {
    RASTER_BUFFER a = ClearedRaster(40, 10);
    RASTER_BUFFER b = ClearedRaster(80, 10);
    a.InvertAll();
    // With both marked as holding data, CombineFrom cannot take the path for an empty accumulator,
    // which takes over the source's bits.
    b.hasData = true;
    a.hasData = true;
    EXPECT_FALSE(a.XorFrom(b));
    EXPECT_FALSE(a.OrInto(b));
    EXPECT_FALSE(a.ClearFrom(b));
    EXPECT_FALSE(a.SwapBits(b));
    EXPECT_FALSE(b.CombineFrom(a, false, false));
    EXPECT_EQ(b.CountSetPixels(), 0u);
    // Neither side may change when an operation is refused: all 40 * 10 pixels of the one stay set
    // and the other stays clear.
    EXPECT_EQ(a.CountSetPixels(), 400u);
}

TEST(RasterBufferTest, MoveAndSwapGiveAnEmptyRasterTheOthersGeometry) {
    RASTER_BUFFER source = ClearedRaster(40, 10);
    source.SetPixel(2, 2, true);
    source.hasData = true;
    // This raster was never given a size, which is not refused as a different geometry: it takes
    // the size of the source.
    RASTER_BUFFER empty;
    EXPECT_TRUE(source.MoveInto(empty));
    EXPECT_EQ(empty.Width(), 40u);
    EXPECT_TRUE(empty.GetPixel(2, 2));
    EXPECT_TRUE(empty.hasData);
    EXPECT_FALSE(source.hasData);
    EXPECT_FALSE(source.HasAnySet());

    RASTER_BUFFER other;
    // The raster without a size is now the receiver, so the geometry has to be taken over in this
    // direction too. The other side keeps its geometry and gives up only its bits, so the strides
    // agree afterwards.
    EXPECT_TRUE(other.SwapBits(empty));
    EXPECT_EQ(other.Stride(), empty.Stride());
    EXPECT_TRUE(other.GetPixel(2, 2));
}

TEST(RasterBufferTest, CombineFromMergesByPolarity) {
    // A paint source adds its pixels and a scratch source removes them, unless scratchAsPaint
    // makes it add. With keepScratch the accumulator collects the scratch itself: scratch is ORed
    // in and marks the accumulator, while paint is dropped.
    struct Case {
        const char* name;
        bool accumulatorHasData;
        bool sourceScratch;
        bool scratchAsPaint;
        bool keepScratch;
        const char* expected; // pixels 0..3 of row 0 afterwards
        bool accumulatorScratch;
    };
    // The accumulator holds pixels 0 and 1 (when it has data); the source 1 and 2.
    for (const Case c : {
             Case{"paint ORs", true, false, false, false, "###.", false},
             Case{"paint moves into empty", false, false, false, false, ".##.", false},
             Case{"scratch clears", true, true, false, false, "#...", false},
             Case{"scratch on empty does nothing", false, true, false, false, "....", false},
             Case{"scratch as paint ORs", true, true, true, false, "###.", false},
             Case{"kept scratch ORs and marks", true, true, false, true, "###.", true},
             Case{"kept paint is dropped", true, false, false, true, "##..", false},
         }) {
        RASTER_BUFFER accumulator = ClearedRaster(4, 1);
        // Without data the accumulator stays cleared and unmarked, which selects the cases where
        // paint moves in and scratch has nothing to remove.
        if (c.accumulatorHasData) {
            accumulator.SetSpan(0, 0, 1);
            accumulator.hasData = true;
        }
        RASTER_BUFFER source = ClearedRaster(4, 1);
        source.SetSpan(0, 1, 2);
        source.hasData = true;
        source.scratch = c.sourceScratch;
        EXPECT_TRUE(accumulator.CombineFrom(source, c.scratchAsPaint, c.keepScratch)) << c.name;
        EXPECT_EQ(RowText(accumulator, 0), c.expected) << c.name;
        EXPECT_EQ(accumulator.scratch, c.accumulatorScratch) << c.name;
        // The source ends up empty and unmarked in each case, even where its pixels were dropped,
        // so it can take the next drawing.
        EXPECT_FALSE(source.HasAnySet()) << c.name;
        EXPECT_FALSE(source.hasData || source.scratch) << c.name;
    }
}

TEST(RasterBufferTest, RowOperationsStayInsideTheirRows) {
    RASTER_BUFFER raster = ClearedRaster(8, 3);
    raster.SetPixel(0, 0, true);
    raster.SetPixel(1, 1, true);
    raster.MirrorRows();
    // The mirror turns whole bytes of the row around, so column 0 goes to 32 - 1 - 0 = 31 and not
    // to column 7.
    EXPECT_TRUE(raster.GetPixel(31, 0)) << "mirrored across the padded width";
    EXPECT_TRUE(raster.GetPixel(30, 1));
    EXPECT_EQ(raster.CountSetPixels(), 0u) << "both left the width";

    raster.Clear();
    raster.SetSpan(1, 0, 7);
    // Realigning to 16 bits packs the 8 pixels into 2 bytes a row, without the four extra bytes
    // SetSize gives. The rows must move to their new offsets without mixing, as the two texts
    // show.
    raster.Realign(16);
    EXPECT_EQ(raster.Stride(), 2u);
    EXPECT_EQ(RowText(raster, 1), "########");
    EXPECT_EQ(RowText(raster, 0), "........");
    // The fill of 0xAA shows a byte that was not written. The target rows have 4 bytes and the
    // raster's only 2, so the other two must be zeroed; the returned pointer is the end of the
    // rows written.
    std::vector<std::uint8_t> rows(3 * 4, 0xAA);
    EXPECT_EQ(raster.CopyRowsTo(rows.data(), 4), rows.data() + rows.size());
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(RasterBufferTest, PatternBorderAndSearch) {
    RASTER_BUFFER raster = ClearedRaster(16, 4);
    // With each bit set beforehand, what remains after the pattern is the pattern itself: row 2
    // shows entry 2, 0x92.
    raster.InvertAll();
    const std::uint16_t pattern[8] = {0x49, 0x25, 0x92, 0x4A, 0x29, 0x94, 0x52, 0xA4};
    raster.ApplyPattern(pattern);
    EXPECT_EQ(raster.Bits()[raster.Stride() * 2 + 1], 0x92);

    RASTER_BUFFER border = ClearedRaster(16, 4);
    border.InvertAll();
    border.ClearBorder(3);
    EXPECT_EQ(RowText(border, 0), "................");
    EXPECT_EQ(RowText(border, 1), ".###############");
    // The right side is looked for at the last bit of the stride, 8 * 8 - 1 = 63, and not at
    // column 15, which the text of row 1 shows still set.
    EXPECT_FALSE(border.GetPixel(border.Stride() * 8 - 1, 1));
    EXPECT_EQ(RowText(border, 3), "................");

    RASTER_BUFFER blank = ClearedRaster(40, 3);
    EXPECT_EQ(blank.NextNonZeroByte(0), RASTER_BUFFER::npos);
    blank.SetPixel(17, 2, true);
    const std::size_t at = blank.NextNonZeroByte(0);
    // Pixel 17 lies in byte 2 of its row, so the offset is 2 * 12 + 2 = 26. ColumnOfByte gives the
    // first column of that byte, 16, and not the pixel's own 17.
    EXPECT_EQ(at, 2 * blank.Stride() + 2);
    EXPECT_EQ(blank.ColumnOfByte(at), 16u);
    EXPECT_EQ(blank.UsedRows(), 3);
}

TEST(RasterBufferTest, FromBitsReadsRowsOfAnyLength) {
    const std::uint8_t rows[] = {0xF0, 0x0F, 0x81};
    RASTER_BUFFER raster;
    // The source rows are one byte apart while the raster's own are 8, so a single copy of the
    // whole block would misplace the rows after the first.
    raster.FromBits(rows, 8, 3, 1);
    EXPECT_EQ(RowText(raster, 0), "####....");
    EXPECT_EQ(RowText(raster, 2), "#......#");
    EXPECT_EQ(raster.CountSetPixels(), 10u);
}

// Two rasters driven by random operations against a plain model of their
// pixels: the rasters skip rows nothing was drawn in, the model never does,
// so any row an operation forgets to account for shows as a difference.
TEST(RasterBufferTest, RandomOperationsAgreeWithAPlainModel) {
    using Pixels = std::vector<std::vector<bool>>;
    // The model is as wide as the padded width because InvertAll and SetPixel reach into the
    // padding, while spans and blocks stop at the width.
    struct Side {
        RASTER_BUFFER raster;
        Pixels model;
    };
    // The fixed seed repeats the same steps in each run with the same standard library, so a
    // reported step number can be reached again.
    std::mt19937 random(20261218);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto sized = [](Side& side, std::uint32_t width, std::uint32_t rows) {
        side.raster.SetSize(width, rows);
        side.raster.Clear();
        side.model.assign(rows, std::vector<bool>(side.raster.PaddedWidth(), false));
    };
    const auto pixelsOf = [](const RASTER_BUFFER& raster) {
        Pixels pixels(static_cast<std::size_t>(raster.Rows()),
                      std::vector<bool>(raster.PaddedWidth(), false));
        for (std::size_t y = 0; y < pixels.size(); ++y) {
            for (std::uint32_t x = 0; x < raster.PaddedWidth(); ++x) {
                pixels[y][x] = raster.GetPixel(x, static_cast<std::uint32_t>(y));
            }
        }
        return pixels;
    };
    // The operation gets the target's pixel first and the source's second, and the order matters
    // for clearing. Both models must have the same size.
    const auto combine = [](Pixels& to, const Pixels& from, auto op) {
        for (std::size_t y = 0; y < to.size(); ++y) {
            for (std::size_t x = 0; x < to[y].size(); ++x) {
                to[y][x] = op(to[y][x], from[y][x]);
            }
        }
    };
    Side a;
    Side b;
    sized(a, 45, 12);
    sized(b, 45, 12);
    for (int step = 0; step < 4000; ++step) {
        Side& one = pick(0, 1) == 0 ? a : b;
        Side& other = &one == &a ? b : a;
        const int rows = one.raster.Rows();
        const int width = static_cast<int>(one.raster.Width());
        // The picks reach just outside the raster: rows -1 and rows, columns on both sides, and x2
        // up to two less than x1 for empty spans.
        const int row = pick(-1, rows);
        const int x1 = pick(-3, width + 2);
        const int x2 = pick(x1 - 2, width + 4);
        // Mirrors the clipping expected of SetSpan and ClearSpan: with a width of 45, a span from
        // -3 to 49 changes columns 0 to 44.
        const auto spanInModel = [&](bool set) {
            if (row < 0 || row >= rows || x2 < 0 || x1 > x2) {
                return;
            }
            for (int x = std::max(x1, 0); x <= std::min(x2, width - 1); ++x) {
                one.model[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] = set;
            }
        };
        // Case 11 resizes one side at a time, so the two often differ in size; operations that
        // would then be refused are skipped.
        const bool sameGeometry = one.raster.SameGeometry(other.raster);
        switch (pick(0, 11)) {
        case 0:
        case 1:
            one.raster.SetSpan(row, x1, x2);
            spanInModel(true);
            break;
        case 2:
            one.raster.ClearSpan(row, x1, x2);
            spanInModel(false);
            break;
        case 3:
            if (sameGeometry) {
                one.raster.OrInto(other.raster);
                combine(other.model, one.model, [](bool t, bool f) { return t || f; });
            }
            break;
        case 4:
            if (sameGeometry) {
                // The argument is what changes here: the receiver's pixels are cleared from the
                // other raster, and OrInto above works in the same direction.
                one.raster.ClearFrom(other.raster);
                combine(other.model, one.model, [](bool t, bool f) { return t && !f; });
            }
            break;
        case 5:
            if (sameGeometry) {
                // Here the receiver changes and the argument stays as it is, the reverse of the
                // two cases above.
                one.raster.XorFrom(other.raster);
                combine(one.model, other.model, [](bool t, bool f) { return t != f; });
            }
            break;
        case 6:
            // The destination takes the bits whatever it held.
            one.raster.hasData = true;
            // No check for equal geometry is needed, since the destination takes the source's size
            // as well; the model is therefore replaced whole. The source keeps its size and
            // becomes clear.
            one.raster.MoveInto(other.raster);
            other.model = one.model;
            for (auto& line : one.model) {
                line.assign(line.size(), false);
            }
            break;
        case 7:
            if (sameGeometry) {
                one.raster.SwapBits(other.raster);
                std::swap(one.model, other.model);
            }
            break;
        case 8:
            one.raster.Clear();
            for (auto& line : one.model) {
                line.assign(line.size(), false);
            }
            break;
        case 9:
            // An inversion of a clear raster puts pixels in each row and leaves none to skip, so
            // it comes up only once in 21 picks of this case.
            if (pick(0, 20) == 0) {
                one.raster.InvertAll();
                for (auto& line : one.model) {
                    line.flip();
                }
            } else if (row >= 0 && row < rows && x1 >= 0) {
                const bool on = pick(0, 1) == 1;
                // Negative picks are kept out above because the casts would turn them into huge
                // unsigned values.
                one.raster.SetPixel(static_cast<std::uint32_t>(x1), static_cast<std::uint32_t>(row),
                                    on);
                // SetPixel works up to the padded width: with a width of 45, column 47 is stored.
                // With a width of 64, column 64 lies past the padding and must have no effect.
                if (static_cast<std::uint32_t>(x1) < one.raster.PaddedWidth()) {
                    one.model[static_cast<std::size_t>(row)][static_cast<std::size_t>(x1)] = on;
                }
            }
            break;
        case 10: {
            // A 9 x 3 block of alternating bits ORed in at the pick.
            const std::uint8_t block[] = {0xAA, 0x80, 0x55, 0x00, 0xFF, 0x80};
            one.raster.OrBlockBits(x1, row, block, 9, 2, 3);
            for (int r = 0; r < 3; ++r) {
                for (int x = 0; x < 9; ++x) {
                    const int at = x1 + x;
                    const int y = row + r;
                    const bool bit = (block[r * 2 + x / 8] & (0x80 >> (x % 8))) != 0;
                    // Blocks are cut at the width and not at the padded width, unlike single
                    // pixels.
                    if (bit && y >= 0 && y < rows && at >= 0 && at < width) {
                        one.model[static_cast<std::size_t>(y)][static_cast<std::size_t>(at)] = true;
                    }
                }
            }
            break;
        }
        case 11:
            // Another size; the kept bytes mean nothing until the clear.
            if (pick(0, 3) == 0) {
                one.raster.SetSize(static_cast<std::uint32_t>(pick(1, 70)),
                                   static_cast<std::uint32_t>(pick(1, 14)));
                one.raster.Clear();
                one.model.assign(static_cast<std::size_t>(one.raster.Rows()),
                                 std::vector<bool>(one.raster.PaddedWidth(), false));
            }
            break;
        }
        // Both sides are compared after each step because several operations change the two at
        // once.
        for (Side* side : {&a, &b}) {
            ASSERT_EQ(pixelsOf(side->raster), side->model) << "after step " << step;
            // A pixel in the padding makes its row a used one but is not counted, so UsedRows can
            // be above zero while CountSetPixels is 0.
            std::int32_t lastUsed = 0;
            std::uint64_t count = 0;
            for (std::size_t y = 0; y < side->model.size(); ++y) {
                for (std::size_t x = 0; x < side->model[y].size(); ++x) {
                    if (side->model[y][x]) {
                        lastUsed = static_cast<std::int32_t>(y) + 1;
                        count += x < side->raster.Width() ? 1U : 0U;
                    }
                }
            }
            ASSERT_EQ(side->raster.UsedRows(), lastUsed) << "after step " << step;
            ASSERT_EQ(side->raster.HasAnySet(), lastUsed != 0) << "after step " << step;
            ASSERT_EQ(side->raster.CountSetPixels(), count) << "after step " << step;
        }
    }
}

} // namespace
} // namespace kv::view
