// The bitmap export: frames rendered off screen into one-bit bitmap files,
// read back from the files written.
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/bmp_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"
#include "view/bitmap/bitmap_export.hpp"
#include "view/bitmap/bitmap_members.hpp"
#include "view/navigate/selection_area.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/renderer.hpp"
#include "view/selection/selection_automation.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kv::view {
namespace {

constexpr std::int32_t kSquare = 10;

// Set pixels of a one-bit file: palette index 1.
std::uint64_t SetPixels(const BMP_IMAGE& image) {
    std::uint64_t count = 0;
    for (std::int32_t y = 0; y < image.info.height; ++y) {
        for (std::int32_t x = 0; x < image.info.width; ++x) {
            count += static_cast<std::uint64_t>(BmpPixelIndex(image, x, y));
        }
    }
    return count;
}

// A frame of 1 x 0.5 inch over an inch database, the view's renderer
// drawing into the rasters; board layers 1 and 2 each hold one 0.2-inch
// square, layer 1's at the left end of the frame and layer 2's at the right.
class BitmapExportTest : public ScratchTest {
protected:
    BitmapExportTest() : savedMetric_(MetricDatabase()), savedResolution_(ResolutionFactor()) {
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        SetMetricDatabase(false);
        SetResolutionFactor(100);
        UpdateViewScale(TheView());
        InstallRasterRenderer(&TheRenderer());
        TheFrame().rect = {0, 0, Inch(1), Inch(0.5)};
        scope.board().dcodes->SetDCodeShape(kSquare, MakeShape(kShapeSquare, Inch(0.2), 0));
        SquareLayer(1, 0.1);
        SquareLayer(2, 0.9);
        BmpExportOptions() = BMP_EXPORT_OPTIONS{};
    }
    ~BitmapExportTest() override {
        InstallRasterRenderer(nullptr);
        TheFrame() = savedFrame_;
        TheView() = savedView_;
        SetMetricDatabase(savedMetric_);
        SetResolutionFactor(savedResolution_);
        BmpExportOptions() = BMP_EXPORT_OPTIONS{};
    }

    static std::int32_t Inch(double inches) {
        return RoundToInt(inches * (MetricDatabase() ? 25400.0 : 10000.0) * ResolutionFactor());
    }

    void SquareLayer(int layer, double x) {
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.state = kLayerVisible;
        desc.cfg.bnum = static_cast<std::uint8_t>(layer);
        OpenRegion({kUnselectedBank, layer, 1}, kFlash,
                   scope.board().dcodes->GetDCodeIndex(kSquare));
        AddFlashElement({Inch(x), Inch(0.25)});
    }

    int Print(const std::string& path, const std::string& kind, const std::string& layers,
              const std::string& colours, double resolution) {
        return AutomationPrintToBmpFile(BmpExportOptions(), path, kind, layers, colours,
                                        resolution);
    }

    static std::optional<BMP_IMAGE> Load(const std::string& path) {
        return ParseBitmapFile(Read(path));
    }

    JobScope scope;

private:
    bool savedMetric_;
    int savedResolution_;
    VIEW_FRAME savedFrame_ = TheFrame();
    VIEW_STATE savedView_ = TheView();
};

// 100 dpi over the 1 x 0.5 inch frame: 100 x 50 pixels, the two squares of
// 20 x 20 pixels set (white on black), the resolution in both fields.
TEST_F(BitmapExportTest, AFrameExportWritesTheVisibleLayersAtItsResolution) {
    const std::string path = root + "/frame.bmp";
    ASSERT_EQ(Print(path, "frame", "", "White", 100), 1);
    const std::optional<BMP_IMAGE> image = Load(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->info.bitCount, 1);
    EXPECT_EQ(image->info.width % 16, 0);
    EXPECT_GE(image->info.width, 100);
    EXPECT_NEAR(image->info.height, 50, 1);
    EXPECT_EQ(image->info.xPelsPerMeter, 3937);
    EXPECT_EQ(image->info.yPelsPerMeter, 3937);
    EXPECT_EQ(image->palette[1], (BmpColour{255, 255, 255}));
    EXPECT_NEAR(static_cast<double>(SetPixels(*image)), 2 * 20 * 20, 2 * 2 * 21);
    // The left square's pixels are at the left, row 25 from the top.
    EXPECT_EQ(BmpPixelIndex(*image, 10, 25), 1);
    EXPECT_EQ(BmpPixelIndex(*image, 50, 25), 0);
    EXPECT_EQ(StatusText(), "Frame rendered to " + path);
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{});
}

