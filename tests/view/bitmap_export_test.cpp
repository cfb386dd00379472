// The bitmap export: frames rendered off screen into one-bit bitmap files,
// read back from the files written.
#include "bmp_pixels.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/bmp_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "raster/board_layer_planes.hpp"
#include "raster/raster_context.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"
#include "script/automation/script_object_fields.hpp"
#include "view/bitmap/bitmap_export.hpp"
#include "view/bitmap/bitmap_members.hpp"
#include "view/bitmap/client_rasters.hpp"
#include "view/navigate/selection_area.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/detached_target.hpp"
#include "view/render/renderer.hpp"
#include "view/selection/selection_automation.hpp"

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace kv::view {
namespace {

constexpr std::int32_t kSquare = 10;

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
        BindDisplayUnits(&units_);
        SetDisplayUnits(kUnitsInch);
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
        BindDisplayUnits(nullptr);
        SetDisplayUnits(kUnitsInch);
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
    std::int8_t units_ = kUnitsInch;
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

// The renders into a client's file. The client here is this process, the
// object's owner, with a memfd of its own.
class ClientRasterTest : public BitmapExportTest {
protected:
    ClientRasterTest() { fields.ownerProcessId = getpid(); }
    ~ClientRasterTest() override {
        for (const int fd : fds_) {
            close(fd);
        }
    }

    // A memfd of the size, every byte 0xAA.
    int Memfd(std::size_t size) {
        const int fd = memfd_create("client", MFD_CLOEXEC);
        const std::string fill(size, '\xAA');
        EXPECT_EQ(write(fd, fill.data(), fill.size()), static_cast<ssize_t>(size));
        fds_.push_back(fd);
        return fd;
    }
    static std::string Contents(int fd) {
        std::string bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
        EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        return bytes;
    }

    // 17 x 10 pixels at 100 dpi about the centre of layer 1's square.
    std::int32_t RenderLayers(const char* layers, std::int32_t flags, CLIENT_TARGET target) {
        return RenderBitmapToClient(fields, 0.1, 0.25, 100, 17, 10, layers, flags, target);
    }

    ScriptObjectFields fields;

private:
    std::vector<int> fds_;
};

// Three images of 10 rows of 4 bytes: layer 1's square covers all 17
// pixels of each row, layer 2 nothing, and nothing is selected; the bytes
// after them stay.
TEST_F(ClientRasterTest, RenderBitmapWritesEachBoardLayerAndTheSelection) {
    const int fd = Memfd(3 * 10 * 4 + 8);
    ASSERT_EQ(RenderLayers("1, 2", 2, {fd, getpid()}), 4);
    const std::string bytes = Contents(fd);
    std::string expected;
    for (int row = 0; row < 10; ++row) {
        expected += std::string("\xFF\xFF\x80\x00", 4);
    }
    expected += std::string(2 * 10 * 4, '\0') + std::string(8, '\xAA');
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE((LayerDesc(2).cfg.state & kLayerVisible) != 0);
    // An empty list with no selection image writes nothing and gives the row length.
    const int untouched = Memfd(4);
    EXPECT_EQ(RenderLayers("", 0, {untouched, getpid()}), 4);
    EXPECT_EQ(Contents(untouched), std::string(4, '\xAA'));
}

// The client's images are the per-board-layer export's pictures of the same
// window, pixel for pixel: 17 x 10 pixels at 100 dpi across the right edge
// of layer 1's square, and layer 2's empty window.
TEST_F(ClientRasterTest, RenderBitmapRowsAreThoseOfTheFrameExport) {
    const int fd = Memfd(2 * 10 * 4);
    ASSERT_EQ(RenderBitmapToClient(fields, 0.2, 0.25, 100, 17, 10, "1, 2", 0, {fd, getpid()}), 4);
    const std::string bytes = Contents(fd);
    TheFrame().rect = {Inch(0.115), Inch(0.2), Inch(0.285), Inch(0.3)};
    const std::string base = root + "/window";
    ASSERT_EQ(Print(base, "FrameBL", "1-2", "White", 100), 2);
    int set = 0;
    for (int image = 0; image < 2; ++image) {
        const std::optional<BMP_IMAGE> exported =
            Load(base + "(L" + std::to_string(image + 1) + ").bmp");
        ASSERT_TRUE(exported);
        // The export's rows are as wide as its raster's stride.
        ASSERT_GE(exported->info.width, 17);
        ASSERT_EQ(exported->info.height, 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 17; ++x) {
                const auto byte = static_cast<unsigned char>(
                    bytes[static_cast<std::size_t>((image * 10 + y) * 4 + x / 8)]);
                const int bit = (byte >> (7 - x % 8)) & 1;
                EXPECT_EQ(bit, BmpPixelIndex(*exported, x, y))
                    << "image " << image << " at " << x << "," << y;
                set += bit;
            }
        }
    }
    // Layer 1's square covers about half of each row.
    EXPECT_NEAR(set, 10 * 8.5, 10);
}

// The view over 17 x 10 pixels from the lower-left corner of layer 1's
// square: 3 bytes a row.
TEST_F(ClientRasterTest, CreateRasterWritesThreeBytesARow) {
    const int fd = Memfd(3 * 10 + 1);
    ASSERT_TRUE(CreateRasterForClient(fields, 0.0, 0.15, 100, 17, 10, {fd, getpid()}));
    std::string expected;
    for (int row = 0; row < 10; ++row) {
        expected += std::string("\xFF\xFF\x80", 3);
    }
    EXPECT_EQ(Contents(fd), expected + "\xAA");
}

// Refused clients and arguments: nothing written, 0 or false.
TEST_F(ClientRasterTest, RefusedClientsGetNothing) {
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const int shortFile = Memfd(3 * 10 * 4 - 1);
    const int good = Memfd(3 * 10 * 4);
    const struct {
        const char* what;
        CLIENT_TARGET target;
        int width;
    } cases[] = {
        {"one byte short", {shortFile, getpid()}, 17},
        {"another process", {good, getppid()}, 17},
        {"a pipe", {pipeEnds[1], getpid()}, 17},
        {"no such descriptor", {9999, getpid()}, 17},
        {"no width", {good, getpid()}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderBitmapToClient(fields, 0.1, 0.25, 100, c.width, 10, "1, 2", 2, c.target), 0)
            << c.what;
        SetLastErrorNumber(kErrNone);
        EXPECT_FALSE(CreateRasterForClient(fields, 0, 0, 100, c.width, 40, c.target)) << c.what;
        EXPECT_EQ(LastErrorNumber(), c.width == 0 ? kErrScriptArguments : kErrNone) << c.what;
    }
    EXPECT_EQ(RenderLayers("1, 256", 0, {good, getpid()}), 0);
    EXPECT_EQ(Contents(shortFile), std::string(3 * 10 * 4 - 1, '\xAA'));
    EXPECT_EQ(Contents(good), std::string(3 * 10 * 4, '\xAA'));
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// Planes into a block of the caller's, 17 x 10 pixels at 100 dpi about the
// centre of layer 1's square: a plane of layer 1 is 10 rows of FF FF 80 00,
// one of layer 2 or of layer 3 (no data) is zeros. A refused request writes
// nothing; every layer's attributes are as before in every case.
class BoardLayerPlanesTest : public BitmapExportTest {
protected:
    std::uint32_t Planes(const char* layers, std::uint32_t flags, std::span<std::uint8_t> block) {
        return RenderBoardLayerPlanes({.centre = {Inch(0.1), Inch(0.25)},
                                       .resolution = static_cast<double>(ResolutionFactor()),
                                       .width = 17,
                                       .height = 10,
                                       .boardLayers = layers,
                                       .flags = flags},
                                      block);
    }
};

TEST_F(BoardLayerPlanesTest, PlanesFollowTheListAndOnlyFitBlocksAreWritten) {
    std::string full;
    for (int row = 0; row < 10; ++row) {
        full += std::string("\xFF\xFF\x80\x00", 4);
    }
    const std::string zero(40, '\0');
    const struct {
        const char* layers;
        std::uint32_t flags;
        std::size_t blockBytes;
        std::uint32_t result;
        std::string planes;
    } cases[] = {
        {"1, 2", 0, 80, 4, full + zero},
        {"3, 1", 0, 80, 4, zero + full},
        {"1", kPlaneOfSelection, 80, 4, full + zero},
        {"", kPlaneOfSelection, 40, 4, zero},
        {"1", 0x05, 40, 4, full},
        {"  ", 0, 0, 4, ""},
        {"1, 2", 0, 79, 0, ""},
        {"", kPlaneOfSelection, 39, 0, ""},
        {"1, ,2", 0, 120, 0, ""},
        {"1, 256", 0, 120, 0, ""},
    };
    for (const auto& c : cases) {
        LAYER_SNAPSHOT before;
        SaveLayerAttributes(before);
        std::vector<std::uint8_t> block(c.blockBytes + 4, 0xAA);
        EXPECT_EQ(Planes(c.layers, c.flags, std::span(block).first(c.blockBytes)), c.result)
            << c.layers;
        const std::string written(block.begin(), block.end());
        const std::size_t used = c.planes.size();
        EXPECT_EQ(written.substr(0, used), c.planes) << c.layers;
        EXPECT_EQ(written.substr(used), std::string(block.size() - used, '\xAA')) << c.layers;
        LAYER_SNAPSHOT after;
        SaveLayerAttributes(after);
        EXPECT_EQ(after, before) << c.layers;
    }
}

// One board layer into the caller's context, the other layers hidden only
// meanwhile; a board layer with nothing to render is no failure; the view as
// it shows.
TEST_F(BoardLayerPlanesTest, OneBoardLayerOrTheViewIntoTheCallersContext) {
    lRECT window{Inch(0.05), Inch(0.2), Inch(0.15), Inch(0.3)};
    const DetachedTargetScope detached;
    RASTER_CONTEXT context({.area = &window,
                            .resolution = RasterResolutionOfDpi(100),
                            .layerFilter = [](int) { return true; },
                            .passFlag = 1});
    LAYER_SNAPSHOT before;
    SaveLayerAttributes(before);
    ASSERT_TRUE(RenderBoardLayerOrBanks(context, 1, 0));
    EXPECT_EQ(context.Raster().CountSetPixels(), 100U);
    ASSERT_TRUE(RenderBoardLayerOrBanks(context, 2, 0));
    EXPECT_EQ(context.Raster().CountSetPixels(), 0U);
    EXPECT_TRUE(RenderBoardLayerOrBanks(context, 7, 0));
    LAYER_SNAPSHOT after;
    SaveLayerAttributes(after);
    EXPECT_EQ(after, before);
    ASSERT_TRUE(RenderBoardLayerOrBanks(context, -1, 3));
    EXPECT_EQ(context.Raster().CountSetPixels(), 100U);
}

// A dot is 1/dpi inch in an inch job and in a metric job of 10 nm units.
TEST_F(ClientRasterTest, RowsAreTheSameInEveryDatabase) {
    for (const bool metric : {false, true}) {
        SetMetricDatabase(metric);
        const int fd = Memfd(64 * 4);
        ASSERT_EQ(RenderBitmapToClient(fields, 0.5, 0.25, 100, 17, 40, "1", 0, {fd, getpid()}), 4)
            << metric;
        const std::string bytes = Contents(fd);
        // 40 rows written, the 41st untouched.
        EXPECT_NE(bytes.substr(39 * 4, 4), std::string(4, '\xAA')) << metric;
        EXPECT_EQ(bytes.substr(40 * 4, 4), std::string(4, '\xAA')) << metric;
    }
}

// A real layer at 1000 dpi: its set pixels are its merged area within a
// pixel of its edge; written black on white and imported with the darker
// pixels as copper it comes back within 1 % of its area, its box within two
// pixels. About 11 s under the sanitizers, most of it the trace of some
// 3 million pixels: the resolution a user exports artwork at.
TEST_F(BitmapExportTest, ARealLayerAtAThousandDpiMatchesItsAreaAndImportsBack) {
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

    ASSERT_EQ(Print(path, "Frame", "", "Black", 1000), 1);
    InstallImportReaders();
    CamSettings().Set(settings::kBitmapCopperFlags, settings::kBitmapCopperIsDarker);
    constexpr int kReadBack = 9;
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kBitmap,
                                 {.path = path, .targetLayer = kReadBack}, false));
    CamSettings().Set(settings::kBitmapCopperFlags, std::uint8_t{0});
    double area = 0;
    lRECT read = kEmptyRect;
    VisitAllRecordsWhile(SET_OF_SMALL_INTS({[](int l) { return l == kReadBack; }}), [&] {
        const GroupListPtr groups = ElementToPolyGroups(Board().currentDbp);
        area += PolyGroupListArea(groups.get());
        read.Include(PolyGroupListBBox(groups.get()));
        return true;
    });
    EXPECT_NEAR(area, exact.area, exact.area * 0.01);
    EXPECT_NEAR(read.maxx - read.minx, box.maxx - box.minx, 2 * pixel);
    EXPECT_NEAR(read.maxy - read.miny, box.maxy - box.miny, 2 * pixel);
}

} // namespace
} // namespace kv::view
