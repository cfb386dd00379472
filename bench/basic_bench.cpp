// The interpreter's statement rate on a tight counting loop.
#include "script/basic/basic_interpreter.hpp"
#include "script/basic/basic_parser.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void BM_BasicCountingLoop(benchmark::State& state) {
    // The argument becomes the upper bound of the script's loop: 100000 gives "For i = 1 To
    // 100000".
    const std::string source = "Sub Main\n Dim i As Long, s As Long\n For i = 1 To " +
                               std::to_string(state.range(0)) + ": s = s + i: Next\nEnd Sub\n";
    // Parsed once outside the loop, so only execution is timed.
    const kv::BasicProgram program = kv::ParseBasic(source);
    const kv::BasicRunServices services;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kv::RunBasicProgram(program, services));
    }
    // An item is one pass of the script's loop, not one statement.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BasicCountingLoop)->Arg(100000);

} // namespace
