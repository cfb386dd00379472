#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

class Job;

// The job layer of each access number of a netlist file.
using NET_LAYER_MAP = std::array<std::uint8_t, 256>;

// Copies the nets of an IPC-D-356 file's test points and conductors onto
// the elements of layers first..last that contain them, with the component
// and pin. The layers' net words are replaced only when some element
// matched; otherwise, without a layer map, error 57 (error 67 for a file
// without net data, quiet 0) and every net word stays. quiet 0 shows the
// summary, 1 also limits the match to flashes and straight draws. False
// when it failed (reported).
bool AddNetInfo(Job& job, const std::string& path, int quiet, const NET_LAYER_MAP* layerMap,
                int first, int last, bool renameNoConnect);

// The command's form: every layer, no map, the import's N/C renaming.
bool AddNetInfoFromFile(Job& job, const std::string& path);

} // namespace kv
