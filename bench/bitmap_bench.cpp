// Bitmaps out and in: LimeSDR's top copper exported as a frame at 2000 dpi
// (the file written), three 2048 x 2048 board-layer images rendered for a
// client with and without handing them over through its memfd, and a
// 4000 x 4000 one-bit picture of copper with 10,000 round holes imported.
#include "bench_samples.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/bmp_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "lime_layers.hpp"
#include "raster/board_layer_planes.hpp"
#include "raster/raster_renderer.hpp"
#include "script/automation/script_object_fields.hpp"
#include "view/bitmap/bitmap_export.hpp"
#include "view/bitmap/client_rasters.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/renderer.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace kv::view {

namespace {

// The layers of board layers 1 to 3 (top copper and the first two inner
// layers), the view's renderer drawing; empty without the samples.
const std::vector<int>& BoardLayers() {
    static const std::vector<int> layers = [] {
        const std::vector<int>& lime = LimeLayers();
        if (lime.empty()) {
            return std::vector<int>{};
        }
        InstallRasterRenderer(&TheRenderer());
        std::vector<int> stack = {lime[1], lime[8], lime[9]};
        for (std::size_t i = 0; i < stack.size(); ++i) {
            WritableLayerDesc(stack[i]).cfg.bnum = static_cast<std::uint8_t>(i + 1);
        }
        return stack;
    }();
    return layers;
}

// The layers, or none with the benchmark skipped.
const std::vector<int>& BoardLayers(benchmark::State& state) {
    static const std::vector<int> none;
    if (SkipWithoutSamples(state)) {
        return none;
    }
    if (BoardLayers().empty()) {
        state.SkipWithError("the sample layers could not be read");
    }
    return BoardLayers();
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("kv-bitmap-bench-") + std::to_string(getpid()) + "-" + name))
        .string();
}

void BM_BitmapExport(benchmark::State& state) {
    const std::vector<int>& layers = BoardLayers(state);
    if (layers.empty()) {
        return;
    }
    const SET_OF_SMALL_INTS top = SingleLayerSet(layers.front());
    for (int layer = 1; layer <= 255; ++layer) {
        SetLayerFlagBits(layer, layer == layers.front(), kLayerVisible);
    }
    TheFrame().rect = GetLayerSetExtent(top, true, true);
    BMP_EXPORT_OPTIONS options;
    SetBmpExportKind(options, 2);
    SetBmpColoursIndex(options, 0);
    options.resolution = 2000;
    const std::string path = TempPath("frame.bmp");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExportBitmaps(options, path));
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(BM_BitmapExport)->Unit(benchmark::kMillisecond);

// Arg 0: the three planes rendered into a block; 1: the same for a client,
// written into its memfd.
void BM_RenderBitmapTransport(benchmark::State& state) {
    const std::vector<int>& layers = BoardLayers(state);
    if (layers.empty()) {
        return;
    }
    constexpr std::int32_t kSize = 2048;
    constexpr double kDpi = 1000;
    const lPOINT centre = GetLayerSetExtent(SingleLayerSet(layers.front()), true, true).Centre();
    const double inch = UnitsToDatabaseFactor(kUnitsInch);
    const std::size_t bytes = 3 * PlaneRowBytes(kSize) * kSize;
    const int fd = memfd_create("client", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        state.SkipWithError("no memfd");
        return;
    }
    ScriptObjectFields fields;
    fields.ownerProcessId = getpid();
    std::vector<std::uint8_t> block(bytes);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(RenderBoardLayerPlanes(
                {.centre = centre,
                 .resolution = 10.0 * ResolutionFactor() / RasterResolutionOfDpi(kDpi),
                 .width = kSize,
                 .height = kSize,
                 .boardLayers = "1, 2, 3"},
                block));
        } else {
            benchmark::DoNotOptimize(RenderBitmapToClient(fields, centre.x / inch, centre.y / inch,
                                                          kDpi, kSize, kSize, "1, 2, 3", 0,
                                                          {fd, getpid()}));
        }
    }
    close(fd);
}
BENCHMARK(BM_RenderBitmapTransport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Copper everywhere but 100 x 100 holes of 24 pixels across on a 40-pixel
// pitch.
std::string HoledPicture() {
    constexpr std::int32_t kSize = 4000;
    constexpr std::int32_t kPitch = 40;
    constexpr std::int32_t kRadius = 12;
    BMP_IMAGE image = MakeBmpImage(kSize, kSize, 1);
    for (std::int32_t y = 0; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) {
            const std::int32_t dx = x % kPitch - kPitch / 2;
            const std::int32_t dy = y % kPitch - kPitch / 2;
            SetBmpPixelIndex(image, x, y, dx * dx + dy * dy < kRadius * kRadius ? 0 : 1);
        }
    }
    const std::string path = TempPath("holes.bmp");
    WriteBitmapFile(path, image, 1000);
    return path;
}

void BM_BitmapImport(benchmark::State& state) {
    InstallImportReaders();
    static const std::string path = HoledPicture();
    for (auto _ : state) {
        JobScope job;
        benchmark::DoNotOptimize(
            ImportFileAsKind(CurrentJob(), ImportKind::kBitmap, {.path = path}, false));
    }
}
BENCHMARK(BM_BitmapImport)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
