#pragma once

#include <string>

namespace kv {

struct CEX_APP_PARAMS;

// The nets in the element words as an IPC-D-356 file: a through-hole test
// record (317, access 00) per hole of the drill layer, a surface one (327)
// per pad of the outer copper layers, access 01 for the upper side and the
// highest copper board layer for the lower; pads without the end-point flag
// are mid points. Nets are "N<number>" with numberedNames, else "NET<number>";
// elements without a net are left out. Coordinates in tenths of a mil, or
// microns in a metric database. False when the file could not be written.
bool WriteContourNetFile(const std::string& path, const CEX_APP_PARAMS& cex, bool numberedNames,
                         int drillLayer);

} // namespace kv
