// A version 4 environment of 10,000 D-codes and 255 named layers: composed
// and written through the file writer, and read back into a cleared job.
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/environment_file.hpp"
#include "platform/recording/recording_platform.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <optional>
#include <string>

namespace kv {

namespace {

// The codes run from D10 to D10009, because filling starts at 10.
constexpr int kBenchDCodes = 10000;
constexpr int kBenchLayers = 255;

const std::string& EnvBenchPath() {
    // Both benchmarks use this one path; the reading one writes the file itself first, so it does
    // not depend on the other having run.
    static const std::string path =
        (std::filesystem::temp_directory_path() / "kv-environment-bench.env").string();
    return path;
}

// The job of the benchmark: every fourth D-code a rectangle, the rest rounds.
void FillEnvBenchJob() {
    // Being static, the platform object is made on the first call and outlives every job filled
    // here.
    static kv::platform::RecordingPlatform recording;
    InstallEngineServices();
    SetMessageLevel(0);
    for (int i = 0; i < kBenchDCodes; ++i) {
        const int kind = i % 4 == 0 ? kShapeRect : kShapeRound;
        // D10 becomes a rectangle of 1000 by 500 and D11 a round of 1001 with a zero second size.
        // Every code gets a different first size, so no two shapes are equal.
        BoardDCodes().SetDCodeShape(10 + i, MakeShape(kind, 1000 + i, i % 4 == 0 ? 500 + i : 0));
    }
    for (int layer = 1; layer <= kBenchLayers; ++layer) {
        AssignLayerNameText(WritableLayerDesc(layer), "layer " + std::to_string(layer));
        // The types cycle through 0 to 39: layer 39 gets 39 and layer 40 gets 0 again.
        SetLayerType(layer, static_cast<std::uint8_t>(layer % 40));
    }
}

const SET_OF_SMALL_INTS& EnvBenchLayers() {
    static const SET_OF_SMALL_INTS layers([](int layer) { return layer <= kBenchLayers; }, 0);
    return layers;
}

void BM_WriteEnvironment(benchmark::State& state) {
    const JobScope job;
    FillEnvBenchJob();
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteEnvironmentFile(EnvBenchPath(), 4, EnvBenchLayers(), {}));
    }
}
BENCHMARK(BM_WriteEnvironment)->Unit(benchmark::kMillisecond);

void BM_ReadEnvironment(benchmark::State& state) {
    {
        // The inner block ends this job before the timed reads begin.
        const JobScope job;
        FillEnvBenchJob();
        WriteEnvironmentFile(EnvBenchPath(), 4, EnvBenchLayers(), {});
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The optional lets the job be ended by hand while the clock is stopped. A plain local
        // would be destroyed at the end of the loop body, with the clock running.
        std::optional<JobScope> job;
        job.emplace();
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            ReadEnvironmentFile(EnvBenchPath(), {.loadLayers = true, .displayName = "bench.env"}));
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(EnvBenchPath());
}
BENCHMARK(BM_ReadEnvironment)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
