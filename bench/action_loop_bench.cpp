/*
 * Times walks over a generated board, the ordering of a large point set, and the building of
 * outlines for an imported copper layer. The walk and move benchmarks construct a GeneratedBoard
 * outside the timed loop, then pass action callbacks to the layer walks, which run them on the
 * board's elements. The move callback takes its element from the board's shared state and records
 * it for undo, so a move run has to open an undo step, walk, commit and close the step before that
 * step can be undone. The outline benchmark works on a sample file instead and is skipped when the
 * samples are absent.
 */
#include "bench_samples.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selection_walk.hpp"
#include "board/walks/traversal.hpp"
#include "geometry/search/point_ordering.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/file_list_import.hpp"
#include "lcg.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace kv {

namespace {

// A million flashes and draws on 8 layers.
class GeneratedBoard {
public:
    // Each of the 8 layers gets 62,500 flashes and 62,500 draws: 8 x 125,000 = 1,000,000. The item
    // counts reported by the keep-all benchmarks repeat that total as a literal, so they must
    // change together with these loops.
    GeneratedBoard() {
        const std::uint32_t d10 = BoardDCodes().GetOrAddDCodeIndex(10);
        const std::uint32_t d11 = BoardDCodes().GetOrAddDCodeIndex(11);
        for (std::int32_t layer = 1; layer <= 8; ++layer) {
            OpenRegion({kUnselectedBank, layer, 1}, kFlash, d10);
            for (std::int32_t i = 0; i < 62500; ++i) {
                AddFlashElement({i, layer});
            }
            OpenRegion({kUnselectedBank, layer, 1}, kStraight, d11);
            for (std::int32_t i = 0; i < 62500; ++i) {
                AddStraightElement({{i, 0}, {i, 10}});
            }
        }
        // Computed once all eight layers hold their elements, and before any walk starts.
        ComputeActiveLayerRange();
    }

private:
    // As a member it is constructed before the constructor's body runs, so the D-codes and
    // elements are made inside this scope, which lasts as long as the board object.
    JobScope scope_;
};

void BM_KeepAllWalk(benchmark::State& state) {
    const GeneratedBoard board;
    const ElementAction keep = [] { return ACT_KEEP; };
    // The same callback fills all six slots, so flashes and draws cost the same action and the
    // walk itself dominates.
    const KIND_ACTION_TABLE table{keep, keep, keep, keep, keep, keep};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ForEachActiveLayer(table, {.inPlace = true}));
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_KeepAllWalk)->Unit(benchmark::kMillisecond);

void BM_SetAllSelected(benchmark::State& state) {
    const GeneratedBoard board;
    bool select = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SetAllSelected(select));
        // Flipping the value gives each pass the opposite state to set; repeating one value would
        // ask for a state the elements already have.
        select = !select;
    }
}
BENCHMARK(BM_SetAllSelected)->Unit(benchmark::kMicrosecond);

// The move command's callback for the flashes and draws of the board.
ACT_V MoveCurrentElement() {
    // Has to come before the coordinates are written, since the old position is gone afterwards.
    RecordUndoCurrentElement(1);
    // The callback has no parameters; the element it works on is the board's current one.
    const DBP& dbp = Board().currentDbp;
    // Whatever is not a flash is cast to a straight record. That holds because GeneratedBoard adds
    // only these two kinds; a board with arcs would need its own branch.
    if (dbp.region->kind == kFlash) {
        lPOINT& p = static_cast<FLASH_RECORD*>(dbp.element)->point;
        p = p + lPOINT{5, 5};
    } else {
        END_PTS& s = static_cast<STRAIGHT_RECORD*>(dbp.element)->segment;
        // Both ends shift by the same amount, so the length stays: {7, 0} to {7, 10} becomes {12,
        // 5} to {12, 15}.
        s.start = s.start + lPOINT{5, 5};
        s.end = s.end + lPOINT{5, 5};
    }
    return ACT_CHANGED;
}

