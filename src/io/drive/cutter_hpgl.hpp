#pragma once

#include "io/drive/export_options.hpp"

#include <string>

namespace kv {

class EXPORT_RUN;

// Cutter HPGL from a Gerber file: "IN;" and "SP1;", each draw as pen-up and
// pen-down moves in plotter units of 0.025 mm, each arc as "AA" about its
// centre, flashes by the pad mode (none, a pen-down dot, a "CI" circle of the
// aperture's radius), then "PU;SP0;". The Gerber file is read into a scratch
// job, so the current job and its D-codes stay as they were; the HPGL file is
// written through the output protocol. False after a read or write failure,
// leaving no partial file.
bool OutputCutterHPGLFile(const std::string& gerberPath, const std::string& outPath,
                          CutterPadMode padMode, EXPORT_RUN& run);

} // namespace kv
