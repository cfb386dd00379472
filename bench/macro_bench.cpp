/*
 * Measures what macro recording costs a command, once with the recorder idle and once while it
 * collects text. Both benchmarks install a MacroFileServices for FileService() to hand statements
 * to, reset or toggle the shared recorder, and read its text at the end so the work cannot be
 * optimized away. The services object is a local of each benchmark, so the global pointer to it is
 * cleared before the function returns.
 */
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/units.hpp"
#include "macro/macro_file_services.hpp"
#include "macro/macro_recorder.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace kv {

namespace {

// A command's statement while nothing records: one state test.
void BM_RecordWhileIdle(benchmark::State& state) {
    InstallEngineServices();
    MacroFileServices services;
    SetFileServices(&services);
    TheMacroRecorder().Reset();
    std::int32_t layer = 0;
    for (auto _ : state) {
        FileService().RecordMacroStatementCode(kMacroTransferSelection, {++layer});
    }
    benchmark::DoNotOptimize(TheMacroRecorder().text);
    SetFileServices(nullptr);
}
BENCHMARK(BM_RecordWhileIdle);

// A recording of n statements of mixed codes: assignments, calls with
// coordinates, quoted texts and bare calls.
void BM_RecordMixedStatements(benchmark::State& state) {
    InstallEngineServices();
    MacroFileServices services;
    SetFileServices(&services);
    const std::string criterion = "Pads";
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
        for (std::int32_t i = 0; i < n; ++i) {
            switch (i % 4) {
            case 0:
                // The statement below is recorded with no arguments, so the layer is put into the
                // job first. The remainder keeps it within 1 to 255: i = 252 gives 253, i = 256
                // gives 2.
                CurrentJob().board.currentLayer = i % 255 + 1;
                FileService().RecordMacroStatementCode(kMacroSetCurrentLayer, {});
                break;
            case 1:
                FileService().RecordMacroStatementCode(
                    kMacroSelect, {criterion, MacroBox{{i, -i}, {i * 7, i * 3}}});
                break;
            case 2:
                FileService().RecordMacroStatementCode(kMacroSetSelectionCriterion, {criterion});
                break;
            default:
                FileService().RecordMacroStatementCode(kMacroZoomShowAll, {});
                break;
            }
        }
        // The second toggle ends the recording, so each iteration starts its own with the toggle
        // above.
        TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
        benchmark::DoNotOptimize(TheMacroRecorder().text.size());
    }
    state.SetComplexityN(n);
    TheMacroRecorder().Reset();
    SetFileServices(nullptr);
}
BENCHMARK(BM_RecordMixedStatements)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
