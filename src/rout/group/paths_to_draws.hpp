#pragma once

#include "board/store/board_database.hpp"

#include <cstdint>

namespace kv {

struct ROUTING_PATH;

// Each edge of the path, of its tool-centre polygon when compensated, added
// at the position as a straight or arc draw of the D-code (an open path has
// no closing edge); the number of draws added.
int RoutingPathToDraws(const ROUTING_PATH& path, std::uint32_t dcode, bool compensated,
                       const POSITION& position);

struct PATHS_TO_TRACES {
    int paths = 0;
    // Negative when the command failed and nothing changed.
    int traces = 0;
};

// Every selected routing path replaced by draws of its tool's D-code, on the
// tool-centre polygon when displaced; the draws stay selected. Runs inside
// the caller's edit step, which a failure leaves to be taken back.
PATHS_TO_TRACES UngroupSelectedPaths(bool displaced);

// Whether a selected routing path carries tool compensation.
bool AnySelectedPathCompensated();

} // namespace kv
