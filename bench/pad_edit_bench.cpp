// Vector pad removal over a real copper layer read through the import: the
// unused search (every flash D-code's pads against every trace's reach) and
// the unused and stacked searches together; teardrops over the same layer;
// the unused pads of a selected real layer; the repeats of a 2 x 2 model in
// generated ball grids of two sizes. Each run is taken back outside the
// timing.
#include "bench_samples.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "edit/pads/filleting.hpp"
#include "edit/pads/pad_patterns.hpp"
#include "edit/pads/pad_removal.hpp"
#include "edit/pads/unused_pad_selection.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace kv {

namespace {

// The LimeSDR top copper, imported once; 0 with the benchmark skipped when
// the samples are absent or it does not import.
int LimeTopCopper(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return 0;
    }
    static const int layer = [] {
        const int read = ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL");
        ComputeActiveLayerRange();
        return read;
    }();
    if (layer == 0) {
        state.SkipWithError("the LimeSDR top copper did not import");
    }
    return layer;
}

void RunRemoval(benchmark::State& state, std::uint8_t flags) {
    const int layer = LimeTopCopper(state);
    if (layer == 0) {
        return;
    }
    PAD_REMOVAL_TARGET target;
    target.layers.Set(layer, true);
    const PAD_REMOVAL_SETTINGS settings{flags, 0, 0};
    int found = 0;
    for (auto _ : state) {
        found = RemovePads(settings, target);
        state.PauseTiming();
        UndoLastStep();
        ClearUndo();
        state.ResumeTiming();
    }
    state.counters["found"] = found;
}

void BM_UnusedPads_LimeGTL(benchmark::State& state) {
    RunRemoval(state, kPadRemovalUnused);
}
BENCHMARK(BM_UnusedPads_LimeGTL)->Unit(benchmark::kMillisecond);

void BM_UnusedAndStackedPads_LimeGTL(benchmark::State& state) {
    RunRemoval(state, kPadRemovalUnused | kPadRemovalStacked);
}
BENCHMARK(BM_UnusedAndStackedPads_LimeGTL)->Unit(benchmark::kMillisecond);

void BM_Teardrops_LimeGTL(benchmark::State& state) {
    const int layer = LimeTopCopper(state);
    if (layer == 0) {
        return;
    }
    FILLET_TARGET target;
    target.layers.Set(layer, true);
    int added = 0;
    for (auto _ : state) {
        added = AddFilleting(FILLET_SETTINGS{}, target);
        state.PauseTiming();
        UndoLastStep();
        ClearUndo();
        state.ResumeTiming();
    }
    state.counters["added"] = added;
}
BENCHMARK(BM_Teardrops_LimeGTL)->Unit(benchmark::kMillisecond);

void BM_SelectUnusedPads_ChibiFCu(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const JobScope scope;
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    if (layer == 0) {
        state.SkipWithError("chibi F.Cu did not import");
        return;
    }
    ComputeActiveLayerRange();
    int selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SetAllSelected(true);
        state.ResumeTiming();
        selected = SelectUnusedPads();
    }
    state.counters["selected"] = selected;
}
BENCHMARK(BM_SelectUnusedPads_ChibiFCu)->Unit(benchmark::kMillisecond);

// An n x n ball grid of 0.4 mm balls at 0.8 mm pitch, its corner 2 x 2
// selected, in 10 nm units.
std::unique_ptr<JobScope> BallGrid(std::int32_t n) {
    auto scope = std::make_unique<JobScope>();
    SetDisplayUnits(kUnitsMm);
    BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 40000, 0));
    const std::uint32_t ball = BoardDCodes().GetDCodeIndex(10);
    constexpr std::int32_t kPitch = 80000;
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const bool model = i < 2 && j < 2;
            OpenRegion({model ? kSelectedBank : kUnselectedBank, 1, 1}, kFlash, ball);
            AddFlashElement({i * kPitch, j * kPitch});
        }
    }
    ComputeActiveLayerRange();
    return scope;
}

void BM_SimilarFootprints_BallGrid(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<JobScope> grid = BallGrid(n);
        state.ResumeTiming();
        found = SelectSimilarFootprints();
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["patterns"] = found;
    state.SetComplexityN(state.range(0) * state.range(0));
}
BENCHMARK(BM_SimilarFootprints_BallGrid)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
