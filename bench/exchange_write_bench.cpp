// The copper layers of a real board written as RS-274X, as DPF and as
// GDS-TXT: the layers are read once, then each format written through the
// output protocol once per iteration; bytes are those written. Then the top
// copper as a detailed SVG image, a generated polygon with holes
// triangulated, and the 3D folder of a small KiCad board.
#include "bench_samples.hpp"
#include "board/job.hpp"
#include "board/store/board_services.hpp"
#include "export_write_loop.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/triangulation.hpp"
#include "geometry/records/poly_builder.hpp"
#include "io/board3d/board_3d_files.hpp"
#include "io/dpf/dpf_writer.hpp"
#include "io/gds/gds_text_writer.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/open/folder_import.hpp"
#include "io/svg/svg_export.hpp"
#include "lime_layers.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <list>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

const std::vector<int>& CopperLayers() {
    static const std::vector<int> layers = [] {
        InstallEngineServices();
        return ImportLimeFiles({"GTL", "GBL"});
    }();
    if (layers.empty()) {
        throw std::runtime_error("cannot read the copper layers");
    }
    return layers;
}

void BM_CopperAsRs274x(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::vector<int>& layers = CopperLayers();
    GERBER_FORMAT format = DatabaseGerberFormat();
    WriteExportFileEachIteration(state, "kv-exchange-bench.gbr",
                                 [&](TEXT_CHANNEL& channel, const std::string&) {
                                     GERBER_WRITER writer(CurrentJob(), format, channel);
                                     writer.WriteGerberHeader(layers);
                                     writer.WriteGerberLayers(layers);
                                     writer.WriteGerberEnd();
                                 });
}
BENCHMARK(BM_CopperAsRs274x)->Unit(benchmark::kMillisecond);

// A writer of its own files: the path once per iteration.
template <typename Write>
void WriteEachIteration(benchmark::State& state, const std::string& name, Write&& write) {
    const std::string target = (std::filesystem::temp_directory_path() / name).string();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        if (!write(run, target)) {
            state.SkipWithError("the write failed");
            return;
        }
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(target));
    }
    std::filesystem::remove(target);
    state.SetBytesProcessed(bytes);
}

void BM_CopperAsDpf(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::vector<int>& layers = CopperLayers();
    WriteEachIteration(
        state, "kv-exchange-bench.dpf", [&](EXPORT_RUN& run, const std::string& target) {
            std::vector<std::string> written;
            return ExportDPF(run, {.layers = layers, .folder = {}, .path = target}, written);
        });
}
BENCHMARK(BM_CopperAsDpf)->Unit(benchmark::kMillisecond);

void BM_CopperAsGdsText(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    SET_OF_SMALL_INTS set;
    for (const int layer : CopperLayers()) {
        set.Set(layer, true);
    }
    WriteEachIteration(state, "kv-exchange-bench.txt",
                       [&](EXPORT_RUN& run, const std::string& target) {
                           return WriteGDSText(run, target, set, DIM_UNITS(1, kUnitsMicron));
                       });
}
BENCHMARK(BM_CopperAsGdsText)->Unit(benchmark::kMillisecond);

// The top copper layer alone shown, as one detailed image.
void BM_TopCopperAsSvg(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::vector<int>& layers = CopperLayers();
    for (const int layer : layers) {
        SetLayerFlagBits(layer, layer == layers.front(), kLayerVisible);
    }
    SVG_LAYER_COLOURS colours{};
    colours.fill(0x0000FF);
    WriteEachIteration(state, "kv-exchange-bench.svg",
                       [&](EXPORT_RUN& run, const std::string& target) {
                           return ExportSVG(run, target, false, true, colours);
                       });
    for (const int layer : layers) {
        SetLayerFlagBits(layer, true, kLayerVisible);
    }
}
BENCHMARK(BM_TopCopperAsSvg)->Unit(benchmark::kMillisecond);

// A disc-like outline of the vertices less four per hole, with 1,000 square
// holes on a grid inside it.
lPOLYGROUP HoledDisc(std::int32_t vertices) {
    constexpr std::int32_t kHoles = 1000;
    constexpr std::int32_t kRadius = 10'000'000;
    const std::int32_t outlineVertices = vertices - 4 * kHoles;
    POLY_BUILDER outline(nullptr);
    for (std::int32_t i = 0; i < outlineVertices; ++i) {
        // A zigzag, so that no vertex lies on the line of its neighbours and
        // none is dropped as collinear.
        const double angle = 2 * std::numbers::pi * i / outlineVertices;
        const double radius = i % 2 == 0 ? kRadius : kRadius - 20'000;
        outline.AddPoint(static_cast<std::int32_t>(std::lround(radius * std::cos(angle))),
                         static_cast<std::int32_t>(std::lround(radius * std::sin(angle))));
    }
    lPOLYGROUP group(outline.ToPoly(0));
    constexpr std::int32_t kSide = 32;
    constexpr std::int32_t kPitch = kRadius / 25;
    for (std::int32_t i = 0; i < kHoles; ++i) {
        const std::int32_t x = (i % kSide - kSide / 2) * kPitch;
        const std::int32_t y = (i / kSide - kSide / 2) * kPitch;
        POLY_BUILDER hole(nullptr);
        hole.AddPoint(x, y);
        hole.AddPoint(x, y + kPitch / 2);
        hole.AddPoint(x + kPitch / 2, y + kPitch / 2);
        hole.AddPoint(x + kPitch / 2, y);
        group.AddHole(new lPOLY(hole.ToPoly(0)));
    }
    return group;
}

void BM_TriangulateHoledPolygon(benchmark::State& state) {
    const lPOLYGROUP group = HoledDisc(static_cast<std::int32_t>(state.range(0)));
    std::size_t count = 0;
    for (auto _ : state) {
        std::list<TRIANGLE2D> triangles;
        TriangulatePolyGroup(group, triangles);
        count = triangles.size();
    }
    state.counters["triangles"] = static_cast<double>(count);
    std::int32_t vertices = 0;
    for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
        vertices += p->count;
    }
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_TriangulateHoledPolygon)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// The folder import transcodes; its report must not land in the shared
// samples folder.
class NoTranscodeReportSettings final : public BoardSettingsServices {
public:
    int TranscodeReportMode() override { return 0; }
};

// The X2 board in a job of its own, read once.
Job& X2Board() {
    static Job job;
    static const bool read = [] {
        static NoTranscodeReportSettings noReport;
        SetBoardSettingsServices(&noReport);
        const CurrentJobScope scope(job);
        UseFactorySettingsForImports();
        SeparatedList list;
        return ImportFolder(job, true, SampleBoardPath("kicad-x2-tests/x2ap"), list);
    }();
    if (!read) {
        throw std::runtime_error("cannot read the X2 board");
    }
    return job;
}

void BM_X2BoardAs3DFolder(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const CurrentJobScope scope(X2Board());
    for (auto _ : state) {
        const BOARD_3D_FOLDER made = Generate3DFiles("x2ap");
        if (made.failure != k3DDone) {
            state.SkipWithError("no 3D folder");
            return;
        }
        RemoveDirectoryTree(made.folder);
    }
}
BENCHMARK(BM_X2BoardAs3DFolder)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
