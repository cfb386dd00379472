#include "bench_samples.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/traversal.hpp"
#include "layers/table/layer_transfers.hpp"
#include "platform/recording/recording_platform.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace kv {

namespace {

constexpr const char* kLimeGerber = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.";

// The bottom copper in layer 1 and the top copper in layer 2; false when
// either did not import.
bool ReadLimeCopper() {
    ClearAllBanks();
    for (const char* extension : {"GBL", "GTL"}) {
        if (ImportSampleGerber(std::string(kLimeGerber) + extension) == 0) {
            return false;
        }
    }
    ClearUndo();
    return true;
}

template <typename OPERATION>
void RunOnLimeCopper(benchmark::State& state, OPERATION operation) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    // The status line's texts are kept, not printed.
    static platform::RecordingPlatform recording;
    InstallEngineServices();
    InstallLayerSwapUndo();
    const JobScope scope;
    if (!ReadLimeCopper()) {
        state.SkipWithError("the copper layers did not import");
        return;
    }
    for (auto _ : state) {
        operation();
        state.PauseTiming();
        ClearUndo();
        state.ResumeTiming();
    }
    state.counters["elements"] = SumSixCounts(GetLayerKindCounts(1, false));
}

// The bottom copper transferred onto an empty layer and back.
void BM_TransferLimeCopperAndBack(benchmark::State& state) {
    RunOnLimeCopper(state, [] {
        MoveCopySwapLayer(LayerMoveOperation::Transfer, 1, SingleLayerSet(40), false);
        MoveCopySwapLayer(LayerMoveOperation::Transfer, 40, SingleLayerSet(1), false);
    });
}
BENCHMARK(BM_TransferLimeCopperAndBack)->Unit(benchmark::kMillisecond);

// The bottom copper swapped with the top copper.
void BM_SwapLimeCopper(benchmark::State& state) {
    RunOnLimeCopper(
        state, [] { MoveCopySwapLayer(LayerMoveOperation::Swap, 1, SingleLayerSet(2), false); });
}
BENCHMARK(BM_SwapLimeCopper)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
