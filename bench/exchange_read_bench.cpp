// The exchange readers on generated files in the page cache: an HPGL plot of
// about 50 MB of pen-up and pen-down moves, and a GDS-TXT dump of 10^6
// BOUNDARY records, each read into a fresh job per iteration. Then the top
// copper of the LimeSDR-QPCIe board read as Gerber, and as the DPF file the
// DPF writer makes of it (the goal: within twice the Gerber read).
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/dpf/dpf_writer.hpp"
#include "io/export/export_file.hpp"
#include "io/gds/gds_text_reader.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "lcg.hpp"
#include "sample_folder.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kv {

namespace {

std::string BenchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// Rows of short pen-down strokes joined by pen-up moves, in plotter units.
const std::string& HpglPlotPath() {
    // The plot is generated on the first call only, so its cost stays out of the timed loops as
    // long as the path is fetched before them.
    static const std::string path = [] {
        const std::string file = BenchFile("kv-exchange-read-bench.plt");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "IN;SP1;PW0.2;\n";
        Lcg random;
        std::size_t written = 0;
        char line[96];
        // The loop stops at the first line that reaches 50,000,000 bytes, which takes a little
        // over a million strokes; the header line is not counted.
        while (written < 50'000'000) {
            const lPOINT p = random.Point(200'000);
            const int x = p.x;
            const int y = p.y;
            // The longest line, with six negative six-digit numbers, has 53 characters. It fits
            // the buffer, so n is exactly the number of bytes to write.
            const int n = std::snprintf(line, sizeof line, "PU%d,%d;PD%d,%d,%d,%d;\n", x, y,
                                        x + 120, y, x + 120, y + 80);
            out.write(line, n);
            written += static_cast<std::size_t>(n);
        }
        // The stream is closed when the lambda returns, so the whole file is flushed before any
        // reader gets the path.
        return file;
    }();
    return path;
}

// One-micron squares in a grid, in nanometre units.
const std::string& GdsTextPath() {
    static const std::string path = [] {
        const std::string file = BenchFile("kv-exchange-read-bench-gds.txt");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "HEADER 600\nBGNLIB\nLIBNAME bench\nUNITS 0.001 1e-09\nBGNSTR\nSTRNAME top\n";
        char record[160];
        for (int i = 0; i < 1'000'000; ++i) {
            // The squares fill a grid of 1000 by 1000 with gaps as wide as the squares. Record
            // 1234, for example, starts at x = 234 * 2000 = 468,000 and y = 1 * 2000 = 2,000.
            const int x = (i % 1000) * 2000;
            const int y = (i / 1000) * 2000;
            // The fifth point repeats the first to close the ring. The longest record is about 120
            // characters, within the buffer.
            const int n = std::snprintf(record, sizeof record,
                                        "BOUNDARY\nLAYER 1\nDATATYPE 0\nXY %d: %d\n%d: %d\n%d: "
                                        "%d\n%d: %d\n%d: %d\nENDEL\n",
                                        x, y, x + 1000, y, x + 1000, y + 1000, x, y + 1000, x, y);
            out.write(record, n);
        }
        out << "ENDSTR\nENDLIB\n";
        return file;
    }();
    return path;
}

void InstallOnce() {
    // The initialiser of a static runs once per process, so several benchmarks can call this
    // without installing the services and readers again.
    static const bool installed = [] {
        InstallEngineServices();
        InstallImportReaders();
        return true;
    }();
    benchmark::DoNotOptimize(installed);
    SetMessageLevel(0);
}

void BM_HpglPlot(benchmark::State& state) {
    InstallOnce();
    const std::string& path = HpglPlotPath();
    for (auto _ : state) {
        // The settings are put back to their defaults and the two HPGL values set again in each
        // iteration, so every import starts from the same state.
        CamSettings() = CAM_SETTINGS{};
        CamSettings().Set(settings::kHpglPenScale, 101);
        CamSettings().Set(settings::kHpglImportFlags, std::uint8_t{0x1A});
        // The job ends with the loop body, so the time includes tearing down the imported board as
        // well as reading it.
        const JobScope job;
        if (!ImportFileAsKind(CurrentJob(), ImportKind::kHpgl, ImportRequest{.path = path},
                              false)) {
            state.SkipWithError("the HPGL import failed");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
    }
    // The rate is input bytes per second, based on the size of the file on disk.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_HpglPlot)->Unit(benchmark::kMillisecond);

void BM_GdsTextBoundaries(benchmark::State& state) {
    InstallOnce();
    const std::string& path = GdsTextPath();
    for (auto _ : state) {
        const JobScope job;
        if (!ImportGdsTextFile(path, 1, {})) {
            state.SkipWithError("the GDS-TXT import failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_GdsTextBoundaries)->Unit(benchmark::kMillisecond);

const std::string& LimeTopPath() {
    static const std::string path =
        SampleBoardPath("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL");
    return path;
}

// The top copper written once by the DPF writer; empty when it failed.
const std::string& LimeTopDpfPath() {
    // The result is kept even when it is empty, so a failed conversion is not tried again. The
    // readers must already be installed when this is first called.
    static const std::string path = [] {
        const JobScope job;
        if (!ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = LimeTopPath()}, false)) {
            return std::string();
        }
        const std::string file = BenchFile("kv-exchange-read-bench.dpf");
        EXPORT_RUN run;
        // The file name is fixed and an earlier run may have left its file there, so overwriting
        // is confirmed in advance.
        run.SetOverwriteConfirmed(true);
        std::vector<std::string> written;
        return ExportDPF(run, {.layers = {1}, .folder = {}, .path = file}, written) ? file
                                                                                    : std::string();
    }();
    return path;
}

// Shared by the Gerber and DPF benchmarks so that the two differ only in the kind and the file.
// Each rate is relative to its own file's size, so the iteration times are what to compare.
void ReadEachIteration(benchmark::State& state, ImportKind kind, const std::string& path) {
    for (auto _ : state) {
        const JobScope job;
        if (!ImportFileAsKind(CurrentJob(), kind, ImportRequest{.path = path}, false)) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_LimeTopAsGerber(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    InstallOnce();
    ReadEachIteration(state, ImportKind::kGerber, LimeTopPath());
}
BENCHMARK(BM_LimeTopAsGerber)->Unit(benchmark::kMillisecond);

void BM_LimeTopAsDpf(benchmark::State& state) {
    // This check has to come first, because making the DPF file reads the sample board.
    if (SkipWithoutSamples(state)) {
        return;
    }
    InstallOnce();
    // Asking for the path here also writes the file on first use, before timing starts.
    if (LimeTopDpfPath().empty()) {
        state.SkipWithError("the DPF file could not be written");
        return;
    }
    ReadEachIteration(state, ImportKind::kDpf, LimeTopDpfPath());
}
BENCHMARK(BM_LimeTopAsDpf)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
