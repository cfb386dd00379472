#pragma once

#include <optional>
#include <string>

namespace kv {

// Converts a netlist of another format (by its guess kind) into a file the
// netlist reader reads, reporting at the verbose mode (GetAptVerboseMode); the converted file's
// path, which the caller deletes. A stand-in until the converters land: nothing, with the plain
// error that the conversion is not available yet.
std::optional<std::string> ConvertNetFile(const std::string& path, int guessKind, int verboseMode);

} // namespace kv
