// The job-extents worker over every Gerber layer of the LimeSDR folder: one
// batch of steps, and a whole pass with the batches it takes.
#include "lime_layers.hpp"
#include "view/input/job_extents.hpp"

#include <benchmark/benchmark.h>
#include <vector>

namespace kv::view {

namespace {

// Drives a worker that advances in batches: a benchmark attaches a listener, restarts the pass,
// then calls RunJobExtentsSteps and asks JobExtentsWantSteps whether work is left. The listener
// just hands the extents to DoNotOptimize, so reporting adds little to the times.
class NullListener : public JobExtentsListener {
public:
    void JobExtentsChanged(const lRECT& extents) override { benchmark::DoNotOptimize(extents); }
};

bool LoadLayers(benchmark::State& state) {
    if (LimeLayers().empty()) {
        state.SkipWithError("the sample layers could not be read");
        return false;
    }
    return true;
}

void BM_JobExtentsBatch(benchmark::State& state) {
    if (!LoadLayers(state)) {
        return;
    }
    NullListener listener;
    AddJobExtentsListener(listener);
    ResetJobExtentsPass();
    for (auto _ : state) {
        RunJobExtentsSteps();
        // A finished pass is restarted with the clock stopped, so the next iteration has work
        // again and the restart is not counted.
        if (!JobExtentsWantSteps()) {
            state.PauseTiming();
            ResetJobExtentsPass();
            state.ResumeTiming();
        }
    }
    // The listener is a local added by reference, so it is removed before it goes out of scope.
    RemoveJobExtentsListener(listener);
}
BENCHMARK(BM_JobExtentsBatch)->Unit(benchmark::kMicrosecond);

void BM_JobExtentsPass(benchmark::State& state) {
    if (!LoadLayers(state)) {
        return;
    }
    NullListener listener;
    AddJobExtentsListener(listener);
    double batches = 0;
    for (auto _ : state) {
        ResetJobExtentsPass();
        while (JobExtentsWantSteps()) {
            RunJobExtentsSteps();
            ++batches;
        }
    }
    // kAvgIterations divides the total by the iterations: 120 batches over 3 passes report 40.
    state.counters["batches"] = benchmark::Counter(batches, benchmark::Counter::kAvgIterations);
    RemoveJobExtentsListener(listener);
}
BENCHMARK(BM_JobExtentsPass)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
