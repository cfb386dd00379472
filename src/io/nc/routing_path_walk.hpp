#pragma once

#include "board/store/board_storage.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>

namespace kv {

class OUTPUT_FORMAT;

// The rout options byte of the settings, with its stored values.
enum RoutOption : std::uint8_t {
    // Cut the tool-centre polygon and announce G40; clear: the programmed
    // path with G41 or G42.
    kRoutDisplaced = 0x01,
    kRoutArcsToChords = 0x02,
    // A plunge at a corner of a right-compensated clockwise path moves to the
    // middle of the edge.
    kRoutRelocatePlunge = 0x04,
    // Arcs as they are; clear: pieces of at most a quarter turn.
    kRoutFullArcs = 0x08,
    kRoutGCodeEveryBlock = 0x10,
    // With kRoutArcsToChords, only arcs of a radius below the tool's.
    kRoutChordsBelowToolRadius = 0x20,
};

// The cutter compensation codes a walk leaves pending for the plunge line.
enum RoutCompensationCode : int {
    kRoutCodeNone = 40,
    kRoutCodeLeft = 41,
    kRoutCodeRight = 42,
};

using RoutMove = std::function<void(const lPOLY_EDGE& edge, bool last)>;
using RoutPlunge = std::function<void(lPOINT start)>;
using RoutRetract = std::function<void(lPOINT end, bool endFlag)>;

// What a writer shares with the walk: the chord sagitta, and the output
// format whose last G code the walk resets and whose pending compensation
// code it sets before the plunge.
struct ROUT_WALK_CONTEXT {
    DIM_UNITS sagitta{2.0, kUnitsMil};
    OUTPUT_FORMAT* format = nullptr;
};

// One routing path through the callbacks in cutting order: plunge at the
// start of the lead-in, each edge with `last` set on the final one (to
// endFlag), retract at the end of the lead-out with endFlag. Either of
// plunge and retract may be empty. A compensated path whose tool-centre
// polygon could not be made ends the export when that polygon is to be cut.
void WalkRoutingPath(const ROUTING_PATH& path, bool endFlag, const RoutMove& move,
                     const RoutPlunge& plunge, const RoutRetract& retract, std::uint8_t options,
                     const ROUT_WALK_CONTEXT& context = {});

} // namespace kv
