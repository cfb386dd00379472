#pragma once

#include "board/walks/traversal.hpp"
#include "geometry/primitives/point.hpp"

#include <string>

namespace kv {

class Job;

struct SIMPLE_GERBER_OPTIONS {
    // No status text and no closing message; an existing file is replaced
    // without asking; only the current layer is written.
    bool quiet = false;
    // The format statements and the aperture list first.
    bool withHeader = false;
    // Elements of scratch sub-layers are left out.
    bool paintLevelsOnly = false;
    // Only the elements the installed area filter passes.
    bool insideAreaOnly = false;
    // The cursor location: every coordinate is written relative to it.
    lPOINT origin{0, 0};
};

// The elements of the job's active layers (its current layer when quiet) as
// one terse Gerber file of the database's own number format, through the output
// protocol. counts gets what was written by REGION kind (flashes, straight
// draws, arcs, polygons). False, leaving no partial file, after an error or
// a No to the overwrite question; an empty path is false without a message.
bool WriteSimpleGerberFile(Job& job, const std::string& path, const SIMPLE_GERBER_OPTIONS& options,
                           KindCounts& counts);

} // namespace kv
