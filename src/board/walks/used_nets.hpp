#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kv {

// The net ids the elements of banks 0 and 1 carry, "?" left out: elements
// of drawing sub-layers of positive layers, blocks entered, routing paths and
// components not counted.
std::set<std::int32_t> UsedNetIds();

// The nets a net list offers: "?", "<Several>", "N/C", then the names of
// the used named nets in the table's order, then the used numbers ascending.
std::vector<std::string> UsedNetTexts();

} // namespace kv
