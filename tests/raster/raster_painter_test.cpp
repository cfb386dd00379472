/*
 * Paints lines, spans and crosses through a RASTER_PAINTER into two small rasters or a drawing
 * device, and compares the outcome with short text. The fixture sizes and clears both rasters, and
 * RunsOf turns one into runs of set pixels, so a case states its expected picture in one string.
 * For the device modes a recording device logs the calls it gets, in order. The span mode set last
 * decides where later drawing goes, so the tests switch modes between draws.
 */
#include "raster/raster_painter.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::view {
namespace {

// The rows that hold set pixels, as "row: x1-x2 ..." runs.
std::string RunsOf(const RASTER_BUFFER& raster) {
    std::string text;
    for (std::int32_t y = 0; y < raster.Rows(); ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < raster.Width(); ++x) {
            if (!raster.GetPixel(x, static_cast<std::uint32_t>(y))) {
                continue;
            }
            // end stops on the last set pixel of the run, and setting x to it lets the loop step
            // past the run. Pixels 2 to 9 thus give one " 2-9", and a lone pixel 4 gives " 4".
            std::uint32_t end = x;
            while (end + 1 < raster.Width() &&
                   raster.GetPixel(end + 1, static_cast<std::uint32_t>(y))) {
                ++end;
            }
            row += " " + std::to_string(x) + (end != x ? "-" + std::to_string(end) : "");
            x = end;
        }
        if (!row.empty()) {
            text += (text.empty() ? "" : "|") + std::to_string(y) + ":" + row;
        }
    }
    return text;
}

class RecordingDevice final : public PAINTER_DEVICE {
public:
    explicit RecordingDevice(std::vector<std::string>& log) : log_(log) {}
    // Logging the destruction shows when the painter deletes the device. The log must outlive the
    // device, as only a reference to it is held.
    ~RecordingDevice() override { log_.push_back("deleted"); }
    void PrepareXorPen() override { log_.push_back("xor"); }
    void MoveTo(std::int32_t x, std::int32_t y) override {
        log_.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void LineTo(std::int32_t x, std::int32_t y) override {
        log_.push_back("line " + std::to_string(x) + "," + std::to_string(y));
    }

private:
    std::vector<std::string>& log_;
};

class RasterPainterTest : public ::testing::Test {
protected:
    RasterPainterTest() {
        for (RASTER_BUFFER* raster : {&shared, &scratch}) {
            raster->SetSize(20, 12);
            raster->Clear();
        }
        // The last column and row of a 20 by 12 raster, so a line from x -10 to 30 comes out as
        // 0-19.
        painter.SetViewport(19, 11);
    }

    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        painter.segment = {x1, y1, x2, y2};
        painter.DrawLine();
    }

    RASTER_BUFFER shared;
    RASTER_BUFFER scratch;
    // Declared after the rasters so that they exist before the painter is built on them.
    RASTER_PAINTER painter{shared, scratch};
};

TEST_F(RasterPainterTest, ModeZeroLinesSetExactPixels) {
    struct Case {
        PIXEL_SEGMENT segment;
        const char* runs;
    };
    // A point halfway between two pixels takes the step: 0,0 to 4,2 is at y 0.5 for x 1 and lands
    // in row 1.
    for (const Case& c : {
             Case{{2, 3, 9, 3}, "3: 2-9"},
             Case{{4, 6, 4, 2}, "2: 4|3: 4|4: 4|5: 4|6: 4"},
             Case{{1, 1, 4, 4}, "1: 1|2: 2|3: 3|4: 4"},
             Case{{4, 1, 1, 4}, "1: 4|2: 3|3: 2|4: 1"},
             Case{{0, 0, 10, 2}, "0: 0-2|1: 3-7|2: 8-10"},
             Case{{0, 0, 4, 2}, "0: 0|1: 1-2|2: 3-4"},
             Case{{5, 2, 0, 0}, "0: 0-1|1: 2-3|2: 4-5"},
             Case{{0, 0, 8, 3}, "0: 0-1|1: 2-3|2: 4-6|3: 7-8"},
             Case{{0, 0, 2, 5}, "0: 0|1: 0|2: 1|3: 1|4: 2|5: 2"},
             Case{{3, 0, 1, 4}, "0: 3|1: 2|2: 2|3: 1|4: 1"},
             Case{{-10, 5, 30, 5}, "5: 0-19"},
         }) {
        shared.Clear();
        painter.segment = c.segment;
        painter.DrawLine();
        EXPECT_EQ(RunsOf(shared), c.runs)
            << c.segment.x1 << "," << c.segment.y1 << " to " << c.segment.x2 << "," << c.segment.y2;
    }
}

TEST_F(RasterPainterTest, ScratchModesSetAndClearTheScratchRaster) {
    EXPECT_EQ(painter.SetSpanMode(kSpanScratchSet), kSpanSharedSet);
    painter.FillSpan(2, 0, 9);
    Line(0, 4, 4, 4);
    EXPECT_EQ(painter.SetSpanMode(kSpanScratchClear), kSpanScratchSet);
    painter.FillSpan(2, 3, 5);
    Line(1, 4, 1, 4);
    // Both ends of a span are painted: 0-9 less 3-5 leaves 0-2 and 6-9.
    EXPECT_EQ(RunsOf(scratch), "2: 0-2 6-9|4: 0 2-4");
    EXPECT_EQ(RunsOf(shared), "");
}

TEST_F(RasterPainterTest, AnUnknownModeChangesOnlyTheField) {
    EXPECT_EQ(painter.SetSpanMode(7), kSpanSharedSet);
    EXPECT_EQ(painter.Mode(), 7u);
    painter.FillSpan(0, 0, 3);
    EXPECT_EQ(RunsOf(shared), "0: 0-3") << "the mode-0 writers stay";
}

TEST_F(RasterPainterTest, DrawCrossDrawsBothDiagonalsOrNothingOutside) {
    EXPECT_FALSE(painter.DrawCross(-5, 5, 2, 2));
    EXPECT_FALSE(painter.DrawCross(5, 20, 2, 2));
    EXPECT_EQ(RunsOf(shared), "");
    EXPECT_TRUE(painter.DrawCross(3, 3, 1, 1));
    EXPECT_EQ(RunsOf(shared), "2: 2 4|3: 3|4: 2 4");
}

TEST_F(RasterPainterTest, DeviceModesDrawOnTheDevice) {
    std::vector<std::string> log;
    painter.SetDC(new RecordingDevice(log), true);
    painter.SetSpanMode(kSpanDeviceXor);
    painter.FillSpan(3, 1, 4);
    painter.SetSpanMode(kSpanDevice);
    painter.FillSpan(5, 2, 2);
    Line(-4, 0, 4, 0);
    painter.ReleaseDC();
    EXPECT_EQ(painter.DC(), nullptr);
    // A span's LineTo goes one past its last pixel (1-4 ends at 5), while the line is clipped to
    // start at 0 and ends on its own x, 4.
    EXPECT_EQ(log, (std::vector<std::string>{"xor", "move 1,3", "line 5,3", "move 2,5", "line 3,5",
                                             "move 0,0", "line 4,0", "deleted"}));
    EXPECT_EQ(RunsOf(shared), "");
}

} // namespace
} // namespace kv::view
