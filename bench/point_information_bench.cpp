// The point information on every layer of the kicad-older folder, all
// layers visible: the list of elements covering a crosshair over data, the
// board's centre.
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "sample_boards.hpp"
#include "view/navigate/crosshair_info.hpp"
#include "view/navigation/view_state.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace kv::view {

namespace {

constexpr const char* kKicadOlderFiles[] = {
    "chibi_2024-B.Cu.gbr",    "chibi_2024-B.Mask.gbr",    "chibi_2024-B.Paste.gbr",
    "chibi_2024-B.SilkS.gbr", "chibi_2024-Edge.Cuts.gbr", "chibi_2024-F.Cu.gbr",
    "chibi_2024-F.Mask.gbr",  "chibi_2024-F.Paste.gbr",   "chibi_2024-F.SilkS.gbr",
    "chibi_2024.drl",
};

// Every file read once, every layer switched on; false when one failed.
bool KicadOlderRead() {
    static const bool read = [] {
        InstallEngineServices();
        for (const char* file : kKicadOlderFiles) {
            if (ImportSampleFile(std::string("kicad-older/") + file) == 0) {
                return false;
            }
        }
        for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        TheView().visibleWindow = {-1000000000, -1000000000, 1000000000, 1000000000};
        return true;
    }();
    return read;
}

void BM_ListElementsAtCrosshair(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    if (!KicadOlderRead()) {
        state.SkipWithError("the kicad-older layers could not be read");
        return;
    }
    const lPOINT centre = GetAllLayersExtent().Centre();
    std::size_t length = 0;
    for (auto _ : state) {
        length = ListElementsAtCrosshair(CurrentJob(), centre).size();
    }
    state.counters["characters"] = static_cast<double>(length);
}
BENCHMARK(BM_ListElementsAtCrosshair)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
