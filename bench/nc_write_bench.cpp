// Writing the generated drill program of a million hits (and a slot tool)
// back as Excellon: the file is read once, then written through the NC
// writer and the output protocol; bytes are those written.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "export_write_loop.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "generated_drill.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/nc/nc_layer_export.hpp"
#include "io/nc/nc_writer.hpp"
#include "io/open/open_file.hpp"

#include <benchmark/benchmark.h>
#include <stdexcept>
#include <string>

namespace kv {

namespace {

void ReadProgramOnce() {
    static const bool read = [] {
        InstallEngineServices();
        InstallImportReaders();
        SetMessageLevel(0);
        return OpenAnyFile(CurrentJob(), ImportRequest{.path = GeneratedExcellonPath()});
    }();
    if (!read) {
        throw std::runtime_error("cannot read " + GeneratedExcellonPath());
    }
}

void WriteEachIteration(benchmark::State& state, NC_FORMAT format) {
    ReadProgramOnce();
    SET_OF_SMALL_INTS layers;
    layers.Set(1, true);
    WriteExportFileEachIteration(state, "kv-nc-write-bench.drl",
                                 [&](TEXT_CHANNEL& channel, const std::string& target) {
                                     WriteNCLayer(format, {}, channel, target, layers);
                                 });
}

// The export's default: a decimal point in the database's own digits.
void BM_WriteExcellonDatabaseFormat(benchmark::State& state) {
    WriteEachIteration(state, DatabaseNCFormat());
}
BENCHMARK(BM_WriteExcellonDatabaseFormat)->Unit(benchmark::kMillisecond);

// The file's own 2.4 inch with trailing zeros omitted.
void BM_WriteExcellonTwoFour(benchmark::State& state) {
    NC_FORMAT format;
    format.zeroFlags = NC_FORMAT::kToolTable | NC_FORMAT::kUnitLine;
    WriteEachIteration(state, format);
}
BENCHMARK(BM_WriteExcellonTwoFour)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
