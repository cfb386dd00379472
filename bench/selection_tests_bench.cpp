// The document's select-by-test commands and Selection Properties on every
// layer of the kicad-older board (all layers active): a size test on the
// pads, the small-area test and the properties of everything selected.
#include "app/document/selection_properties.hpp"
#include "app/document/selection_tests.hpp"
#include "bench_samples.hpp"
#include "board/edit/work_banks.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "foundation/numbers/units.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace kv {

namespace {

constexpr const char* kBoardFiles[] = {"B.Cu", "B.Mask", "B.Paste", "B.SilkS", "Edge.Cuts",
                                       "F.Cu", "F.Mask", "F.Paste", "F.SilkS"};

// Readies the shared board for a benchmark, or marks the run skipped and returns false, in which
// case the caller must return before its timing loop. The import sits in the initialiser of a
// function-local static, so the nine files are read once per process and later calls reuse the
// outcome, a failure included.
bool PrepareBoard(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return false;
    }
    static const bool read = [] {
        InstallEngineServices();
        for (const char* file : kBoardFiles) {
            // A result of 0 counts as a failed import; the first one ends the reading and gives
            // false for the whole board.
            if (ImportSampleGerber(std::string("kicad-older/chibi_2024-") + file + ".gbr") == 0) {
                return false;
            }
        }
        return true;
    }();
    if (!read) {
        state.SkipWithError("the sample layers could not be read");
        return false;
    }
    SetAllLayersMode(true);
    return true;
}

double Mils(double mils) {
    return mils * UnitsToDatabaseFactor(kUnitsMil);
}

void BM_SelectPadsLargerThan(benchmark::State& state) {
    if (!PrepareBoard(state)) {
        return;
    }
    int count = 0;
    for (auto _ : state) {
        // The comparison is strict and uses the larger dimension, so a size of exactly 40 mil is
        // not picked.
        count = SelectByApertureSize(CurrentJob(), kTestFlashes, [](const APERTURE_SIZE& size) {
            return size.larger > Mils(40);
        });
    }
    state.counters["selected"] = count;
}
BENCHMARK(BM_SelectPadsLargerThan)->Unit(benchmark::kMillisecond);

void BM_SelectSmallArea(benchmark::State& state) {
    if (!PrepareBoard(state)) {
        return;
    }
    int count = 0;
    for (auto _ : state) {
        // The limit is an area, so the mil factor has to enter twice: 20 mil by 20 mil is 400
        // square mils in squared database units.
        count = SelectAreaSmallerThan(CurrentJob(), Mils(20) * Mils(20));
    }
    state.counters["selected"] = count;
}
BENCHMARK(BM_SelectSmallArea)->Unit(benchmark::kMillisecond);

void BM_SelectionPropertiesOfEverything(benchmark::State& state) {
    if (!PrepareBoard(state)) {
        return;
    }
    // Selecting comes before the loop, so only the text is timed. The board is shared by the
    // benchmarks here, hence the unselecting afterwards.
    const int selected = SetAllSelected(true);
    std::size_t length = 0;
    for (auto _ : state) {
        length = SelectionPropertiesText(CurrentJob()).size();
    }
    SetAllSelected(false);
    state.counters["selected"] = selected;
    state.counters["characters"] = static_cast<double>(length);
}
BENCHMARK(BM_SelectionPropertiesOfEverything)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
