// The copper layers of a real board written as RS-274X, as DPF and as
// GDS-TXT: the layers are read once, then each format written through the
// output protocol once per iteration; bytes are those written.
#include "bench_samples.hpp"
#include "board/job.hpp"
#include "export_write_loop.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/units.hpp"
#include "io/dpf/dpf_writer.hpp"
#include "io/gds/gds_text_writer.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "lime_layers.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

const std::vector<int>& CopperLayers() {
    static const std::vector<int> layers = [] {
        InstallEngineServices();
        return ImportLimeFiles({"GTL", "GBL"});
    }();
    if (layers.empty()) {
        throw std::runtime_error("cannot read the copper layers");
    }
    return layers;
}

void BM_CopperAsRs274x(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::vector<int>& layers = CopperLayers();
    GERBER_FORMAT format = DatabaseGerberFormat();
    WriteExportFileEachIteration(state, "kv-exchange-bench.gbr",
                                 [&](TEXT_CHANNEL& channel, const std::string&) {
                                     GERBER_WRITER writer(CurrentJob(), format, channel);
                                     writer.WriteGerberHeader(layers);
                                     writer.WriteGerberLayers(layers);
                                     writer.WriteGerberEnd();
                                 });
}
BENCHMARK(BM_CopperAsRs274x)->Unit(benchmark::kMillisecond);

// A writer of its own files: the path once per iteration.
template <typename Write>
void WriteEachIteration(benchmark::State& state, const std::string& name, Write&& write) {
    const std::string target = (std::filesystem::temp_directory_path() / name).string();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        if (!write(run, target)) {
            state.SkipWithError("the write failed");
            return;
        }
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(target));
    }
    std::filesystem::remove(target);
    state.SetBytesProcessed(bytes);
}

void BM_CopperAsDpf(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::vector<int>& layers = CopperLayers();
    WriteEachIteration(
        state, "kv-exchange-bench.dpf", [&](EXPORT_RUN& run, const std::string& target) {
            std::vector<std::string> written;
            return ExportDPF(run, {.layers = layers, .folder = {}, .path = target}, written);
        });
}
BENCHMARK(BM_CopperAsDpf)->Unit(benchmark::kMillisecond);

void BM_CopperAsGdsText(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    SET_OF_SMALL_INTS set;
    for (const int layer : CopperLayers()) {
        set.Set(layer, true);
    }
    WriteEachIteration(state, "kv-exchange-bench.txt",
                       [&](EXPORT_RUN& run, const std::string& target) {
                           return WriteGDSText(run, target, set, DIM_UNITS(1, kUnitsMicron));
                       });
}
BENCHMARK(BM_CopperAsGdsText)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
