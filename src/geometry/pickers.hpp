#pragma once

#include "geometry/edge_tree.hpp"

#include <cstdint>

// Keeps the containing item of the smallest box area; an equal area keeps
// the earlier one.
class SMALLEST_CONTAINING : public CALLBACK_ROUTINE<pkPOLY_PG> {
public:
    std::int32_t x;
    std::int32_t y;
    pkPOLY_PG* best = nullptr;

    SMALLEST_CONTAINING(std::int32_t px, std::int32_t py) : x(px), y(py) {}
    bool operator()(pkPOLY_PG* item) override;
};

// The first point where the segment meets an edge of the tree, the no-point
// marker when none; without includeEnds a meeting at one of the segment's own
// ends does not count.
lPOINT FirstCrossingWithSegment(const EDGE_TREE& tree, const END_PTS& segment, bool includeEnds);
