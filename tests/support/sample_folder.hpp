#pragma once

// The shared sample files (see the README's "Tests and samples"): tests and
// benchmarks read them in place, never copied into the project, and skip
// when the folder is absent. KV_SAMPLES_DIR in the environment overrides the
// folder the build was configured with (the compile definition of the same
// name).
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kv {

inline std::string SamplesFolder() {
    const char* chosen = std::getenv("KV_SAMPLES_DIR");
    return chosen != nullptr && *chosen != '\0' ? std::string(chosen) : std::string(KV_SAMPLES_DIR);
}

// A path below the samples folder's boards/ ("" for the folder itself).
inline std::string SampleBoardPath(const std::string& relative) {
    std::string path = SamplesFolder();
    path.append("/boards");
    if (!relative.empty()) {
        path.append("/");
        path.append(relative);
    }
    return path;
}

// A path below the samples folder's formats/, as SampleBoardPath.
inline std::string SampleFormatPath(const std::string& relative) {
    std::string path = SamplesFolder();
    path.append("/formats");
    if (!relative.empty()) {
        path.append("/");
        path.append(relative);
    }
    return path;
}

inline bool HaveSamples() {
    return std::filesystem::is_directory(SampleBoardPath(""));
}

// The one line a test or benchmark skips with. Appended in steps: g++ 12 at
// -O3 misreads the chained operator+ of a literal as an out-of-bounds copy.
inline std::string MissingSamplesText() {
    std::string text = "samples folder ";
    text.append(SamplesFolder());
    text.append(" not found: set KV_SAMPLES_DIR to the folder that holds boards/");
    return text;
}

} // namespace kv
