#pragma once

#include "geometry/records/poly_group.hpp"

#include <array>
#include <cstdint>

namespace kv {

// The copper groups of one board layer, in the order they were handed on.
struct BOARD_LAYER_GROUP_ENTRY {
    GroupListPtr groups;
    std::int32_t count = 0;
    // The groups are as the polygons file's reader leaves them (normalised
    // and cleaned), so the file marks them and its reader takes them as
    // they are.
    bool asRead = false;

    bool Present() const { return groups != nullptr && count > 0; }
};

// The groups of the conductive board layers, by board-layer number, as an
// extraction saw them; owns them.
using BOARD_LAYER_GROUPS = std::array<BOARD_LAYER_GROUP_ENTRY, 256>;

} // namespace kv
