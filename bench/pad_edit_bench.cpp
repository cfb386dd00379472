// Vector pad removal over a real copper layer read through the import: the
// unused search (every flash D-code's pads against every trace's reach) and
// the unused and stacked searches together. Each run is taken back by undo
// outside the timing.
#include "bench_samples.hpp"
#include "board/edit/undo.hpp"
#include "board/layers/layer_sets.hpp"
#include "edit/pads/pad_removal.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>

namespace kv {

namespace {

int LimeTopCopper() {
    static const int layer = [] {
        const int read = ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL");
        ComputeActiveLayerRange();
        return read;
    }();
    return layer;
}

void RunRemoval(benchmark::State& state, std::uint8_t flags) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const int layer = LimeTopCopper();
    if (layer == 0) {
        state.SkipWithError("the LimeSDR top copper did not import");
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

} // namespace

} // namespace kv
