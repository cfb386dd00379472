// The file-type guess on a real copper layer: the whole-file extent scan
// alone and the complete guess (read, sniff, format, extent); and the whole
// import of real copper layers and of drill files, a generated one of a
// million hits and a real one (guess, import run, sink, database), each into
// a fresh job.
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "generated_drill.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "io/recognise/coordinate_extent.hpp"
#include "io/recognise/file_guess.hpp"
#include "job/settings/cam_settings.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace kv {

namespace {

const std::string kLayerPath =
    SampleBoardPath("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBL");

std::string LayerBytes(const std::string& path = kLayerPath) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void BM_ExtentScan(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::string bytes = LayerBytes();
    const NUMBER_FORMAT format{kLeadingZerosOmitted, 4, 4, false, true};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanExtent(bytes, BlockSyntax::kGerber, format));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ExtentScan);

void BM_GuessFileType(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const auto size = static_cast<std::int64_t>(LayerBytes().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(GuessFileType(kLayerPath));
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_GuessFileType);

// Opens the file as File Open does into a fresh job per iteration.
void ImportEachIteration(benchmark::State& state, const std::string& path) {
    static const bool installed = [] {
        InstallEngineServices();
        InstallImportReaders();
        return true;
    }();
    benchmark::DoNotOptimize(installed);
    const auto size = static_cast<std::int64_t>(LayerBytes(path).size());
    SetMessageLevel(0);
    for (auto _ : state) {
        CamSettings() = CAM_SETTINGS{};
        const JobScope job;
        if (!OpenAnyFile(CurrentJob(), ImportRequest{.path = path})) {
            state.SkipWithError("the import failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_ImportGerber(benchmark::State& state, const std::string& path) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    ImportEachIteration(state, path);
}
BENCHMARK_CAPTURE(BM_ImportGerber, altium_copper, kLayerPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportGerber, kicad_copper,
                  SampleBoardPath("zero-length-lines/charliewatch-v2.panel-F_Cu.gbr"))
    ->Unit(benchmark::kMillisecond);

void BM_ImportNC(benchmark::State& state, const std::string& path) {
    if (!path.empty() && SkipWithoutSamples(state)) {
        return;
    }
    ImportEachIteration(state, path.empty() ? GeneratedExcellonPath() : path);
}
BENCHMARK_CAPTURE(BM_ImportNC, million_hits, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    BM_ImportNC, altium_round_holes,
    SampleBoardPath("altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT"))
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
