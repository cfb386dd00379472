#pragma once

#include "board/walks/traversal.hpp"

#include <string>

namespace kv {

// "%u traces (%u arcs), %u polygons, %u pads", arcs counted among the traces,
// then ", %u paths" only when there are paths. The counts are by REGION kind;
// the word forms never change with the count.
std::string FormatElementCounts(const KindCounts& counts);
// "%u, %u, %u" (traces, polygons, pads), then ", %u" only for paths.
std::string FormatElementCountsShort(const KindCounts& counts);

} // namespace kv
