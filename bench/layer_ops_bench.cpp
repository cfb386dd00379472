#include "board/edit/work_banks.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_booleans.hpp"
#include "board/layers/polarity_optimiser.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/file_list_import.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace kv {

namespace {

// An inner layer with dark and clear runs: pours, their clearances, and
// tracks above.
const std::string kSwitchingLayer =
    KV_SAMPLES_DIR "/boards/allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr5.art";
const std::string kPouredLayer =
    KV_SAMPLES_DIR "/boards/allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr2.art";
const std::string kTopCopper = KV_SAMPLES_DIR "/boards/top_copper.GTL";

// The file read into layer 1 of an empty board, layers 1 and 2 shown; false
// when it did not import.
bool ReadIntoLayer1(const std::string& file) {
    ClearAllBanks();
    SetCurrentLayer(1);
    if (!ImportFileList(CurrentJob(), {file})) {
        return false;
    }
    for (const int layer : {1, 2}) {
        SetLayerFlagBits(layer, true, kLayerVisible);
    }
    return true;
}

// Runs the operation on a fresh copy of the file each time.
template <typename OPERATION>
void RunOnFreshLayer(benchmark::State& state, const std::string& file, OPERATION operation) {
    InstallEngineServices();
    InstallImportReaders();
    const JobScope scope;
    std::uint32_t elements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!ReadIntoLayer1(file)) {
            state.SkipWithError("the layer did not import");
            return;
        }
        elements = CountElementsInEntryUpTo(Board().banks[kUnselectedBank].entries[1], 0xFFFFFFFFU);
        state.ResumeTiming();
        benchmark::DoNotOptimize(operation());
    }
    state.counters["elements"] = elements;
}

void BM_OptimizeLayer(benchmark::State& state) {
    RunOnFreshLayer(state, kSwitchingLayer, [] { return OptimizeLayerCommand(); });
}
BENCHMARK(BM_OptimizeLayer)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ScratchHolesToPolygons(benchmark::State& state) {
    SET_OF_SMALL_INTS layer1;
    layer1.Set(1, true);
    RunOnFreshLayer(state, kPouredLayer, [&] { return ScratchHolesToPolygons(layer1); });
}
BENCHMARK(BM_ScratchHolesToPolygons)->Iterations(3)->Unit(benchmark::kMillisecond);

// Beside the Boolean engine's union fold of the same elements.
void BM_UniteLayersWithEmptyLayer(benchmark::State& state) {
    RunOnFreshLayer(state, kTopCopper, [] { return UniteLayers(1, 2); });
}
BENCHMARK(BM_UniteLayersWithEmptyLayer)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