// Black on white is the complement of white on black, pixel for pixel.
TEST_F(BitmapExportTest, BlackOnWhiteInvertsEveryPixel) {
    ASSERT_EQ(Print(root + "/w.bmp", "Frame", "", "White on Black", 100), 1);
    ASSERT_EQ(Print(root + "/b.bmp", "Frame", "", "black", 100), 1);
    const std::optional<BMP_IMAGE> white = Load(root + "/w.bmp");
    const std::optional<BMP_IMAGE> black = Load(root + "/b.bmp");
    ASSERT_TRUE(white && black);
    ASSERT_EQ(white->pixels.size(), black->pixels.size());
    const std::uint64_t all = static_cast<std::uint64_t>(white->info.width) *
                              static_cast<std::uint64_t>(white->info.height);
    EXPECT_EQ(SetPixels(*white) + SetPixels(*black), all);
    EXPECT_EQ(BmpPixelIndex(*black, 10, 25), 0);
}

// A pixel is one dot whatever the database: the same frame at 100 dpi has
// the same rows in inches and in metric units of 10 nm, and dots per
// centimetre give 2.54 times as many.
TEST_F(BitmapExportTest, APixelIsADotInEveryDatabase) {
    const struct {
        bool metric;
        std::uint8_t unitsMetric;
        double resolution;
        int rows;
        int perMetre;
    } cases[] = {
        {false, 0, 100, 50, 3937},
        {true, 0, 100, 50, 3937},
        {true, 1, 100, 127, 10000},
    };
    for (const auto& c : cases) {
        SetMetricDatabase(c.metric);
        TheFrame().rect = {0, 0, Inch(1), Inch(0.5)};
        BMP_EXPORT_OPTIONS options;
        SetBmpExportKind(options, 2);
        SetBmpColoursIndex(options, 0);
        options.resolution = c.resolution;
        options.unitsMetric = c.unitsMetric;
        const std::string path = root + "/units.bmp";
        ASSERT_EQ(ExportBitmaps(options, path), 1) << c.metric;
        const std::optional<BMP_IMAGE> image = Load(path);
        ASSERT_TRUE(image);
        EXPECT_NEAR(image->info.height, c.rows, 1) << c.metric << c.resolution;
        EXPECT_EQ(image->info.xPelsPerMeter, c.perMetre) << c.metric << c.resolution;
    }
}

// One file per board layer, each with its own layer's square only; the
// layers' visibility as before afterwards.
TEST_F(BitmapExportTest, PerBoardLayerExportWritesOneFileEach) {
    const std::string base = root + "/panel";
    ASSERT_EQ(Print(base, "FrameBL", "1-2", "White", 100), 2);
    EXPECT_EQ(StatusText(), "2 file(s) generated: " + base + "...bmp");
    const std::optional<BMP_IMAGE> first = Load(base + "(L1).bmp");
    const std::optional<BMP_IMAGE> second = Load(base + "(L2).bmp");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(BmpPixelIndex(*first, 10, 25), 1);
    EXPECT_EQ(BmpPixelIndex(*first, 90, 25), 0);
    EXPECT_EQ(BmpPixelIndex(*second, 10, 25), 0);
    EXPECT_EQ(BmpPixelIndex(*second, 90, 25), 1);
    EXPECT_TRUE((LayerDesc(1).cfg.state & kLayerVisible) != 0);
    EXPECT_TRUE((LayerDesc(2).cfg.state & kLayerVisible) != 0);
}

