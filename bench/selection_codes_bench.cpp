// The D-codes and tools of a selection of 100,000 flashes: 10 shown layers,
// each with 50 D-codes (every fifth a drill tool) of 200 flashes, the job
// stepped 2 x 3.
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "view/selection/selection_codes.hpp"

#include <benchmark/benchmark.h>

namespace kv::view {

namespace {

// Times the counting of D-codes and tools in a large selection, and the making of text lines from
// the counts. The benchmarks share one job, which SelectedFlashesJob fills on its first call and
// hands back unchanged afterwards. The flashes go directly into the selected bank, so no selection
// step has to run first.
constexpr int kCodeLayers = 10;
constexpr int kCodesPerLayer = 50;
constexpr int kFlashesPerCode = 200;

// The job, made once.
Job& SelectedFlashesJob() {
    // Must stand before the flag below, whose initialiser fills this job.
    static JobScope scope;
    static const bool made = [] {
        InstallEngineServices();
        DCODE_TABLE& dcodes = *scope.board().dcodes;
        for (int code = 0; code < kCodesPerLayer; ++code) {
            const std::int32_t number = 10 + code;
            if (code % 5 == 0) {
                // Codes 0, 5 and so on up to 45 become tools 1 to 10: code 5 gives D-code 15, tool
                // 2 and size 550. The D-code then takes its shape from the tool.
                const NC_TOOL_DEF tool{
                    static_cast<std::uint32_t>(1 + code / 5), 500 + code * 10, kToolPlated, {}};
                DefineNCTool(scope.board().tools, dcodes, tool);
                DC_SHAPE shape;
                MakeNShapeFromTool(tool, shape);
                dcodes.SetDCodeShape(number, shape);
            } else {
                // Each size differs: code 7 gives D-code 17 with size 1070.
                dcodes.SetDCodeShape(number, MakeShape(kShapeRound, 1000 + code * 10, 0));
            }
        }
        for (int layer = 1; layer <= kCodeLayers; ++layer) {
            SetLayerFlagBits(layer, true, kLayerVisible);
            for (int code = 0; code < kCodesPerLayer; ++code) {
                // Opened before its flashes are added, because AddFlashElement is given only a
                // position. The region takes the D-code's table index, not its number.
                OpenRegion({kSelectedBank, layer, 1}, kFlash, dcodes.GetDCodeIndex(10 + code));
                for (int i = 0; i < kFlashesPerCode; ++i) {
                    // Each D-code fills one row, 3000 above the last; all layers use the same
                    // positions.
                    AddFlashElement({i * 3000, code * 3000});
                }
            }
        }
        scope.job().stepRepeat.levels.push_back({2, 3, 1000000, 1000000, {0, 0}});
        return true;
    }();
    static_cast<void>(made);
    return scope.job();
}

void BM_CountSelectionDCodes(benchmark::State& state) {
    Job& job = SelectedFlashesJob();
    for (auto _ : state) {
        // The two registered arguments, 0 and 1, time the count with its flag off and on.
        benchmark::DoNotOptimize(CountSelectionCodes(job, state.range(0) != 0));
    }
}
BENCHMARK(BM_CountSelectionDCodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CountNcToolUse(benchmark::State& state) {
    Job& job = SelectedFlashesJob();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountNcToolUse(job));
    }
}
BENCHMARK(BM_CountNcToolUse)->Unit(benchmark::kMillisecond);

void BM_SelectionCodeLines(benchmark::State& state) {
    Job& job = SelectedFlashesJob();
    for (auto _ : state) {
        // The count is made anew inside the timed call, so this time covers both counting and
        // formatting.
        benchmark::DoNotOptimize(SelectionCodeLines(job, CountSelectionCodes(job, false), false));
    }
}
BENCHMARK(BM_SelectionCodeLines)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
