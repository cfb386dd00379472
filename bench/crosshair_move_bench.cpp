// A crosshair move that follows the mouse in the view window at 2000 x 2000
// device pixels, without a render: the XOR cursor taken away and drawn at the
// new pixel, with every Gerber layer of the LimeSDR folder loaded and shown
// once before (offscreen platform).
#include "bench_application.hpp"
#include "bench_samples.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "lime_layers.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace kv::view {

namespace {

constexpr int kSide = 2000;

void BM_FollowMouseCrosshairMove(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    BenchApplication();
    const std::vector<int>& layers = LimeLayers();
    if (layers.empty()) {
        state.SkipWithError("the sample layers could not be read");
        return;
    }
    ShowLimeLayers(layers, true);
    CZorb7View window;
    window.resize(kSide, kSide);
    window.show();
    QApplication::processEvents();
    VIEW_STATE& view = TheView();
    ZoomToBox(view, GetBoardExtent(true, true, true, 0));
    window.viewport()->repaint();
    SetCrosshairFollowsMouseOption(true);
    std::int32_t step = 0;
    for (auto _ : state) {
        // Every move lands on another pixel.
        step = (step + 1) % (kSide - 2);
        MoveCrosshair(view, 1 + step, kSide - 1 - step, CrosshairPoint::Pixel);
    }
    SetCrosshairFollowsMouseOption(false);
    state.counters["renders"] = window.FullRenders();
}
BENCHMARK(BM_FollowMouseCrosshairMove)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace kv::view
