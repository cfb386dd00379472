#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace kv {

struct NC_TOOL_TABLE;
class DCODE_TABLE;

// No limit on the number of paths Group To Paths makes.
inline constexpr std::uint32_t kNoPathLimit = 0xFFFFFFFF;

// A rout tool for each draw width, widths and tools both ascending: the free
// tools whose type is unset or Rout. Nothing when there are fewer such tools
// than widths, since two widths on one tool would be cut with one diameter.
std::optional<std::map<std::int32_t, std::uint32_t>>
AssignRoutTools(const NC_TOOL_TABLE& tools, const DCODE_TABLE& dcodes,
                const std::set<std::int32_t>& widths);

// The selected draws (chained end to end, broken first where they cross) and
// filled polygons (one closed path per boundary) of every shown layer made
// routing paths in one command, at most maxPaths of them; the sources go. The number of paths
// added, 0 for none, -1 when the user declined the step-and-repeat warning or the command failed.
int GroupToPaths(std::uint32_t maxPaths, bool strict);

// Routing ▸ Group To Paths (its macro statement recorded first) and Strict
// Group To Paths (none) over the whole selection; as GroupToPaths.
int GroupToPathsCommand(bool strict);

} // namespace kv
