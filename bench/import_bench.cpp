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

// A DXF drawing of n entities, a quarter each of lines, arcs and wide bulged
// LWPOLYLINEs and the rest inserts of a two-line block (1,000 of them for a
// million), in millimetres on a 100 mm grid; written once per size.
std::string GeneratedDxfPath(std::int64_t n) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kv-bench-" + std::to_string(n) + ".dxf"))
            .string();
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::ofstream out(path);
    out << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
           "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nPAIR\n70\n0\n10\n0\n20\n0\n"
           "0\nLINE\n8\nB\n10\n0\n20\n0\n11\n1\n21\n0\n"
           "0\nLINE\n8\nB\n10\n0\n20\n0\n11\n0\n21\n1\n0\nENDBLK\n0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n";
    const std::int64_t inserts = n / 1000;
    for (std::int64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i % 1000) * 0.1;
        const double y = static_cast<double>(i / 1000) * 0.1;
        const char* layer = i % 2 == 0 ? "TOP" : "BOTTOM";
        if (i < inserts) {
            out << "0\nINSERT\n8\n" << layer << "\n2\nPAIR\n10\n" << x << "\n20\n" << y << "\n";
        } else if (i % 3 == 0) {
            out << "0\nLINE\n8\n"
                << layer << "\n39\n0.1\n10\n"
                << x << "\n20\n"
                << y << "\n11\n"
                << x + 0.05 << "\n21\n"
                << y << "\n";
        } else if (i % 3 == 1) {
            out << "0\nARC\n8\n"
                << layer << "\n10\n"
                << x << "\n20\n"
                << y << "\n40\n0.03\n50\n0\n51\n90\n";
        } else {
            out << "0\nLWPOLYLINE\n8\n"
                << layer << "\n90\n3\n70\n0\n43\n0.02\n10\n"
                << x << "\n20\n"
                << y << "\n42\n0.5\n10\n"
                << x + 0.03 << "\n20\n"
                << y << "\n10\n"
                << x + 0.03 << "\n20\n"
                << y + 0.03 << "\n";
        }
    }
    out << "0\nENDSEC\n0\nEOF\n";
    return path;
}

// The generated drawing through the real import run into a fresh job.
void BM_ImportDxf(benchmark::State& state) {
    static const bool installed = [] {
        InstallEngineServices();
        InstallImportReaders();
        return true;
    }();
    benchmark::DoNotOptimize(installed);
    const std::string path = GeneratedDxfPath(state.range(0));
    SetMessageLevel(0);
    for (auto _ : state) {
        CamSettings() = CAM_SETTINGS{};
        const JobScope job;
        if (!ImportFileAsKind(CurrentJob(), ImportKind::kDxf, ImportRequest{.path = path}, false)) {
            state.SkipWithError("the import failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportDxf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
