// Saving and loading the job that holds the whole LimeSDR-QPCIe Gerber set
// (about 20 MB of Gerber text), read once through the import.
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/job_file_importers.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_table_install.hpp"
#include "platform/recording/recording_platform.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>

namespace kv {

namespace {

// Imports a folder of Gerber layers into the current job, saves it to a temporary file, then times
// writing the job again and reading that file back. Both benchmarks get the path from SavedJob,
// whose first call does the import and the save. They share the current job, and loading puts a
// JobScope around each read.
const std::string kGerberFolder = SampleBoardPath("altium-composite-drill/Gerber");

// The Gerber layers of the set: the extensions that begin with G.
bool IsGerberLayer(const std::filesystem::path& path) {
    // The extension keeps its dot, so index 1 is its first letter: ".GTL" passes, ".gbr" does not.
    const std::string extension = path.extension().string();
    return extension.size() > 1 && extension[1] == 'G';
}

// The imported set saved once; the path of the job file.
const std::string& SavedJob() {
    // The static's initializer runs once, on the first call; the recording platform is static too,
    // so it outlives the lambda.
    static const std::string path = [] {
        static kv::platform::RecordingPlatform recording;
        InstallEngineServices();
        InstallImportReaders();
        InstallJobFileImporters();
        InstallJobTableRecords();
        SetMessageLevel(0);
        for (const auto& entry : std::filesystem::directory_iterator(kGerberFolder)) {
            if (IsGerberLayer(entry.path())) {
                // Each file gets the layer above the highest used one; directory order is
                // unspecified, so layer numbers can differ between machines.
                SetCurrentLayer(HighestUsedLayer() + 1);
                OpenAnyFile(CurrentJob(), ImportRequest{.path = entry.path().string()});
            }
        }
        const std::string saved =
            (std::filesystem::temp_directory_path() / "kv-job-file-bench.bin").string();
        SaveJobFileAll(CurrentJob(), saved);
        return saved;
    }();
    return path;
}

void BM_SaveJob(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::string& loaded = SavedJob();
    // A second file name keeps the file that BM_LoadJob reads from being overwritten.
    const std::string path = loaded + ".again";
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveJobFileAll(CurrentJob(), path));
    }
    // The size must be read before the file is removed, as file_size throws on a missing file.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveJob)->Unit(benchmark::kMillisecond);

void BM_LoadJob(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::string& path = SavedJob();
    for (auto _ : state) {
        state.PauseTiming();
        auto emptied = std::make_unique<JobScope>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(LoadJobFile(CurrentJob(), path, false));
        state.PauseTiming();
        // Reset explicitly while the clock is stopped; left to the end of the body, the scope's
        // destruction would be timed.
        emptied.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadJob)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
