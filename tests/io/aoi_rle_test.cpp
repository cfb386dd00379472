/*
 * Checks the run-length encoding of single pixel columns and the AOI file built from them. The
 * column tests compare encoded bytes with hand-worked ones. The file tests write a raster, read it
 * back through a small independent decoder and compare pixels, repeat bytes and header fields.
 * Encoder and decoder share one convention: columns are read from the bottom, and counts alternate
 * between clear and set, starting with clear.
 */
#include "io/aoi/aoi_rle_output.hpp"
#include "io/aoi/rle_column.hpp"
#include "raster/raster_buffer.hpp"
#include "scratch_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A column of height pixels with the given runs [start, end) set.
Bytes Column(std::uint32_t height,
             const std::vector<std::pair<std::uint32_t, std::uint32_t>>& runs) {
    // Storage is rounded up to whole 32-bit words: height 37 takes 8 bytes.
    Bytes column((height + 31) / 32 * 4, 0);
    for (const auto& [start, end] : runs) {
        for (std::uint32_t y = start; y < end; ++y) {
            // The lowest pixel is the top bit of the first byte, so y = 10 sets 0x20 in byte 1.
            column[y / 8] = static_cast<std::uint8_t>(column[y / 8] | (0x80u >> (y % 8)));
        }
    }
    return column;
}

Bytes Encode(std::uint32_t height, const Bytes& column) {
    Bytes out(RleColumnCapacity(height));
    const int length = EncodeRleColumn(column.data(), height, out.data(), out.size());
    EXPECT_GE(length, 0);
    // A negative length has already been reported; clamping it to 0 keeps the cast from producing
    // a huge size.
    out.resize(static_cast<std::size_t>(std::max(length, 0)));
    return out;
}

TEST(RleColumn, EncodesRunsFromTheBottom) {
    struct Case {
        const char* what;
        std::uint32_t height;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
        Bytes expected;
    };
    // Byte 255 ends a column and leaves the remaining pixels to the colour whose turn it is: {5,
    // 255} at height 10 means 5 clear and the rest set. A count therefore stops at 254, and a
    // longer run goes on after a zero count of the other colour: 255 clear pixels become 254, 0,
    // 1.
    const std::vector<Case> cases = {
        {"a run in the middle", 10, {{2, 5}}, {2, 3, 255}},
        {"a run to the top", 10, {{5, 10}}, {5, 255}},
        {"blank", 300, {}, {255}},
        {"set from the bottom", 10, {{0, 3}, {6, 8}}, {0, 3, 3, 2, 255}},
        {"clear 254", 300, {{254, 256}}, {254, 2, 255}},
        {"clear 255", 300, {{255, 256}}, {254, 0, 1, 1, 255}},
        {"clear 508", 600, {{508, 509}}, {254, 0, 254, 1, 255}},
        {"set 255 below a clear rest", 300, {{0, 255}}, {0, 254, 0, 1, 255}},
        {"runs across words", 70, {{30, 34}, {63, 65}}, {30, 4, 29, 2, 255}},
        {"height not divisible by 32, top pixel set", 37, {{36, 37}}, {36, 255}},
        {"every pixel set", 37, {{0, 37}}, {0, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.height, Column(c.height, c.runs)), c.expected) << c.what;
    }
}

TEST(RleColumn, RefusesOutputThatDoesNotFit) {
    const Bytes column = Column(10, {{2, 5}});
    // The encoding is {2, 3, 255}, so two bytes are one too few and three fit exactly.
    Bytes out(2);
    EXPECT_LT(EncodeRleColumn(column.data(), 10, out.data(), out.size()), 0);
    EXPECT_EQ(EncodeRleColumn(column.data(), 10, out.data(), 0), -1);
    out.resize(3);
    EXPECT_EQ(EncodeRleColumn(column.data(), 10, out.data(), out.size()), 3);
}

// The reader the inspection machine would be: the header's size fields and
// the columns, each as its set pixels from the bottom.
struct DecodedRle {
    std::string header;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::vector<bool>> columns;
    // Holds one byte per stored record, while columns holds the expanded result, so the splitting
    // of repeats can be checked separately.
    std::vector<std::uint8_t> repeats;
};

// Building from c_str() stops at the first NUL, which cuts one field out of the fixed-offset
// header. The offset must not exceed the string's length.
std::string HeaderText(const std::string& file, std::size_t offset) {
    return std::string(file.c_str() + offset);
}

DecodedRle DecodeRle(const std::string& file) {
    DecodedRle rle;
    rle.header = file.substr(0, kAoiRleHeaderSize);
    rle.width = static_cast<std::uint32_t>(std::stoul(HeaderText(file, 144)));
    rle.height = static_cast<std::uint32_t>(std::stoul(HeaderText(file, 152)));
    std::size_t at = kAoiRleHeaderSize;
    const auto next = [&] {
        if (at >= file.size()) {
            ADD_FAILURE() << "file ends inside a column";
            // Returning the end mark lets the count loop finish when a file is cut short.
            return 255;
        }
        // The cast through an unsigned byte keeps 255 from reading as -1 where char is signed.
        return static_cast<int>(static_cast<std::uint8_t>(file[at++]));
    };
    while (at < file.size()) {
        const int repeat = next();
        rle.repeats.push_back(static_cast<std::uint8_t>(repeat));
        std::vector<bool> column(rle.height, false);
        std::uint32_t y = 0;
        bool set = false;
        for (int count = next(); count != 255; count = next()) {
            for (int i = 0; i < count && y < rle.height; ++i) {
                column[y++] = set;
            }
            // The colour flips even after a zero count, which is how a run longer than 254
            // continues in its own colour.
            set = !set;
        }
        // Only a set remainder needs filling, since the column starts out clear.
        if (set) {
            while (y < rle.height) {
                column[y++] = true;
            }
        }
        // The repeat byte counts the extra copies, so 0 means one column and 255 means 256.
        for (int i = 0; i <= repeat; ++i) {
            rle.columns.push_back(column);
        }
    }
    return rle;
}

