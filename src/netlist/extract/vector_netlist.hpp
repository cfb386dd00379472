#pragma once

#include <functional>
#include <string>

namespace kv {

class Job;

// What the vector extraction hands its engine beside the "zorb7net" files.
struct VECTOR_NETLIST_BLOCK {
    // The net file to write; the engine may name another.
    std::string fileName;
    std::string options;
    int messageLevel = 0;
};

// The engine behind the hand-off: reads the run's files from the folder,
// writes the net file the block names (and a short-circuit file beside it)
// and leaves its result in the "ini" file there.
using VectorNetlistEngine =
    std::function<void(VECTOR_NETLIST_BLOCK& block, const std::string& folder)>;
// Ours until a test puts another in its place.
VectorNetlistEngine& VectorNetlistEngineSlot();

// Our engine: the hand-off board's copper united per board layer, the board
// layers joined through the plated and via hits that pierce them, the nets
// written as IPC-D-356 under the block's name with the extension "ipc", the
// short circuits beside it. The options are the contour extraction's keys;
// the export is always asked, and BaseFilename, when given, names the files.
void ExtractNetsFromHandOff(VECTOR_NETLIST_BLOCK& block, const std::string& folder);

// The vector netlist extraction over the shown layers with data: the
// hand-off files in a private folder that goes with the run, the engine
// called, its result read; unless load is set, the net file imported onto
// the job, "NETLIST completed" shown, the statement recorded and the short
// circuits loaded. False when any step failed.
bool ExtractVectorNetlist(Job& job, bool load, const std::string& options);

} // namespace kv
