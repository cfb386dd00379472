#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <bitset>
#include <vector>

namespace kv {

struct REGION;
struct ROUTING_PATH;

// One routing path as it will be cut: the routing-path REGION and the path
// record in it, with the step-and-repeat levels above it (outermost first,
// each level's block id in its first owner word). Copies copy the levels and
// share the REGION and the record, which the board owns.
struct EXPORT_PATH {
    SR_STACK stepRepeat;
    REGION* region = nullptr;
    ROUTING_PATH* path = nullptr;
};

// An export path with the point where the tool enters it.
struct ROUTING_PATH_AND_POINT : EXPORT_PATH {
    lPOINT start{0, 0};
};

// The routing paths of a set of layers and the tools that occur in them.
struct EXPORT_PATH_LIST {
    std::vector<EXPORT_PATH> paths;
    // Tool numbers 0 to 255.
    std::bitset<256> tools;
};

// The routing paths of the REGIONs the view shows in the paint sublayers of
// both element banks of the layers, each step-and-repeat block entered once;
// the list is emptied first. The last path found comes first.
void BuildExportPathList(EXPORT_PATH_LIST& list, const SET_OF_SMALL_INTS& layers);

// Where the tool enters the path (the start of its lead-in) and where it
// leaves it (the end of its lead-out).
lPOINT ExportPathEntry(const EXPORT_PATH& path);
lPOINT ExportPathExit(const EXPORT_PATH& path);

} // namespace kv