class AoiRleFile : public ScratchTest {};

TEST_F(AoiRleFile, ColumnsReadBackAsTheRasterAndRepeatsSplitAt256) {
    view::RASTER_BUFFER raster;
    raster.SetSize(300, 41); // 40 rows written, the last row never
    raster.Clear();
    for (std::uint32_t x = 0; x < 300; ++x) {
        raster.SetPixel(x, 5, true); // pixel 34 from the bottom
    }
    raster.SetPixel(3, 0, true);  // top pixel of column 3
    raster.SetPixel(4, 39, true); // bottom pixel of column 4
    // If this row were written, column 7 would differ from its neighbours and break the run of
    // equal columns from 5 to 299.
    raster.SetPixel(7, 40, true); // the row left out
    AOI_RLE_HEADER header;
    header.title = "a title longer than twenty-three bytes";
    header.boardLayer = 3;
    const std::string path = root + "/out.rle";
    ASSERT_TRUE(WriteAoiRleRaster(path, header, raster));

    const DecodedRle rle = DecodeRle(Read(path));
    ASSERT_EQ(rle.width, 320u);
    ASSERT_EQ(rle.height, 40u);
    ASSERT_EQ(rle.columns.size(), 320u);
    for (std::uint32_t x = 0; x < 320; ++x) {
        for (std::uint32_t y = 0; y < 40; ++y) {
            // The raster counts rows from the top and the file from the bottom, so row 5 is found
            // at y = 39 - 5 = 34.
            EXPECT_EQ(rle.columns[x][y], raster.GetPixel(x, 39 - y)) << x << "," << y;
        }
    }
    // 0-2, 3, 4, 5-299 (295: 256 + 39), 300-319.
    EXPECT_EQ(rle.repeats, (std::vector<std::uint8_t>{2, 0, 0, 255, 38, 19}));
    EXPECT_EQ(HeaderText(rle.header, 64), "a title longer than twe");
    // The title field spans bytes 64 to 87: 23 characters and a closing NUL, with the layer text
    // starting at 88.
    EXPECT_EQ(rle.header[87], '\0');
}

TEST_F(AoiRleFile, HeaderFields) {
    AOI_RLE_HEADER header;
    header.title = "job";
    header.boardLayer = 2;
    // These follow the C tm conventions: weekday 5 is Friday, month 11 is December because months
    // count from 0, and year 126 is 1900 + 126 = 2026. The one-digit day is padded with a space in
    // the expected text.
    header.written.tm_wday = 5;
    header.written.tm_mon = 11;
    header.written.tm_mday = 4;
    header.written.tm_hour = 7;
    header.written.tm_min = 8;
    header.written.tm_sec = 9;
    header.written.tm_year = 126;
    header.pads = {10, 20, 30, 40};
    for (const bool metric : {false, true}) {
        for (const bool withPads : {false, true}) {
            header.metric = metric;
            header.withPads = withPads;
            const auto bytes = BuildAoiRleHeader(header, 64, 99);
            const std::string text(bytes.begin(), bytes.end());
            EXPECT_EQ(HeaderText(text, 0), "AOI RLE/Brisvel");
            EXPECT_EQ(HeaderText(text, 16), "1.0");
            EXPECT_EQ(HeaderText(text, 32), "Fri Dec  4 07:08:09 2026");
            EXPECT_EQ(HeaderText(text, 64), "job");
            EXPECT_EQ(HeaderText(text, 88), "Layer 02");
            EXPECT_EQ(HeaderText(text, 112), metric ? "MM" : "INCHES");
            EXPECT_EQ(HeaderText(text, 136), metric ? "100" : "1000");
            EXPECT_EQ(HeaderText(text, 144), "64");
            EXPECT_EQ(HeaderText(text, 152), "99");
            // The pad fields stand 8 bytes apart, at 160, 168, 176 and 184. With withPads off they
            // must read "0" although header.pads still holds 10 to 40.
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(HeaderText(text, 160 + 8 * i),
                          withPads ? std::to_string(10 * (i + 1)) : "0");
            }
        }
    }
}

TEST_F(AoiRleFile, AFailedOpenLeavesNoFile) {
    view::RASTER_BUFFER raster;
    raster.SetSize(8, 8);
    raster.Clear();
    // The directory "missing" is not created here, so the file cannot be opened and the writer
    // must return false.
    EXPECT_FALSE(WriteAoiRleRaster(root + "/missing/out.rle", {}, raster));
    EXPECT_FALSE(std::filesystem::exists(root + "/missing/out.rle"));
}

} // namespace
} // namespace kv
