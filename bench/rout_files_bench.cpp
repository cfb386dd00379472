// The geometry file of a real copper layer written and read through the real
// writer and reader; Pads To Holes on that layer; clip-boundary tests against
// a many-edged clip polygon.
#include "bench_samples.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/clip_primitives.hpp"
#include "foundation/numbers/units.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "rout/geometry_file.hpp"
#include "rout/pads_holes.hpp"
#include "sample_layer.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

const std::string kCopperLayerPath =
    SampleBoardPath("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL");

const std::string& FilePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "kv-bench-geometry.txt").string();
    return path;
}

// The copper layer in layer 1 of the program's job, read once.
// In the display units' own factors, as the program sets them from its
// settings.
void ReadLayerOnce() {
    ReadSampleFileOnce(kCopperLayerPath);
    SetDisplayUnits(DisplayUnits());
}

void BM_WriteGeometryFile(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    ReadLayerOnce();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (!WriteGeometryFile(SingleLayerSet(1), FilePath(), true)) {
            state.SkipWithError("write failed");
            return;
        }
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(FilePath()));
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteGeometryFile)->Unit(benchmark::kMillisecond);

void BM_ReadGeometryFile(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    ReadLayerOnce();
    WriteGeometryFile(SingleLayerSet(1), FilePath(), true);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(FilePath()));
    std::int64_t bytes = 0;
    // Each read into a fresh job; the last one is taken down untimed.
    std::optional<JobScope> job;
    for (auto _ : state) {
        state.PauseTiming();
        job.reset();
        job.emplace();
        state.ResumeTiming();
        if (!ReadGeometryFile(FilePath(), 1, 0)) {
            state.SkipWithError("read failed");
            return;
        }
        bytes += size;
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadGeometryFile)->Unit(benchmark::kMillisecond);

// Each run on the layer as read: the conversion taken back untimed.
void BM_PadsToHoles(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    ReadLayerOnce();
    SetLayerFlagBits(1, true, kLayerVisible);
    std::int32_t converted = 0;
    for (auto _ : state) {
        converted = ConvertPadsAndHoles(true, SingleLayerSet(1));
        state.PauseTiming();
        UndoLastStep();
        state.ResumeTiming();
    }
    state.counters["converted"] = converted;
}
BENCHMARK(BM_PadsToHoles)->Unit(benchmark::kMillisecond);

class BenchClip : public CLIP_PRIMITIVES {
public:
    BenchClip() : CLIP_PRIMITIVES(false, false) {}
    void Inspect(REGION* /*region*/, ELEMENT_RECORD* /*element*/) override {}
};

// 10^5 points tested against a regular polygon of 5,000 edges.
void BM_ClipBoundaryTests(benchmark::State& state) {
    JobScope job;
    constexpr int kEdges = 5000;
    constexpr double kRadius = 50'000'000;
    std::vector<std::int32_t> words;
    for (int i = 0; i < kEdges; ++i) {
        const double a = 2 * M_PI * i / kEdges;
        words.push_back(static_cast<std::int32_t>(std::lround(kRadius * std::cos(a))));
        words.push_back(static_cast<std::int32_t>(std::lround(kRadius * std::sin(a))));
    }
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, kEdges);
    poly->RecomputeBBox();
    BenchClip clip;
    clip.clipTrees.Reset(NewPolyGroup(poly));
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, 10);
    std::vector<DBP> flashes;
    for (int i = 0; i < 100'000; ++i) {
        const double a = 0.37 * i;
        const double r = kRadius * (0.9 + 0.2 * (i % 1000) / 1000.0);
        AddFlashElement({static_cast<std::int32_t>(std::lround(r * std::cos(a))),
                         static_cast<std::int32_t>(std::lround(r * std::sin(a)))});
        flashes.push_back(Board().currentDbp);
    }
    std::int64_t near = 0;
    for (auto _ : state) {
        near = 0;
        for (const DBP& flash : flashes) {
            near += clip.LiesNearClipBoundary(flash, 1'000'000) ? 1 : 0;
        }
    }
    state.counters["near"] = static_cast<double>(near);
}
BENCHMARK(BM_ClipBoundaryTests)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
