// The Layers dialog under the offscreen platform on the LimeSDR-QPCIe Gerber
// set: made, shown and every one of its 255 rows filled (each cell's text,
// background and check state, as the grid asks for them).
#include "bench_application.hpp"
#include "bench_samples.hpp"
#include "layers/ui/layers_table_model.hpp"
#include "layers/ui/setup_layers_dialog.hpp"
#include "lime_layers.hpp"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <vector>

namespace kv {

namespace {

// Every Gerber file of the set, read once; empty when one could not be read.
const std::vector<int>& WholeLimeSet() {
    static const std::vector<int> layers = [] {
        InstallEngineServices();
        return ImportLimeFiles({"GBL", "GTL", "GTO", "GBO",  "GTS",  "GBS", "GTP", "GBP", "G1",
                                "G2",  "G3",  "G4",  "G5",   "G6",   "G7",  "G8",  "G9",  "G10",
                                "G11", "G12", "GM1", "GM14", "GM15", "GPB", "GPT"});
    }();
    return layers;
}

int FillEveryRow(const LayersTableModel& model) {
    int filled = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            for (const int role : {Qt::DisplayRole, Qt::BackgroundRole, Qt::CheckStateRole}) {
                filled += model.data(index, role).isValid() ? 1 : 0;
            }
        }
        filled += model.headerData(row, Qt::Vertical, Qt::DisplayRole).isValid() ? 1 : 0;
    }
    return filled;
}

void BM_OpenLayersDialogOnLimeSet(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    BenchApplication();
    if (WholeLimeSet().empty()) {
        state.SkipWithError("the LimeSDR-QPCIe Gerber files did not import");
        return;
    }
    for (auto _ : state) {
        CSetupLayers dialog;
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(FillEveryRow(dialog.Model()));
    }
    state.counters["layers"] = static_cast<double>(WholeLimeSet().size());
}
BENCHMARK(BM_OpenLayersDialogOnLimeSet)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
