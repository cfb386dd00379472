// The fit after a job load or an import: Show All over every Gerber layer of
// the LimeSDR folder, one walk over the board's extents, in a 2000 x 2000
// window.
#include "lime_layers.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"

#include <benchmark/benchmark.h>
#include <vector>

namespace kv::view {

namespace {

constexpr std::int32_t kSide = 2000;

void BM_FitViewToData(benchmark::State& state) {
    const std::vector<int>& layers = LimeLayers();
    if (layers.empty()) {
        state.SkipWithError("the sample layers could not be read");
        return;
    }
    ShowLimeLayers(layers, true);
    VIEW_STATE& view = TheView();
    view = VIEW_STATE{};
    ResizeView(view, kSide, kSide);
    UpdateViewScale(view);
    for (auto _ : state) {
        SetView(view, 1.0, 0, 0, false, false);
        ComputeDataExtents(view, ShowAllIncludesOrigin(), false, false);
        benchmark::DoNotOptimize(view.zoom);
    }
}
BENCHMARK(BM_FitViewToData)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace kv::view
