#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// The displacement that lays every pad onto a target within the tolerance (a
// distance equal to it passes), pairing the lowest pad (x, then y) with each
// target in turn; none, with the last rejection in message, when no pairing
// fits or there are no pads.
std::optional<lPOINT> MatchPadSets(std::vector<lPOINT> pads, std::vector<lPOINT> targets,
                                   std::int32_t tolerance, std::string& message);

// The positions of the shown flashes of a plated or via tool on the layer.
std::vector<lPOINT> DrillPadsOfLayer(int layer);
// The positions of every shown flash on the layer.
std::vector<lPOINT> ShownFlashPoints(int layer);
// The positions of the shown flashes on the layer's paint sub-layers.
std::vector<lPOINT> TargetPadsOfLayer(int layer);

// The displacement that lays the moved layer's drill pads onto the reference
// layer's target pads.
std::optional<lPOINT> AlignLayerToLayer(int moved, int reference, std::int32_t tolerance,
                                        std::string& message);

} // namespace kv
