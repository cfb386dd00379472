#pragma once

#include <string>

namespace kv {

class Job;

// The stable text of the job, for boarddump and its tests: every
// layer holding data or not at its defaults (number, name, type, polarity,
// board-layer number, extent, and per polarity level the element counts by
// kind and, for flashes, draws and arcs, by D-code; the elements carrying a
// net and those carrying each property name), then every D-code (number,
// shape letter, X, Y, rotation, use counts), then the net names. Fixed order;
// nothing that depends on time or addresses.
std::string DumpJob(Job& job);
// One "element" line per element, sorted (tests/board/board_dump.hpp).
std::string DumpElements();

} // namespace kv
