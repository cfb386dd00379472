// A full redraw of the view window at 2000 x 2000 device pixels, as a paint
// makes it: background, render passes, the transfers onto the window's RGB32
// surface, the overlays and the copy to the window (offscreen platform). The
// copper layer LimeSDR-QPCIe_1v2.GBL alone, fitted and at 8x zoom on its
// centre, and every Gerber layer of the LimeSDR folder visible at once.
#include "bench_application.hpp"
#include "bench_samples.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "lime_layers.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace kv::view {

namespace {

constexpr int kSide = 2000;

void BM_RedrawWindow(benchmark::State& state, double zoom, bool allLayers) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    BenchApplication();
    const std::vector<int>& layers = LimeLayers();
    if (layers.empty()) {
        state.SkipWithError("the sample layers could not be read");
        return;
    }
    const SET_OF_SMALL_INTS copper = ShowLimeLayers(layers, allLayers);
    CZorb7View window;
    window.resize(kSide, kSide);
    window.show();
    QApplication::processEvents();
    VIEW_STATE& view = TheView();
    ZoomToBox(view, GetLayerSetExtent(copper, true, true));
    SetZoom(view, view.zoom * zoom, false);
    for (auto _ : state) {
        view.viewChanged = true;
        window.viewport()->repaint();
    }
    state.counters["renders"] = window.FullRenders();
    state.counters["surface pixels"] =
        static_cast<double>(window.Surface().width()) * window.Surface().height();
}
BENCHMARK_CAPTURE(BM_RedrawWindow, copper_fitted, 1.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedrawWindow, copper_zoom8, 8.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedrawWindow, folder_fitted, 1.0, true)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
