// The file-type guess on a real copper layer: the whole-file extent scan
// alone and the complete guess (read, sniff, format, extent); and the whole
// import of real copper layers and of drill files, a generated one of a
// million hits and a real one (guess, import run, sink, database), each into
// a fresh job; DXF drawings and PDF pages, real and generated; an IPC-2581
// file of a whole board's Gerber layers, and of a quarter of its elements.
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "generated_drill.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_file_importers.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "io/open/pdf_pages.hpp"
#include "io/pdf/pdf_translator.hpp"
#include "io/recognise/coordinate_extent.hpp"
#include "io/recognise/file_guess.hpp"
#include "ipc2581_writer.hpp"
#include "job/settings/cam_settings.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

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

// A PDF of one 4000 x 4000 pt page holding n stroked paths and n / 10
// filled squares on a grid; written once per size.
std::string GeneratedPdfPath(std::int64_t n) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kv-bench-" + std::to_string(n) + ".pdf"))
            .string();
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::string content = "1 w\n";
    for (std::int64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i % 500) * 8;
        const double y = static_cast<double>(i / 500) * 8;
        content += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 5) +
                   " " + std::to_string(y + 2) + " l S\n";
        if (i % 10 == 0) {
            content += std::to_string(x + 1) + " " + std::to_string(y + 4) + " 3 3 re f\n";
        }
    }
    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    const auto object = [&file, &offsets](const std::string& body) {
        offsets.push_back(file.size());
        file += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 4000 4000] /Contents 4 0 R >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    const std::size_t xref = file.size();
    file += "xref\n0 5\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        std::string line = std::to_string(offset);
        file += std::string(10 - line.size(), '0') + line + " 00000 n \n";
    }
    file += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << file;
    return path;
}

// A PDF page through the translator and the whole import run into a fresh
// job: arg 0 the Allegro assembly drawing, else the generated page.
void BM_ImportPdf(benchmark::State& state) {
    static const bool installed = [] {
        InstallEngineServices();
        InstallImportReaders();
        SetPdfTranslator({PdfPageCountOf, TranslatePdfPageTo});
        return true;
    }();
    benchmark::DoNotOptimize(installed);
    if (state.range(0) == 0 && SkipWithoutSamples(state)) {
        return;
    }
    const std::string path =
        state.range(0) == 0 ? SampleBoardPath("allegro-2/MINNOWMAX_REVA2_PUBLIC_BOTTOMSIDE.pdf")
                            : GeneratedPdfPath(state.range(0));
    SetMessageLevel(0);
    for (auto _ : state) {
        CamSettings() = CAM_SETTINGS{};
        const JobScope job;
        if (!ImportFileAsKind(CurrentJob(), ImportKind::kPdf, ImportRequest{.path = path}, false)) {
            state.SkipWithError("the import failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportPdf)->Arg(0)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The LimeSDR board's Gerber layers, read into a job, written by the tests'
// writer as one IPC-2581 file of every n-th element of each layer; written
// once per share, so that a run which finds it measures the import alone.
std::string GeneratedIpc2581Path(std::int64_t every) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kv-bench-limesdr-" + std::to_string(every) + ".xml"))
                                 .string();
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(SampleBoardPath("altium-composite-drill/Gerber"))) {
        if (std::regex_match(entry.path().extension().string(), std::regex(R"(\.G\w+)"))) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    const JobScope gerber;
    // Each file its own D-codes, as the layers were drawn.
    LoadCurrentImportFormat(false);
    ImportContext().format.flags |= kImportAutotranscode;
    std::vector<int> layers;
    for (const std::string& file : files) {
        const int layer = static_cast<int>(layers.size()) + 1;
        if (!ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                              ImportRequest{.path = file, .targetLayer = layer}, true)) {
            return {};
        }
        layers.push_back(layer);
    }
    std::ofstream(path, std::ios::binary)
        << ipc2581_text::IPC_WRITER(static_cast<std::size_t>(every)).Write(layers);
    return path;
}

// The generated file through the real import run into a fresh job: arg 1 the
// whole board (about 100 MB), 4 a quarter of it.
void BM_ImportIpc2581(benchmark::State& state) {
    static const bool installed = [] {
        InstallEngineServices();
        InstallImportReaders();
        InstallFileImporters();
        return true;
    }();
    benchmark::DoNotOptimize(installed);
    if (SkipWithoutSamples(state)) {
        return;
    }
    SetMessageLevel(0);
    CamSettings() = CAM_SETTINGS{};
    const std::string path = GeneratedIpc2581Path(state.range(0));
    if (path.empty()) {
        state.SkipWithError("the Gerber import failed");
        return;
    }
    for (auto _ : state) {
        CamSettings() = CAM_SETTINGS{};
        const JobScope job;
        if (!ImportFileAsKind(CurrentJob(), ImportKind::kIpc2581, ImportRequest{.path = path},
                              false)) {
            state.SkipWithError("the import failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ImportIpc2581)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
