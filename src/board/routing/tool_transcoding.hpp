#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kv {

class DCODE_TABLE;
struct NC_TOOL_TABLE;

// Old tool number to new, visited in ascending order of the old number.
using TOOL_MAP = std::map<std::uint32_t, std::uint32_t>;

// Renumbers tools: each new number takes the old tool's parameters, its N
// shapes (sized by the old diameter) and its routing paths (their
// compensation made again for the new tool); an old number that is no target
// stays defined with no shape. Exchanges and cycles work. The usage counts
// become the routing paths per tool times their step-and-repeat copies, and
// "Transcoded Tools" with one "T%-3d --> T%d" line per pair goes to the
// job's report. Every pair is checked first: a new number outside 1..255 or
// an old tool without a valid diameter refuses the whole map, nothing
// changed, with a text naming the pair (also shown); empty when applied.
std::string TranscodeTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, const TOOL_MAP& map);

} // namespace kv
