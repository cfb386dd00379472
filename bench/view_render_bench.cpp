// A full redraw of the view into a 2000 x 2000 memory surface: background,
// render passes and the transfers. The copper layer LimeSDR-QPCIe_1v2.GBL
// (about 2,100 regions and macro apertures) alone, fitted and at 8x zoom on
// its centre, and every Gerber layer of the LimeSDR folder visible at once.
#include "bench_samples.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "lime_layers.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/pixel_surface.hpp"
#include "view/render/renderer.hpp"

#include <benchmark/benchmark.h>
#include <vector>

namespace kv::view {

namespace {

constexpr std::int32_t kSide = 2000;

void BM_RenderView(benchmark::State& state, double zoom, bool allLayers) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::vector<int>& layers = LimeLayers();
    if (layers.empty()) {
        state.SkipWithError("the sample layers could not be read");
        return;
    }
    const SET_OF_SMALL_INTS copper = ShowLimeLayers(layers, allLayers);
    VIEW_STATE& view = TheView();
    view = VIEW_STATE{};
    ResizeView(view, kSide, kSide);
    UpdateViewScale(view);
    ZoomToBox(view, GetLayerSetExtent(copper, true, true));
    SetZoom(view, view.zoom * zoom, false);
    PIXEL_SURFACE surface(kSide, kSide);
    RENDERER& renderer = TheRenderer();
    renderer.AttachTarget(&surface);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.RenderLayers(CurrentJob(), true, false));
    }
    renderer.AttachTarget(nullptr);
    std::size_t painted = 0;
    for (const std::uint32_t pixel : surface.Pixels()) {
        painted += pixel != 0 ? 1 : 0;
    }
    state.counters["painted pixels"] = static_cast<double>(painted);
}
BENCHMARK_CAPTURE(BM_RenderView, copper_fitted, 1.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderView, copper_zoom8, 8.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderView, folder_fitted, 1.0, true)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
