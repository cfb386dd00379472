#pragma once

#include "io/export/export_file.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kv {

// Writes a temporary file of the given name once per iteration through the
// output file protocol, write(channel, path) filling it; the bytes processed
// are those written.
template <typename Write>
void WriteExportFileEachIteration(benchmark::State& state, const std::string& name, Write&& write) {
    const std::string target = (std::filesystem::temp_directory_path() / name).string();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        EXPORT_FILE file;
        file.OpenExportFile(run, target, kCodingAscii);
        write(file.Channel(), target);
        file.FinishExportFile();
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(target));
    }
    std::filesystem::remove(target);
    state.SetBytesProcessed(bytes);
}

} // namespace kv