// Bad arguments give error 136 quoting the argument, write nothing and
// leave the kind as it was.
TEST_F(BitmapExportTest, BadScriptArgumentsExportNothing) {
    const struct {
        const char* kind;
        const char* colours;
        double resolution;
        const char* quoted;
    } cases[] = {
        {"Frames", "White", 100, "Frames"},
        {"Frame", "Grey", 100, "Grey"},
        {"Frame", "White", 0.5, "0.5"},
        {"", "White", 100, ""},
    };
    SetBmpExportKind(BmpExportOptions(), 1);
    for (const auto& c : cases) {
        SetLastErrorNumber(kErrNone);
        const std::string path = root + "/bad.bmp";
        EXPECT_EQ(Print(path, c.kind, "", c.colours, c.resolution), -1) << c.kind;
        EXPECT_EQ(LastErrorNumber(), kErrScriptArguments) << c.kind;
        EXPECT_NE(LastErrorText().find(FormatString("\"%s\"", c.quoted)), std::string::npos)
            << LastErrorText();
        EXPECT_FALSE(std::filesystem::exists(path)) << c.kind;
        EXPECT_EQ(BmpExportKind(BmpExportOptions()), 1) << c.kind;
    }
    // Abbreviations in any case.
    EXPECT_EQ(Print(root + "/v.bmp", "viewbl", "1", "Screen", 100), 0);
    EXPECT_EQ(BmpExportKind(BmpExportOptions()), 1);
    EXPECT_EQ(BmpColoursIndex(BmpExportOptions()), 2);
}

// Without a frame nothing is written, an existing file stays as it was, and
// the user is told.
TEST_F(BitmapExportTest, AnUnsetFrameFailsAndKeepsTheFile) {
    TheFrame().rect = {0, 0, 0, 0};
    const std::string path = Write("old.bmp", "old bytes");
    EXPECT_EQ(Print(path, "Frame", "", "White", 100), 0);
    EXPECT_EQ(Read(path), "old bytes");
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"Bitmap generation failed"});
    EXPECT_EQ(Print(root + "/none.bmp", "FrameBL", "1-2", "White", 100), 0);
    EXPECT_FALSE(std::filesystem::exists(root + "/none(L1).bmp"));
    EXPECT_EQ(StatusText(), "0 file(s) generated: " + root + "/none.bmp...bmp");
}

// A real layer at 1000 dpi: its set pixels are its merged area within a
// pixel of its edge.
TEST_F(BitmapExportTest, ARealLayerAtAThousandDpiMatchesItsArea) {
    KV_SKIP_WITHOUT_SAMPLES();
    for (const int layer : {1, 2}) {
        WritableLayerDesc(layer).cfg.state = 0;
    }
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_NE(layer, 0);
    WritableLayerDesc(layer).cfg.state |= kLayerVisible;
    const lRECT box =
        GetLayerSetExtent(SET_OF_SMALL_INTS({[layer](int l) { return l == layer; }}), true, true);
    TheFrame().rect = box;
    const std::string path = root + "/chibi.bmp";
    ASSERT_EQ(Print(path, "Frame", "", "White", 1000), 1);
    const std::optional<BMP_IMAGE> image = Load(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->info.xPelsPerMeter, 39370);
    EXPECT_EQ(image->info.yPelsPerMeter, 39370);
    SetLayerFlagBits(layer, true, kLayerPicked);
    ASSERT_GT(SelectGlobalEx(CurrentJob(), "s"), 0);
    const AREA_AND_CIRCUMFERENCE exact = SelectionAreaAndCircumference();
    const double pixel = Inch(0.001);
    const double pixels = static_cast<double>(SetPixels(*image));
    EXPECT_LE(std::abs(pixels - exact.area / (pixel * pixel)), exact.circumference / pixel)
        << pixels << " against " << exact.area / (pixel * pixel);
}

} // namespace
} // namespace kv::view
