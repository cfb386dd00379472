#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class Job;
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

// The Netlist menu's file conversions: a netlist of another format to IPC, or
// an IPC variant to Consultek.
enum class NetlistTarget { kIpc, kConsultek };

// What a conversion to IPC leaves: whether the converted file is to be read
// rather than named, the converted file, and the temporary folders the
// caller removes.
struct NETLIST_CONVERSION {
    bool importResult = false;
    std::string convertedFile;
    std::vector<std::string> temporaryFolders;
};

// The outside converter of those conversions: the source file into the
// target format, reporting at the verbose mode; false when it did not
// convert (it has said why).
using NetlistFileConverter = std::function<bool(NetlistTarget target, const std::string& source,
                                                int verboseMode, NETLIST_CONVERSION& result)>;
// Installs the converter and returns the one it replaces; an empty one leaves
// the conversions unavailable.
NetlistFileConverter SetNetlistFileConverter(NetlistFileConverter converter);
// Whether a converter is installed.
bool NetlistConverterAvailable();
// Converts the source file as a busy operation ("Converting"). A conversion
// to IPC names the converted file ("Created IPC file:\n%s") or reads it into
// the layer; every temporary folder the converter gave is removed however
// the conversion ends.
bool ConvertNetlistFile(Job& job, NetlistTarget target, const std::string& source, int layer);

} // namespace kv
