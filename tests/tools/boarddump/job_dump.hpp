#pragma once

#include <string>

namespace kv {

// The stable text of the job in memory, for boarddump and its tests: every
// layer holding data or not at its defaults (number, name, type, polarity,
// board-layer number, extent, and per polarity level the element counts by
// kind and, for flashes, draws and arcs, by D-code), then every D-code (number,
// shape letter, X, Y, rotation, use counts). Fixed order; nothing that
// depends on time or addresses.
std::string DumpJob();

} // namespace kv