// The timed part is the move with its undo recording and commit. The undo runs with the clock
// stopped and takes the step back before the next pass.
void BM_MoveAllAndUndo(benchmark::State& state) {
    const GeneratedBoard board;
    const ElementAction move = MoveCurrentElement;
    const KIND_ACTION_TABLE table{move, move, move, move, move, move};
    for (auto _ : state) {
        SetUndoStepOpen(true);
        ForEachActiveLayer(table);
        // Committed while the undo step is still open, so that the commit belongs to the same step
        // as the move.
        CommitNewElements(false, false);
        SetUndoStepOpen(false);
        state.PauseTiming();
        const bool undone = UndoLastStep();
        state.ResumeTiming();
        benchmark::DoNotOptimize(undone);
    }
}
// A fixed count of three passes replaces the library's own choice of iterations.
BENCHMARK(BM_MoveAllAndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reverse of BM_MoveAllAndUndo: the move is untimed preparation, and only taking it back is
// measured.
void BM_UndoOfMoveAll(benchmark::State& state) {
    const GeneratedBoard board;
    const ElementAction move = MoveCurrentElement;
    const KIND_ACTION_TABLE table{move, move, move, move, move, move};
    for (auto _ : state) {
        state.PauseTiming();
        SetUndoStepOpen(true);
        ForEachActiveLayer(table);
        CommitNewElements(false, false);
        SetUndoStepOpen(false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(UndoLastStep());
    }
}
BENCHMARK(BM_UndoOfMoveAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 points spread over a 20 cm square, as drill hits of a large panel.
std::vector<lPOINT> TravelPoints() {
    Lcg lcg;
    std::vector<lPOINT> points(100000);
    for (lPOINT& p : points) {
        p = lcg.Point(100000000);
    }
    return points;
}

void BM_OrderPointsNearest(benchmark::State& state) {
    const std::vector<lPOINT> points = TravelPoints();
    for (auto _ : state) {
        // The ordering works in place, so each pass needs a new copy; otherwise later passes would
        // get points already in order. The copy is part of the measured time.
        std::vector<lPOINT> ordered = points;
        OrderPointsNearest(ordered);
        benchmark::DoNotOptimize(ordered.data());
    }
}
BENCHMARK(BM_OrderPointsNearest)->Unit(benchmark::kMillisecond);

void BM_OrderPointsInStrips(benchmark::State& state) {
    const std::vector<lPOINT> points = TravelPoints();
    for (auto _ : state) {
        std::vector<lPOINT> ordered = points;
        OrderPointsInStrips(ordered);
        benchmark::DoNotOptimize(ordered.data());
    }
}
BENCHMARK(BM_OrderPointsInStrips)->Unit(benchmark::kMillisecond);
// The keep-all selection walk over both banks, against BM_KeepAllWalk.
void BM_KeepAllBothBanks(benchmark::State& state) {
    const GeneratedBoard board;
    // Exactly the layers that GeneratedBoard fills.
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer <= 8; ++layer) {
        layers.Set(layer, true);
    }
    const ElementAction keep = [] { return ACT_KEEP; };
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProcessBothBanksForAction(layers, nullptr, keep));
    }
    // GeneratedBoard fills only the unselected bank, so walking both banks still meets one million
    // elements.
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_KeepAllBothBanks)->Unit(benchmark::kMillisecond);

// Only the path is built at program start; the file is read when the benchmark imports it.
const std::string kCopperLayer =
    SampleBoardPath("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBL");

// The outline levels of a real copper layer, and their merge into one list.
void BM_BuildLayerEntryOutlines(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    // Services and readers are installed before the import that relies on them.
    InstallEngineServices();
    InstallImportReaders();
    const JobScope scope;
    SetCurrentLayer(1);
    if (!ImportFileList(CurrentJob(), {kCopperLayer})) {
        state.SkipWithError("the copper layer did not import");
        return;
    }
    const LAYER_ENTRY& entry = Board().banks[kUnselectedBank].entries[1];
    // Arg 0 times the levels alone, Arg 1 the levels and their merge; the difference is the cost
    // of merging.
    const bool merge = state.range(0) != 0;
    for (auto _ : state) {
        OUTLINE_LEVELS levels;
        BuildLayerEntryOutlines(levels, entry, false, nullptr, true);
        if (merge) {
            benchmark::DoNotOptimize(MergeOutlineLevelsToList(levels));
        }
    }
    state.SetItemsProcessed(state.iterations() * CountElementsInEntryUpTo(entry, 0xFFFFFFFFU));
}
BENCHMARK(BM_BuildLayerEntryOutlines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
