#include "foundation/reporting/progress.hpp"
#include "platform/platform.hpp"

#include <benchmark/benchmark.h>

namespace kv {

namespace {

bool Ignore(const std::string&) {
    return true;
}

// A progress call inside the two-second interval: one clock read, nothing else.
void BM_ThrottledProgressSubText(benchmark::State& state) {
    PROGRESS_REPORTER reporter(Ignore);
    for (auto _ : state) {
        ProgressSubText("x");
    }
}
BENCHMARK(BM_ThrottledProgressSubText);

void BM_ThrottledShowProgressCount(benchmark::State& state) {
    PROGRESS_REPORTER reporter(Ignore);
    int i = 0;
    for (auto _ : state) {
        ShowProgressCount(++i);
    }
}
BENCHMARK(BM_ThrottledShowProgressCount);

} // namespace

} // namespace kv
