#pragma once

#include "geometry/primitives/point.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The points of a short-circuit file in database units. Data lines start
// with two numbers, x and y; other lines are skipped, except a "Units:"
// line naming the unit of the numbers that follow (inches without one, in
// either database). Points beyond the coordinate range are dropped.
std::vector<lPOINT> ParseShortCircuitsFile(std::string_view text);

// The file's points become the navigator's short-circuit points; false
// (the list emptied, the navigator closed) when it holds none or cannot be
// read. With setExtension the extension becomes "sct", and nothing is read
// while messages are off.
bool LoadShortCircuitsFile(std::string path, bool setExtension);

} // namespace kv
