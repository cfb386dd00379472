#include "bench_samples.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_booleans.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/polarity_optimiser.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/selection_walk.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/records/poly_lists.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/folder_import.hpp"
#include "platform/platform.hpp"
#include "sample_boards.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <string>

namespace kv {

namespace {

// An inner layer with dark and clear runs: pours, their clearances, and
// tracks above.
const std::string kSwitchingLayer =
    SampleBoardPath("allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr5.art");
const std::string kPouredLayer =
    SampleBoardPath("allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr2.art");
const std::string kTopCopper = SampleBoardPath("top_copper.GTL");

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
    if (SkipWithoutSamples(state)) {
        return;
    }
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

// The LimeSDR-QPCIe board: 28 Gerber layers, the copper ones about 1 MB each.
constexpr const char* kLimeGerber = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.";

// The files in layers 1 and 2 of an empty board, both shown; false when
// either did not import.
bool ReadCopperPair(const std::string& first, const std::string& second) {
    ClearAllBanks();
    for (const std::string& file : {first, second}) {
        const int layer = ImportSampleGerber(file);
        if (layer == 0) {
            return false;
        }
        SetLayerFlagBits(layer, true, kLayerVisible);
    }
    return true;
}

// The bottom copper in layer 1 and the top copper in layer 2.
bool ReadLimeCopper() {
    return ReadCopperPair(std::string(kLimeGerber) + "GBL", std::string(kLimeGerber) + "GTL");
}

// An event pump that keeps the longest stretch between two abort tests.
class PollGapPump final : public platform::IEventPump {
public:
    bool PumpPending(bool /*idle*/) override { return true; }
    bool TakeAbortKey() override {
        const auto now = std::chrono::steady_clock::now();
        if (last_) {
            longest = std::max(longest, now - *last_);
        }
        last_ = now;
        return false;
    }
    int WaitForKey() override { return platform::KeyEnter; }
    // The work starts now: its first stretch counts from here.
    void Restart() {
        longest = {};
        last_ = std::chrono::steady_clock::now();
    }

    std::chrono::steady_clock::duration longest{};

private:
    std::optional<std::chrono::steady_clock::time_point> last_;
};

bool ShowNothing(const std::string& /*text*/) {
    return true;
}

// What layer 1 holds after a command: its polygons' count, area, outlines
// and holes, so that runs before and after a change can be compared.
void ReportLayer1Polygons(benchmark::State& state) {
    double area = 0.0;
    std::int64_t outlines = 0;
    std::int64_t holes = 0;
    ProcessBothBanksForAction(SingleLayerSet(1), nullptr, [&] {
        const GroupListPtr groups = ElementToPolyGroups(Board().currentDbp);
        for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
            area += PolyGroupArea(g);
            ++outlines;
            for (const lPOLY* h = g->polys->next; h != nullptr; h = h->next) {
                ++holes;
            }
        }
        return ACT_KEEP;
    });
    state.counters["area"] = area;
    state.counters["outlines"] = static_cast<double>(outlines);
    state.counters["holes"] = static_cast<double>(holes);
}

// The Layer Booleans command the benchmark's argument names, on layers 1 and 2.
int RunLayerBoolean(std::int64_t command) {
    switch (command) {
    case 0:
        return UniteLayers(1, 2);
    case 1:
        return SubtractLayer(1, 2);
    case 2:
        return ScratchHolesToPolygons(SingleLayerSet(1));
    default:
        return IntersectTwoLayers(1, 2);
    }
}

// Layer 1 replaced by its union with layer 2 (0), by its difference (1), by
// its scratch holes made polygons (2), or, those made first, by its
// intersection with layer 2 (3), on the pair the reader fills in, as the
// command runs it; then what layer 1 holds.
template <typename READ>
void RunCopperBoolean(benchmark::State& state, READ read) {
    for (auto _ : state) {
        state.PauseTiming();
        if (!read()) {
            state.SkipWithError("the copper layers did not import");
            return;
        }
        if (state.range(0) == 3) {
            const PROGRESS_REPORTER quiet(ShowNothing);
            ScratchHolesToPolygons(SingleLayerSet(1));
        }
        state.ResumeTiming();
        const PROGRESS_REPORTER watched(ShowNothing);
        benchmark::DoNotOptimize(RunLayerBoolean(state.range(0)));
    }
    ReportLayer1Polygons(state);
}

// On the LimeSDR pair, watched as the command watches it; the counter is the
// longest stretch of work in which the user's Escape would not have been
// read.
void BM_LimeCopperBoolean(benchmark::State& state) {
    InstallEngineServices();
    const JobScope scope;
    PollGapPump pump;
    const platform::ScopedPlatform pumpScope({.pump = &pump});
    RunCopperBoolean(state, ReadLimeCopper);
    state.counters["longestPollGapMs"] = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(pump.longest).count());
}
BENCHMARK(BM_LimeCopperBoolean)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same on the kicad-older board: bottom copper in layer 1, top copper in
// layer 2, each with one ground pour.
void BM_KicadCopperBoolean(benchmark::State& state) {
    InstallEngineServices();
    const JobScope scope;
    RunCopperBoolean(state, [] {
        return ReadCopperPair("kicad-older/chibi_2024-B.Cu.gbr", "kicad-older/chibi_2024-F.Cu.gbr");
    });
}
BENCHMARK(BM_KicadCopperBoolean)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

