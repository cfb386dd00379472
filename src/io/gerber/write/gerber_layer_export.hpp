#pragma once

#include "io/gerber/write/gerber_writer.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

class Job;

// Each layer of the job that holds data as its own GERBER Extended file in the folder,
// through the output protocol, in DatabaseGerberFormat with quadrant arcs. The
// file name is the layer name's safe file-name part (the layer number added
// when two layers share one). The paths written are appended in layer order;
// false when a file failed (its error reported, no partial file left). With
// x2 the files are GERBER Extended V2, followed by a Gerber job file named
// after the job.
bool ExportGerberLayers(Job& job, const std::string& folder, bool x2,
                        std::vector<std::string>& written);

// The layers as files of the Gerber dialect (Basic GERBER, GERBER Extended,
// its V2 or MDA Autoplot) in the database's own number format: all into the
// named file, or with an empty name each into the current folder under its
// layer name's safe file-name part (the layer number added when two layers
// share one). V2 file names end in ".gbr", and V2 files of a layer each are
// followed by a Gerber job file named after the job in the current folder.
// Stops at the first file that fails (its error reported, no partial file
// left). Cutter code is refused (false).
bool ExportGerberLayerList(Job& job, const std::vector<int>& layers, const std::string& fileName,
                           GerberDialect dialect);

// The most decimals a Gerber reader takes, ours included.
inline constexpr std::uint8_t kMostGerberDecimals = 6;
// The export record for the database's own number format, its decimals
// capped at kMostGerberDecimals: every written file reads back. Only a
// 0.1 microinch database then loses digits, its coordinates rounded to whole
// microinches; 1 nm is a whole 10^-6 mm. Step-and-repeat blocks are kept as
// %SR blocks. With x2 the output flags of GERBER Extended V2.
GERBER_FORMAT DatabaseGerberFormat(bool x2 = false);

} // namespace kv
