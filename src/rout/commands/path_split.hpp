#pragma once

#include <cstdint>

namespace kv {

// The script's SplitSelectedRoutingPathAtLength: the selection must show
// exactly one element, a routing path ("Select one routing path only"
// otherwise); it is cut at the length (database units) along it into two
// new paths on the layer (precedence 0, no flags, its tool) in one undo
// step, the path itself left as it was. False when refused, when the layer is
// outside 1..255 (error 136) or when the length does not cut the path.
bool SplitSelectedRoutingPathAtLength(double length, std::int32_t layer);

} // namespace kv
