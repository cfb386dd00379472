// The selection engine on every Gerber layer of the LimeSDR folder (all
// layers visible and active): selecting everything by "Any" and clearing
// it again; a pick on the bottom copper layer fitted in a 2000 x 2000 view.
#include "bench_samples.hpp"
#include "board/edit/work_banks.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "lime_layers.hpp"
#include "sample_boards.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_state.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace kv::view {

namespace {

// Times selecting, clearing and picking on one set of imported layers held in the program's job.
// PrepareBoard imports the layers on first use and sets their display state again for each
// benchmark. Selecting and clearing both go through SelectInArea with a request from Everything,
// mode 0 to select and -1 to clear. Since the selection outlives a benchmark, each one puts it
// into a known state before the timed call.
constexpr std::int32_t kSide = 2000;

// Every Gerber file of the folder, the bottom copper first; empty when one
// could not be read.
const std::vector<int>& FolderLayers() {
    // Runs once, and an empty result is kept as well, so a failed import is not tried again and
    // later benchmarks are skipped with the same error.
    static const std::vector<int> layers = [] {
        InstallEngineServices();
        return ImportLimeFiles({"GBL", "GTL", "GTO", "GBO", "GTS", "GBS",  "GTP", "GBP", "GPT",
                                "GPB", "G1",  "G2",  "G3",  "G4",  "G5",   "G6",  "G7",  "G8",
                                "G9",  "G10", "G11", "G12", "GM1", "GM14", "GM15"});
    }();
    return layers;
}

// On false the run has already been marked as skipped, and the caller must return without entering
// its timing loop.
bool PrepareBoard(benchmark::State& state, bool allLayers) {
    if (SkipWithoutSamples(state)) {
        return false;
    }
    const std::vector<int>& layers = FolderLayers();
    if (layers.empty()) {
        state.SkipWithError("the sample layers could not be read");
        return false;
    }
    ShowLimeLayers(layers, allLayers);
    SetAllLayersMode(true);
    return true;
}

AREA_SELECTION Everything(int mode) {
    AREA_SELECTION selection;
    selection.mode = mode;
    // Read at the time of the call, so the layers must be shown and all-layers mode set
    // beforehand.
    selection.layers = GetActiveLayers(CurrentJob());
    selection.quiet = true;
    return selection;
}

void BM_SelectAllByAny(benchmark::State& state) {
    if (!PrepareBoard(state, true)) {
        return;
    }
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this untimed clearing, passes after the first would start with everything
        // already selected.
        SetAllSelected(false);
        state.ResumeTiming();
        count = SelectInArea(CurrentJob(), Everything(0));
    }
    state.counters["elements"] = count;
}
BENCHMARK(BM_SelectAllByAny)->Unit(benchmark::kMillisecond);

void BM_ClearSelection(benchmark::State& state) {
    if (!PrepareBoard(state, true)) {
        return;
    }
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Selects everything again untimed, as the previous pass left nothing to clear.
        SelectInArea(CurrentJob(), Everything(0));
        state.ResumeTiming();
        count = SelectInArea(CurrentJob(), Everything(-1));
    }
    state.counters["elements"] = count;
}
BENCHMARK(BM_ClearSelection)->Unit(benchmark::kMillisecond);

void BM_PickOnBottomCopper(benchmark::State& state) {
    if (!PrepareBoard(state, false)) {
        return;
    }
    SetAllSelected(false);
    VIEW_STATE& view = TheView();
    // Drops any view settings left from before; the size, scale and extents are then set up in
    // that order.
    view = VIEW_STATE{};
    ResizeView(view, kSide, kSide);
    UpdateViewScale(view);
    ComputeDataExtents(view, ShowAllIncludesOrigin(), false, false);
    // Taken once the view is fitted, so every pass picks at the same central point.
    ThePickState().search.clickPoint = view.centre;
    ELEMENT_REC picked;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            PickElementAt(CurrentJob(), picked, kPickBothBanks, false, false, kNoPickDistance));
    }
}
BENCHMARK(BM_PickOnBottomCopper)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace kv::view
