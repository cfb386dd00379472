#include "checks/compare/raster_difference.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace kv {

namespace {

// A raster with the listed filled boxes {x0, y0, x1, y1}, inclusive.
COMPARE_RASTER RasterWith(int width, int rows, const std::vector<lRECT>& boxes) {
    COMPARE_RASTER raster(width, rows);
    for (const lRECT& box : boxes) {
        for (int y = box.miny; y <= box.maxy; ++y) {
            for (int x = box.minx; x <= box.maxx; ++x) {
                raster.Set(x, y);
            }
        }
    }
    return raster;
}

TEST(RasterDifferenceTest, TheFirstFilledSquareIsTheDifference) {
    struct Case {
        const char* what;
        std::vector<lRECT> boxes;
        std::optional<RASTER_PIXEL> found;
    };
    const Case cases[] = {
        {"identical layers", {}, std::nullopt},
        {"a 5-pixel spot", {{10, 6, 14, 10}}, RASTER_PIXEL{12, 8}},
        {"smaller than the square", {{10, 6, 13, 10}}, std::nullopt},
        {"only the first of two", {{40, 20, 44, 24}, {10, 6, 14, 10}}, RASTER_PIXEL{12, 8}},
        {"first in memory order", {{10, 20, 14, 24}, {50, 6, 54, 10}}, RASTER_PIXEL{52, 8}},
        {"beside the last word", {{59, 6, 63, 10}}, RASTER_PIXEL{61, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFirstDifference(RasterWith(64, 30, c.boxes), 2), c.found) << c.what;
    }
}

TEST(RasterDifferenceTest, NothingOutsideTheRasterIsRead) {
    // The end of row 9 and the row padding are set; a spot at the left edge of
    // row 10 must not borrow them for its square.
    COMPARE_RASTER raster = RasterWith(40, 30, {{0, 10, 1, 14}});
    const std::size_t stride = raster.Stride();
    for (std::size_t b = 2; b < stride; ++b) {
        for (int y = 9; y <= 14; ++y) {
            raster.bytes[static_cast<std::size_t>(y) * stride + b] = 0xFF;
        }
    }
    // Clear the pixels the padding bytes above stand for within the width.
    for (int y = 9; y <= 14; ++y) {
        for (int x = 16; x < 40; ++x) {
            raster.bytes[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8)] &=
                static_cast<std::uint8_t>(~(0x80u >> (x % 8)));
        }
    }
    EXPECT_EQ(FindFirstDifference(raster, 1), std::nullopt);
}

TEST(RasterDifferenceTest, APaddedBoxFindsADifferenceAtTheOuterEdge) {
    // A pad of five rows at the top edge of the compared layers: a raster of
    // the bare box keeps only four of them where its edge rounds, too few for
    // the square; the padded box keeps all five well inside.
    const int r = 2;
    const double pixelsPerUnit = 0.01;
    const lRECT box{0, 0, 4000, 3000};
    const lRECT padded = PaddedCompareBox(box, r, pixelsPerUnit);
    EXPECT_LE(padded.minx, box.minx - (r + 1) * 100);
    EXPECT_GE(padded.maxy, box.maxy + (r + 1) * 100);

    const std::vector<lRECT> bare = {{10, 0, 14, 3}};
    EXPECT_EQ(FindFirstDifference(RasterWith(40, 30, bare), r), std::nullopt);
    const int shift = static_cast<int>((box.minx - padded.minx) * pixelsPerUnit);
    const std::vector<lRECT> moved = {{10 + shift, shift - 1, 14 + shift, 3 + shift}};
    EXPECT_TRUE(FindFirstDifference(RasterWith(40 + 2 * shift, 30 + 2 * shift, moved), r));
}

TEST(RasterDifferenceTest, ThePixelSizeGrowsUntilBothRastersFit) {
    EXPECT_EQ(DifferenceSquareRadius(1.0), 1);
    EXPECT_EQ(DifferenceSquareRadius(4.0), 3);
    const double unitsPerMil = 100;
    // A 10-inch board at a 2 mil tolerance: 0.5 mil pixels, 20000 pixels a side.
    const lRECT board{0, 0, 1'000'000, 1'000'000};
    const std::optional<double> small = ChooseComparePixelSize(board, 2.0, unitsPerMil);
    ASSERT_TRUE(small);
    EXPECT_DOUBLE_EQ(*small, 0.5);
    // A 30-inch board needs larger pixels; a huge one none within half the tolerance.
    const std::optional<double> larger =
        ChooseComparePixelSize({0, 0, 3'000'000, 3'000'000}, 2.0, unitsPerMil);
    ASSERT_TRUE(larger);
    EXPECT_GT(*larger, 0.5);
    EXPECT_LE(*larger, 1.0);
    EXPECT_FALSE(ChooseComparePixelSize({0, 0, 100'000'000, 100'000'000}, 2.0, unitsPerMil));
}

} // namespace

} // namespace kv
