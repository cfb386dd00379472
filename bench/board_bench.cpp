/*
 * Times filling the element store and looking up D-codes. The two filling benchmarks open a new
 * job scope for each pass with the clock stopped, so the timed part is opening REGIONs and adding
 * elements to them. The lookup benchmark fills its table once and then times single searches.
 */
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"

#include <benchmark/benchmark.h>

namespace kv {

namespace {

void AddMillionFlashes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scope = std::make_unique<JobScope>();
        state.ResumeTiming();
        OpenRegion({kUnselectedBank, 1, 0}, kFlash, 0);
        for (std::int32_t i = 0; i < 1000000; ++i) {
            AddFlashElement({i, i});
        }
        state.PauseTiming();
        // The million elements are released with the clock stopped, and the next pass starts in a
        // new scope.
        scope.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(AddMillionFlashes)->Unit(benchmark::kMillisecond);

// A reader's pattern: runs of elements of one kind and D-code, each run
// opening its REGION.
void AddMillionMixedElements(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scope = std::make_unique<JobScope>();
        std::vector<std::uint32_t> dcodes;
        for (std::int32_t number = 10; number < 110; ++number) {
            dcodes.push_back(BoardDCodes().GetOrAddDCodeIndex(number));
        }
        state.ResumeTiming();
        for (std::int32_t i = 0; i < 1000000; i += 10) {
            // Run 25, for example, covers elements 250 to 259: layer 1 + 25 % 8 = 2, the D-code
            // numbered 35, and kind 25 % 3 = 1.
            const std::int32_t run = i / 10;
            const std::int32_t layer = 1 + run % 8;
            const std::uint32_t dcode = dcodes[static_cast<std::size_t>(run % 100)];
            const auto kind = static_cast<std::uint8_t>(run % 3);
            OpenRegion({kUnselectedBank, layer, 0}, kind, dcode);
            for (std::int32_t j = i; j < i + 10; ++j) {
                if (kind == kFlash) {
                    AddFlashElement({j, j});
                } else if (kind == kStraight) {
                    AddStraightElement({{j, 0}, {j, 100}});
                } else {
                    AddArcElement(lARC::SetCircle({j, j}, 50));
                }
            }
        }
        state.PauseTiming();
        scope.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(AddMillionMixedElements)->Unit(benchmark::kMillisecond);

void FindDCodeInFullTable(benchmark::State& state) {
    JobScope scope;
    // Only multiples of 3 are entered, from 33 up, until the table holds 10,000 D-codes.
    for (std::int32_t number = 11; BoardDCodes().Count() < 10000; ++number) {
        BoardDCodes().GetOrAddDCodeIndex(number * 3);
    }
    std::int32_t number = 33;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BoardDCodes().FindDCode(number));
        // Steps through the same multiples of 3 as the fill and starts again at 33 after 30000.
        number = number >= 30000 ? 33 : number + 3;
    }
}
BENCHMARK(FindDCodeInFullTable);

} // namespace

} // namespace kv
