#include "board/edit/work_banks.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "convert/selection_conversion.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace kv {

namespace {

// The regions of LimeSDR-QPCIe_1v2.G1 (about 2,280), read into a fresh job
// and selected; null without the samples.
std::unique_ptr<JobScope> SelectedLimeRegions() {
    InstallEngineServices();
    SetMessageLevel(0);
    auto scope = std::make_unique<JobScope>();
    const int layer = ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.G1");
    if (layer == 0) {
        return nullptr;
    }
    SetLayerFlagBits(layer, true, kLayerVisible);
    SelectLayerElements(1, layer);
    return scope;
}

void RunConversion(benchmark::State& state, int operation) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<JobScope> scope = SelectedLimeRegions();
        if (!scope) {
            state.SkipWithError("samples absent");
            return;
        }
        state.ResumeTiming();
        const CONVERSION_COUNTS counts = ConvertSelection({}, operation, 0);
        benchmark::DoNotOptimize(counts);
        state.counters["polygons"] = counts.acted;
    }
}

void BM_ReplaceWithSkeletons(benchmark::State& state) {
    RunConversion(state, kOpSkeletons);
}
BENCHMARK(BM_ReplaceWithSkeletons)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReplaceWithRound(benchmark::State& state) {
    RunConversion(state, kOpInscribedPads);
}
BENCHMARK(BM_ReplaceWithRound)->Unit(benchmark::kMillisecond)->Iterations(2);

// A 10,000-vertex outline, ragged around a circle, with a round hole of four
// arcs.
lPOLYGROUP RaggedRingWithArcs() {
    constexpr int kVertices = 10000;
    std::vector<std::int32_t> words;
    for (int i = 0; i < kVertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / kVertices;
        const double radius = i % 2 == 0 ? 1000000 : 990000;
        words.push_back(static_cast<std::int32_t>(std::lround(radius * std::cos(angle))));
        words.push_back(static_cast<std::int32_t>(std::lround(radius * std::sin(angle))));
    }
    lPOLY outline;
    outline.SetVertexWords(words, 0);
    outline.RecomputeBBox();
    lPOLYGROUP group(outline);
    group.AddHole(new lPOLY(CirclePolygon({300000, 0}, 200000)));
    return group;
}

void BM_InscribedCircleOf10000Vertices(benchmark::State& state) {
    InstallEngineServices();
    const lPOLYGROUP group = RaggedRingWithArcs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(InscribedCircleOfPolyGroup(group));
    }
}
BENCHMARK(BM_InscribedCircleOf10000Vertices)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
