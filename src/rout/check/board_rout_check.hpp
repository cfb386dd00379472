#pragma once

#include <string>

namespace kv {

struct ROUTING_PATH;
struct lPOLY;

// A closed, compensated path whose tool runs outside its contour: clockwise
// with the tool on the left, or counter-clockwise with it on the right.
bool IsOutsideCut(const ROUTING_PATH& path);

// Raises "Difference found at <x y>" when a piece of a outside b has an area
// above the tolerance (square database units).
void CompareRoutOutline(const lPOLY& a, const lPOLY& b, double tolerance);

// Whether the closed routing paths of the layer cut out what they program:
// each compensated, and the edge the tool leaves (the hole of an outside
// cut's swept ring, else the outline of the swept area) equal to the path
// within the tolerance both ways. "OK", or "Failed" for a layer outside
// 1..255 or a tolerance that is negative or no number; the other outcomes
// are raised: "No closed routing paths found", "Uncompensated path found",
// "Invalid outside cut", "Difference found at %s".
std::string BoardRoutIsOK(int layer, double tolerance);

} // namespace kv
