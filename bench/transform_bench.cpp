// Transforms a million points through the current point transform under a
// quarter turn, an eighth turn and a 30-degree turn.
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rotation.hpp"
#include "lcg.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kPointCount = 1000000;

std::vector<lPOINT> MakePoints() {
    std::vector<lPOINT> points;
    points.reserve(kPointCount);
    Lcg random;
    for (std::int32_t i = 0; i < kPointCount; ++i) {
        points.push_back(random.Point(1000000000));
    }
    return points;
}

void TransformPoints(benchmark::State& state) {
    const std::vector<lPOINT> source = MakePoints();
    std::vector<lPOINT> points = source;
    // Set up before the global rotation is changed, and in scope for as long as that rotation is
    // in use.
    const ScopedTransformState scope;
    GLOBAL_ROTATION.SetAngleAndApply(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Transform changes the points in place, so without this copy each pass would turn the
        // result of the last one. The clock is stopped meanwhile.
        points = source;
        state.ResumeTiming();
        for (lPOINT& p : points) {
            p.Transform();
        }
        benchmark::DoNotOptimize(points.data());
        // Together with the line above, this makes the compiler carry out the writes to the
        // points, though nothing reads them afterwards.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
    // The inverted rate is seconds per point: a pass of 10 ms gives 1e-8, shown as 10n.
    state.counters["ns_per_point"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kPointCount),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(TransformPoints)->Arg(90)->Arg(45)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
