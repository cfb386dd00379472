// Writing a real copper layer as RS-274X: the layer is read once, then
// written through the writer and the output protocol; bytes are those
// written.
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "export_write_loop.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "sample_layer.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace kv {

namespace {

// Initialised before main, so the path is built even when this benchmark is filtered out.
const std::string kCopperLayerPath =
    SampleBoardPath("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBL");

// The library may call the benchmark function several times while settling on an iteration count,
// so the read must not repeat.
void ReadLayerOnce() {
    ReadSampleFileOnce(kCopperLayerPath);
}

void BM_WriteRs274x(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    ReadLayerOnce();
    GERBER_FORMAT format = DatabaseGerberFormat();
    WriteExportFileEachIteration(state, "kv-gerber-write-bench.gbl",
                                 [&](TEXT_CHANNEL& channel, const std::string&) {
                                     // Each iteration opens a new file, so the writer is made anew
                                     // around that file's channel. RS-274X needs apertures defined
                                     // before use and the end code last, which fixes the order of
                                     // the three calls.
                                     GERBER_WRITER writer(CurrentJob(), format, channel);
                                     writer.WriteGerberHeader({1});
                                     writer.WriteGerberLayers({1});
                                     writer.WriteGerberEnd();
                                 });
}
// The time covers opening, writing and finishing the file and asking for its size.
BENCHMARK(BM_WriteRs274x)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
