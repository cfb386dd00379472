/*
 * Times the conversion of selected elements into other shapes, and the search for an inscribed
 * circle in one large polygon. The set-up functions build a job whose elements are already
 * selected and return its JobScope, which the caller must hold while ConvertSelection works on the
 * current selection. The job is built again for every round with the clock stopped, so each
 * conversion meets the same input. The circle search calls the geometry directly on a group built
 * once before its loop.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "convert/f_to_polygons_options.hpp"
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
    // The scope comes before the import so that the layer lands in the new job; on a failed import
    // the early return destroys it again.
    auto scope = std::make_unique<JobScope>();
    const int layer = ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.G1");
    if (layer == 0) {
        return nullptr;
    }
    SetLayerFlagBits(layer, true, kLayerVisible);
    SelectLayerElements(1, layer);
    return scope;
}

// The operation code alone tells the callers apart. The counter is overwritten in each round and
// so shows the last one.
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
// The count is fixed because the library otherwise picks it from the timed part alone, and the
// untimed reading of the file would be repeated many times over.
BENCHMARK(BM_ReplaceWithSkeletons)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReplaceWithRound(benchmark::State& state) {
    RunConversion(state, kOpInscribedPads);
}
BENCHMARK(BM_ReplaceWithRound)->Unit(benchmark::kMillisecond)->Iterations(2);

// n closed contours of 4 to 40 F draws each, side by side, selected in
// layer 1 of a fresh job.
std::unique_ptr<JobScope> SelectedFContours(int n) {
    InstallEngineServices();
    SetMessageLevel(0);
    auto scope = std::make_unique<JobScope>();
    BoardDCodes().SetDCodeShape(20, MakeShape(kShapePolygon, 0, 1));
    SetLayerFlagBits(1, true, kLayerVisible);
    // Opened straight in the selected bank, so no separate selecting step follows. D-code 20 must
    // have its shape before its index is asked for.
    OpenRegion({kSelectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(20));
    constexpr double kRadius = 10000;
    constexpr std::int32_t kPitch = 30000;
    // One more than the root keeps the grid nearly square: 10,000 contours take 101 columns.
    // Circles of radius 10000 at a pitch of 30000 stay 10000 apart, so no contour touches another.
    const int columns = static_cast<int>(std::sqrt(n)) + 1;
    for (int i = 0; i < n; ++i) {
        // The side counts run from 4 (i = 0) to 40 (i = 36) and start again at 4 (i = 37).
        const int sides = 4 + i % 37;
        const lPOINT centre{(i % columns) * kPitch, (i / columns) * kPitch};
        std::vector<lPOINT> corners;
        for (int k = 0; k < sides; ++k) {
            const double angle = 2 * std::numbers::pi * k / sides;
            corners.push_back(
                {centre.x + static_cast<std::int32_t>(std::lround(kRadius * std::cos(angle))),
                 centre.y + static_cast<std::int32_t>(std::lround(kRadius * std::sin(angle)))});
        }
        // Both draws at a corner use the same rounded point, so the ends meet exactly. The modulo
        // closes the contour: with 4 sides the last draw runs from corner 3 to corner 0.
        for (std::size_t k = 0; k < corners.size(); ++k) {
            AddStraightElement({corners[k], corners[(k + 1) % corners.size()]});
        }
    }
    ComputeActiveLayerRange();
    return scope;
}

// The goal: 100,000 contours under 2 s on one core, no worse than n log n
// from 10,000.
void BM_FToPolygons(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<JobScope> scope = SelectedFContours(static_cast<int>(state.range(0)));
        F_TO_POLYGONS options;
        SELECTION_CONVERSION_SETTINGS settings;
        // The settings keep only a pointer, so options must live until the conversion returns.
        settings.fTraces = &options;
        state.ResumeTiming();
        const CONVERSION_COUNTS counts = ConvertSelection(settings, kOpFTracesToPolygons, 0);
        benchmark::DoNotOptimize(counts);
        state.counters["polygons"] = counts.produced;
    }
}
// Ten times the contours at n log n means about 12.5 times the time, as the logarithm grows from 4
// to 5.
BENCHMARK(BM_FToPolygons)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 10,000-vertex outline, ragged around a circle, with a round hole of four
// arcs.
lPOLYGROUP RaggedRingWithArcs() {
    constexpr int kVertices = 10000;
    std::vector<std::int32_t> words;
    for (int i = 0; i < kVertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / kVertices;
        // The radius alternates, which gives 5,000 teeth 10,000 deep.
        const double radius = i % 2 == 0 ? 1000000 : 990000;
        words.push_back(static_cast<std::int32_t>(std::lround(radius * std::cos(angle))));
        words.push_back(static_cast<std::int32_t>(std::lround(radius * std::sin(angle))));
    }
    lPOLY outline;
    outline.SetVertexWords(words, 0);
    outline.RecomputeBBox();
    lPOLYGROUP group(outline);
    // The hole covers x from 100,000 to 500,000, so a circle around the origin cannot fill the
    // outline. The largest one clear of the hole lies near x = -445,000 with a radius of about
    // 545,000.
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
