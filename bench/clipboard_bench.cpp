// Copy and Paste of a whole real layer (kicad-older/chibi_2024-F.Cu.gbr)
// in the running program: the selection written as a job image into the
// clipboard block, then read back and committed at the cursor. The paste is
// undone outside the timing so that every round starts from the same board.
#include "app/frame/selection_all.hpp"
#include "app/shell/element_clipboard.hpp"
#include "bench_samples.hpp"
#include "board/job.hpp"
#include "loaded_program.hpp"
#include "view/navigate/display_toggles.hpp"
#include "view/navigation/view_state.hpp"

#include <benchmark/benchmark.h>

namespace kv {

namespace {

void BM_CopyAndPasteWholeLayer(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    LoadedProgram program(SampleBoardPath("kicad-older") + "/chibi_2024-F.Cu.gbr");
    if (!program.Started()) {
        state.SkipWithError("the program did not start with the layer loaded");
        return;
    }
    Job& job = CurrentJob();
    int pasted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SelectAllOrNone(job, true);
        state.ResumeTiming();
        if (!CopyElementsToClipboard(job, {0, 0})) {
            state.SkipWithError("the copy failed");
            return;
        }
        pasted = PasteElementsFromClipboard(job, {100000, 100000});
        state.PauseTiming();
        view::UndoFromView(view::TheView());
        state.ResumeTiming();
    }
    state.counters["pasted"] = pasted;
}
BENCHMARK(BM_CopyAndPasteWholeLayer)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
