// The view's rasterisers on a real copper layer (about 2,100 regions and
// macro apertures): the layer fitted in a 2000 x 2000 raster, and at 8x zoom
// on its centre, each pass drawing every level into the shared raster and
// composing them in the layer accumulator.
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "raster/layer_levels.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>

namespace kv::view {

namespace {

// The layer read once into a job that lives for the run.
int LimeLayer() {
    static const int layer = [] {
        InstallEngineServices();
        return ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBL");
    }();
    return layer;
}

void BM_RasteriseLayer(benchmark::State& state, double zoom) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const int layer = LimeLayer();
    if (layer == 0) {
        state.SkipWithError("the sample layer could not be read");
        return;
    }
    SET_OF_SMALL_INTS set;
    set.Set(layer, true);
    PIXEL_MAP map = PIXEL_MAP::Fitted(GetLayerSetExtent(set, true, true), 2000, 2000);
    const double midX = map.left + map.width / map.scale / 2;
    const double midY = map.top - map.height / map.scale / 2;
    map.scale *= zoom;
    map.left = midX - map.width / map.scale / 2;
    map.top = midY + map.height / map.scale / 2;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    VIEW_RASTERS& rasters = ViewRasters();
    for (auto _ : state) {
        RasteriseLayerEntry(entry, map, rasters);
        benchmark::DoNotOptimize(rasters.layerAccumulator.Bits());
    }
    state.counters["set pixels"] = static_cast<double>(rasters.layerAccumulator.CountSetPixels());
}
BENCHMARK_CAPTURE(BM_RasteriseLayer, fitted, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RasteriseLayer, zoom8, 8.0)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