// The LimeSDR folder imported as File Open imports it; false when it did not.
bool ReadLimeFolder() {
    ClearAllBanks();
    PrepareSampleImport();
    SeparatedList list;
    return ImportFolder(CurrentJob(), true, SampleBoardPath("altium-composite-drill/Gerber"), list);
}

// Every layer of the folder shown on one board layer and combined by board
// number, watched as the command watches it; under the default undo memory
// limit, which the first layers exceed (0), or the largest, which records
// every element (1).
void BM_LimeCombineByBoardNumber(benchmark::State& state) {
    InstallEngineServices();
    const JobScope scope;
    const std::uint32_t savedLimit = GetUndoMemoryLimit();
    PollGapPump pump;
    const platform::ScopedPlatform pumpScope({.pump = &pump});
    for (auto _ : state) {
        state.PauseTiming();
        if (!ReadLimeFolder()) {
            state.SkipWithError("the folder did not import");
            return;
        }
        state.counters["layers"] = HighestUsedLayer();
        for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
            SetLayerFlagBits(layer, true, kLayerVisible);
            WritableLayerDesc(layer).cfg.bnum = 1;
        }
        SetUndoMemoryLimit(state.range(0) == 0 ? savedLimit : kMaxUndoMemory);
        pump.Restart();
        state.ResumeTiming();
        const PROGRESS_REPORTER watched(ShowNothing);
        benchmark::DoNotOptimize(CombineLayersByBoardNumber());
    }
    SetUndoMemoryLimit(savedLimit);
    state.counters["longestPollGapMs"] = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(pump.longest).count());
}
BENCHMARK(BM_LimeCombineByBoardNumber)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The layer whose name ends in the text; 0 when none does.
int LayerNamed(const std::string& end) {
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        const std::string& name = LayerDesc(layer).name;
        if (name.size() >= end.size() &&
            name.compare(name.size() - end.size(), end.size(), end) == 0) {
            return layer;
        }
    }
    return 0;
}

// The other Paint And Scratch commands on the LimeSDR folder, every layer
// shown, watched as a command under the progress window would be: the top
// copper (with dark and clear runs) separated (0), every layer separated (1),
// the top copper separated and combined back (2), every layer separated and
// all combined back (3), the bottom copper optimised (4).
void BM_PaintScratchCommand(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    InstallEngineServices();
    InstallImportReaders();
    const JobScope scope;
    PollGapPump pump;
    const platform::ScopedPlatform pumpScope({.pump = &pump});
    const std::int64_t command = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        if (!ReadLimeFolder()) {
            state.SkipWithError("the folder did not import");
            return;
        }
        for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        const int top = LayerNamed("GTL");
        const int bottom = LayerNamed("GBL");
        if (command == 2) {
            SeparateLayerCommand(top);
        } else if (command == 3) {
            SeparateAllCommand();
        }
        state.counters["layers"] = HighestUsedLayer();
        pump.Restart();
        state.ResumeTiming();
        const PROGRESS_REPORTER watched(ShowNothing);
        switch (command) {
        case 0:
            benchmark::DoNotOptimize(SeparateLayerCommand(top));
            break;
        case 1:
            benchmark::DoNotOptimize(SeparateAllCommand());
            break;
        case 2:
            benchmark::DoNotOptimize(CombineAtLayerCommand(top));
            break;
        case 3:
            benchmark::DoNotOptimize(CombineAllCommand());
            break;
        default:
            SetCurrentLayer(bottom);
            benchmark::DoNotOptimize(OptimizeLayerCommand());
            break;
        }
    }
    state.counters["longestPollGapMs"] = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(pump.longest).count());
}
BENCHMARK(BM_PaintScratchCommand)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
