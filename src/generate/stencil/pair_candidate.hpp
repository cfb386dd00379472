#pragma once

#include <string>

namespace kv {

// Exactly two shown selected flashes of one rectangular D-code on one layer,
// the line through their centres along a side of the shape: what the pair
// commands treat.
bool IsHomebasePairCandidate();

// The shape description of the D-code of the one shown selected flash; empty
// for any other selection. (Here, away from Qt, whose keyword macros clash
// with the collection's members.)
std::string ShapeDescriptionOfSelection();

} // namespace kv
