// The copper area of a real copper layer (LimeSDR-QPCIe_1v2.GBL) over its
// extent, layer by layer, at 1 mil and at 0.25 mil: the layer rendered tile
// by tile through the raster context and its pixels counted.
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "view/navigate/copper_area.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/renderer.hpp"

#include <benchmark/benchmark.h>

namespace kv::view {

namespace {

// The layer read once into a job that lives for the run.
int LimeCopperLayer() {
    static const int layer = [] {
        InstallEngineServices();
        return ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBL");
    }();
    return layer;
}

void BM_CopperArea(benchmark::State& state, double resolution) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const int layer = LimeCopperLayer();
    if (layer == 0) {
        state.SkipWithError("the sample layer could not be read");
        return;
    }
    UpdateViewScale(TheView());
    InstallRasterRenderer(&TheRenderer());
    SET_OF_SMALL_INTS set;
    set.Set(layer, true);
    SetLayerFlagBits(layer, true, kLayerVisible);
    TheFrame().rect = GetLayerSetExtent(set, true, true);
    const COPPER_AREA_PARAMS params{
        .thickness = 0, .method = kCopperLayerByLayer, .resolution = resolution};
    COPPER_AREA_RESULT result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunCopperArea(params, set, false, result));
    }
    state.counters["percent"] = result.sum;
    InstallRasterRenderer(nullptr);
}
BENCHMARK_CAPTURE(BM_CopperArea, one_mil, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopperArea, quarter_mil, 0.25)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
