/*
 * Times two edits on lists of draws: splitting them where they cross, and trimming their ends
 * within a distance. The two sample runs share one silkscreen import that stays loaded for the
 * process, while the generated run fills a job of its own. The draws are gathered before the loop,
 * and each pass refills a working list and makes an empty result with the clock stopped, so that
 * it starts from the same input. Both are destroyed at the end of the pass with the clock running,
 * so freeing them is measured too.
 */
#include "bench_samples.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_collections.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "convert/draw_splitting.hpp"
#include "convert/trace_trimming.hpp"
#include "foundation/numbers/database_units.hpp"
#include "lcg.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kv {

namespace {

// With a resolution factor of 1 this gives 1000 units per mm for a metric database and 10000 /
// 25.4, about 393.7, for an inch one. A distance of 0.1 mm then rounds to 100 or 39 units.
double UnitsPerMm() {
    return MetricDatabase() ? ResolutionFactor() * 1000.0 : ResolutionFactor() * 10000.0 / 25.4;
}

void FillList(const std::vector<DBP>& draws, CListE<DBP>& list) {
    list.RemoveAll();
    for (const DBP& draw : draws) {
        list.AddTail(draw);
    }
}

// The bottom silkscreen of the LimeSDR board (about 44,500 draws), read once.
class SampleSilkscreen {
public:
    // The first call does the import, and a failure there ends the process, so callers check that
    // the samples exist before they come here.
    static SampleSilkscreen& Get() {
        static SampleSilkscreen layer;
        return layer;
    }
    const std::vector<DBP>& Draws() const { return draws_; }

private:
    SampleSilkscreen() {
        InstallEngineServices();
        const int layer = ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBO");
        if (layer == 0) {
            std::fprintf(stderr, "the sample silkscreen layer did not import\n");
            // A constructor has no benchmark state to report a skip through, so the run stops
            // here.
            std::abort();
        }
        CollectDrawsOfLayerEntry(
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)], draws_);
    }

    // Declared before the draws so that the job exists before the import and outlives the list,
    // whose entries point to regions and records in that job.
    JobScope scope_;
    std::vector<DBP> draws_;
};

// "Break traces in selection that intersect each other" over the layer.
void BreakTracesOfSample(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const SampleSilkscreen& layer = SampleSilkscreen::Get();
    for (auto _ : state) {
        state.PauseTiming();
        CListE<DBP> list;
        FillList(layer.Draws(), list);
        EdgeList result;
        state.ResumeTiming();
        SplitAtIntersections(result, list);
        benchmark::DoNotOptimize(result.Count());
    }
    state.counters["draws"] = static_cast<double>(layer.Draws().size());
}
BENCHMARK(BreakTracesOfSample)->Unit(benchmark::kMillisecond);

// Connect and clip with D = 0.1 mm (clips of at most 0.1 mm and 10 percent).
void ConnectAndClipOfSample(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const SampleSilkscreen& layer = SampleSilkscreen::Get();
    const auto d = static_cast<std::uint32_t>(std::lround(0.1 * UnitsPerMm()));
    for (auto _ : state) {
        state.PauseTiming();
        CListE<DBP> list;
        FillList(layer.Draws(), list);
        EdgeList result;
        state.ResumeTiming();
        TrimTraceEnds(list, d, d, 0.1, result);
        benchmark::DoNotOptimize(result.Count());
    }
    state.counters["draws"] = static_cast<double>(layer.Draws().size());
}
BENCHMARK(ConnectAndClipOfSample)->Unit(benchmark::kMillisecond);

// n short traces scattered over a square whose side grows with sqrt(n), so
// that the density, and with it the work per trace, stays the same: the time
// per trace shows how the run grows.
void TrimGeneratedTraces(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto scope = std::make_unique<JobScope>();
    BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 20, 0));
    const std::uint32_t d10 = BoardDCodes().GetDCodeIndex(10);
    // The square of this is 250,000 times n, which keeps the area per trace constant: 100,000
    // traces give 158,113 and 1,000,000 give 500,000.
    const auto half = static_cast<std::int32_t>(std::sqrt(static_cast<double>(n)) * 500);
    Lcg random;
    std::vector<DBP> draws;
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, d10);
    for (std::int32_t i = 0; i < n; ++i) {
        const lPOINT a = random.Point(half);
        // The second end is a small random step from the first, which keeps the trace short
        // however large the square is.
        const lPOINT b = a + random.Point(200);
        // The current element is the new trace only when the adding succeeded, so it is read at
        // once and a refused trace is left out.
        if (AddStraightElement({a, b})) {
            draws.push_back(Board().currentDbp);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        CListE<DBP> list;
        FillList(draws, list);
        EdgeList result;
        state.ResumeTiming();
        TrimTraceEnds(list, 50, 50, 0.2, result);
        benchmark::DoNotOptimize(result.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(TrimGeneratedTraces)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
