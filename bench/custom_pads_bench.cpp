// The M pad replacements over every pad of LimeSDR-QPCIe_1v2.GTL, the whole
// layer selected: by their primitives (33433) and by a polygon and a round
// pad each (33587). Each run reads the layer afresh, untimed.
#include "bench_samples.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "layers/dcodes/custom_pad_explode.hpp"
#include "layers/dcodes/mpad_to_round.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace kv {

namespace {

void RunOverSelectedTopLayer(benchmark::State& state, const std::function<void()>& command) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto job = std::make_unique<JobScope>();
        if (ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL") == 0) {
            state.SkipWithError("the GTL did not import");
            return;
        }
        SetAllSelected(true);
        state.ResumeTiming();
        command();
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
}

void BM_ReplaceMPadsWithPrimitives(benchmark::State& state) {
    RunOverSelectedTopLayer(state,
                            [] { ReplaceMPadsWithPrimitives(*CurrentJob().board.dcodes, false); });
}
BENCHMARK(BM_ReplaceMPadsWithPrimitives)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MPadsToRoundPads(benchmark::State& state) {
    RunOverSelectedTopLayer(
        state, [] { benchmark::DoNotOptimize(MToCSelected(*CurrentJob().board.dcodes)); });
}
BENCHMARK(BM_MPadsToRoundPads)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

} // namespace kv
