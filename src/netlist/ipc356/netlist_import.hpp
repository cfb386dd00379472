#pragma once

#include <string>

namespace kv {

class Job;

// Reads an IPC-D-356 file into new layers from startLayer up: holes on a
// drill layer (access 0), pads and traces on the copper layers of their
// accesses, vias on layers of their own, every element with its net. The
// file is read once and parsed twice (apertures first). The whole import is
// one undo step; a record error or a No to a warning files nothing and
// leaves the REF start layer as it was. name is what messages call the
// file. False when it failed (reported).
bool ImportNetFile(Job& job, const std::string& path, const std::string& name, int startLayer);

// Registers ImportNetFile as the netlist file importer and AddNetInfoFromFile
// as the net info importer.
void InstallNetlistImporter();

} // namespace kv
