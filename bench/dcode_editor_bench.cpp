// The D-code table editor over a full table of 10,000 D-codes, every other
// one used, under the offscreen platform: opening the editor (made, filled
// and shown), a forced Refresh, a sort by each column and Select Used.
#include "bench_application.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "layers/dcodes/dcode_editor_commands.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/dcodes/dcode_grid_cells.hpp"
#include "layers/ui/dcode_grid.hpp"
#include "layers/ui/dcode_grid_model.hpp"
#include "layers/ui/setup_dcodes_dialog.hpp"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace kv {

namespace {

// The table runs from D10, the lowest aperture number in Gerber, to D10009.
constexpr std::int32_t kFirstNumber = 10;
constexpr std::int32_t kDCodes = 10'000;

// Round, square and rectangle shapes of growing sizes, every other used.
void FillTable(DCODE_TABLE& table) {
    const int kinds[] = {kShapeRound, kShapeSquare, kShapeRect};
    for (std::int32_t i = 0; i < kDCodes; ++i) {
        DIX_DESC& record = *table.GetOrAddDCode(kFirstNumber + i);
        // The kind cycles through the three while the sizes grow by one, so no two records are
        // alike: i = 4 is a square made with 1004 and 504.
        record.shape = MakeShape(kinds[i % 3], 1000 + i, 500 + i);
        // Odd i counts one flash, which marks D11, D13 and so on as used, 5,000 in all.
        record.flashCount = static_cast<std::uint32_t>(i % 2);
    }
}

// The editor made on a full table, not run.
class EditorBench {
public:
    // Handling the pending events here makes the first showing part of the construction, and so of
    // the time BM_OpenEditor measures.
    EditorBench() : editor_(CurrentJob(), DCodeEditorState(), number_) {
        editor_.show();
        QApplication::processEvents();
    }
    CSetupDCodes& Editor() { return editor_; }

private:
    // Must stay above editor_: members are initialised in the order of declaration, and the
    // editor's constructor is given this number.
    std::int32_t number_ = kFirstNumber;
    CSetupDCodes editor_;
};

// The order matters: Qt needs its application before any widget, and the job must be current
// before its table is filled. The editor is made and destroyed inside the loop, so closing it is
// timed as well.
void BM_OpenEditor(benchmark::State& state) {
    BenchApplication();
    JobScope job;
    FillTable(*CurrentJob().board.dcodes);
    for (auto _ : state) {
        EditorBench bench;
        benchmark::DoNotOptimize(bench.Editor().Grid().GetLastIndex());
    }
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond);

// The editor is opened once outside the loop, and the grid reference holds as long as bench lives.
// Events are handled in each round so that work the refill leaves queued counts too.
void BM_ForcedRefresh(benchmark::State& state) {
    BenchApplication();
    JobScope job;
    FillTable(*CurrentJob().board.dcodes);
    EditorBench bench;
    DC_GRID& grid = bench.Editor().Grid();
    for (auto _ : state) {
        RefillDCodeList(*CurrentJob().board.dcodes, grid, true);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ForcedRefresh)->Unit(benchmark::kMillisecond);

// The direction flips after each round; otherwise every sort after the first would meet rows
// already in order.
void BM_SortByColumn(benchmark::State& state) {
    BenchApplication();
    JobScope job;
    FillTable(*CurrentJob().board.dcodes);
    EditorBench bench;
    DC_GRID_CTRL& control = bench.Editor().Grid().GetControl();
    const int column = static_cast<int>(state.range(0));
    bool descending = false;
    for (auto _ : state) {
        control.sortByColumn(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        QApplication::processEvents();
        descending = !descending;
    }
}
// DenseRange includes both ends, hence the minus one for the last column.
BENCHMARK(BM_SortByColumn)->DenseRange(0, kDCodeGridColumns - 1)->Unit(benchmark::kMillisecond);

// Each round asks for the same rows on one open editor, so rounds after the first start from the
// selection the previous one left.
void BM_SelectUsed(benchmark::State& state) {
    BenchApplication();
    JobScope job;
    FillTable(*CurrentJob().board.dcodes);
    EditorBench bench;
    for (auto _ : state) {
        SelectDCodeRows(*CurrentJob().board.dcodes, bench.Editor().Grid(), DCodeEditorState(),
                        kSelectUsed);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SelectUsed)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
