#include "geometry/polygon/simplify.hpp"

#include "geometry/polygon/edge_list.hpp"

#include <cmath>

namespace kv {

namespace {

// Lengths are compared with the tolerance after rounding half away from zero.
bool RoundsWithin(double length, std::uint32_t t) {
    return std::llround(length) <= std::int64_t{t};
}

} // namespace

bool ArcsToChordsWithin(lPOLY& poly, std::uint32_t t) {
    if ((poly.flags & PF_ARCS) == 0) {
        return false;
    }
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    bool changed = false;
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        if (node->edge.IsArc() && RoundsWithin(node->edge.Height(), t)) {
            node->edge.ArcToChord();
            changed = true;
        }
    }
    if (changed) {
        poly.AssignEdgeList(list, false);
    }
    return changed;
}

} // namespace kv
