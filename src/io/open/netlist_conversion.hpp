#pragma once

#include <optional>
#include <string>

namespace kv {

struct ImportRequest;

// Converts a netlist of another format (by its guess kind) into a file the
// netlist reader reads, reporting at the verbose mode (GetAptVerboseMode); the converted file's
// path, which the caller deletes. A stand-in until the converters land: nothing, with the plain
// error that the conversion is not available yet.
std::optional<std::string> ConvertNetFile(const std::string& path, int guessKind, int verboseMode);
// Whether ConvertNetFile converts netlists of the guess kind; none yet.
bool CanConvertNetFile(int guessKind);

// The guesser's verbosity for the message level: Background and Batch 1,
// Interactive 0, Detailed 2.
int GetAptVerboseMode();
// The request's netlist of another format converted and read into its target
// layer; 1 or 0.
int ConvertAndImportNetlist(const ImportRequest& request);

} // namespace kv
