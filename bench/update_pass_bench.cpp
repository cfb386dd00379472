// The update pass that follows every command in the running main window:
// each command's enabler and check (menus and bars share the actions) and
// the update steps of the bars' controls, with the whole
// altium-composite-drill Gerber folder loaded. The layers list joins the
// pass through CommandTable::AddControlUpdater; its refresh after a job change
// (JobChangeHooks().refreshLayerBars) is measured on its own once installed.
#include "app/document/job_change.hpp"
#include "bench_samples.hpp"
#include "board/layers/layer_sets.hpp"
#include "loaded_program.hpp"

#include <benchmark/benchmark.h>

namespace kv {

namespace {

void BM_UpdatePassAfterCommand(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    LoadedProgram program(SampleBoardPath("altium-composite-drill/Gerber"));
    if (!program.Started()) {
        state.SkipWithError("the program did not start with the folder loaded");
        return;
    }
    for (auto _ : state) {
        program.Frame().Commands().UpdateEnablers();
    }
    state.counters["layers"] = HighestUsedLayer();
}
BENCHMARK(BM_UpdatePassAfterCommand)->Unit(benchmark::kMicrosecond);

void BM_LayerBarsRefresh(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    LoadedProgram program(SampleBoardPath("altium-composite-drill/Gerber"));
    if (!program.Started()) {
        state.SkipWithError("the program did not start with the folder loaded");
        return;
    }
    for (auto _ : state) {
        RefreshLayerBars();
    }
}
BENCHMARK(BM_LayerBarsRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace kv
