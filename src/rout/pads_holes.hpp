#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <string_view>

namespace kv {

// Pads To Holes gives every round (C) D-code met on the layers the NC tool
// shape (N) of its diameter, tied to the tool of that diameter (a free tool
// defined when none has it, so that the drill program keeps the holes);
// partial arcs of such a D-code become open routing paths of that tool.
// Holes To Pads gives every N D-code the round shape of its hole. Target
// D-codes are found or made from 2000, one per source D-code. Clear
// sub-layers, polygons, paths, components and blocks are left alone. One
// undo step; a run that fails part-way leaves the board as it was. The count
// is shown in an information box; the number converted, or -1 when nothing
// was done.
std::int32_t ConvertPadsAndHoles(bool toHoles, const SET_OF_SMALL_INTS& layers);

// The script method: a layer range ("l", "l-m" or "All"); -1 and no macro
// statement when it does not parse.
std::int32_t ConvertPadsToHolesFromScript(std::string_view range);

} // namespace kv
