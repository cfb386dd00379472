#pragma once

#include "geometry/primitives/point.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kv {

class Job;

// The hole positions of the drill layer (both banks): its flashes, but not
// those of tool shapes whose tool is neither plated nor a via.
std::vector<lPOINT> HolePositions(int drillLayer);

// The saved polygons file, written from the copper of the shown conductive
// board layers (inner ones first) when there is none yet: outlined and
// numbered as the extraction does, without stamping an element. False when
// a board layer failed or the file could not be written.
bool EnsureSavedPolygons(Job& job, int drillLayer);

// Command "Find Path Connecting Two Holes" without its window: the stack-up
// and via-layer checks, the two selected holes, the search over the saved
// copper. The text of the path, one line per copper area from the target
// back to the start, or of no connection; none when the command stopped
// (its message told).
std::optional<std::string> FindPathConnectingHoles(Job& job);

} // namespace kv
