#pragma once

#include <string>
#include <vector>

namespace kv {

struct GERBER_FORMAT;

// Each layer that holds data as its own GERBER Extended file in the folder,
// through the output protocol, in the database's own number format (no
// coordinate rounded) with quadrant arcs. The file name is the layer name's
// safe file-name part (the layer number added when two layers share one).
// The paths written are appended in layer order; false when a file failed
// (its error reported, no partial file left). With x2 the files are GERBER
// Extended V2, followed by a Gerber job file named after the job.
bool ExportGerberLayers(const std::string& folder, bool x2, std::vector<std::string>& written);
// The export record for the database's own number format; with x2 the
// output flags of GERBER Extended V2.
GERBER_FORMAT DatabaseGerberFormat(bool x2 = false);

} // namespace kv
