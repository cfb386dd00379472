#pragma once

#include "sample_folder.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace kv {

// True, the benchmark skipped with the line that names the folder, when the
// shared samples are absent.
inline bool SkipWithoutSamples(benchmark::State& state) {
    if (HaveSamples()) {
        return false;
    }
    static const std::string text = MissingSamplesText();
    state.SkipWithError(text.c_str());
    return true;
}

} // namespace kv
