/*
 * Turns computed edges into new draws, taking layer, sub-layer and D-code from each edge's source
 * region and only the bank from the caller.
 */
#include "convert/result_edges.hpp"

#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"

namespace kv {

void AddResultEdges(const EdgeList& result, std::uint32_t bank) {
    for (const EDGE& item : result.edges) {
        POSITION position = GetRegionPosition(item.element.region);
        position.bank = bank;
        const bool arc = item.edge.IsArc();
        OpenRegion(position, arc ? kArc : kStraight, item.element.region->dcode);
        if (arc) {
            lPOLY_EDGE edge = item.edge;
            // Done on a copy, as the list is const, and before the arc is built from it.
            edge.NormalizeDirection();
            lARC shape;
            shape = edge;
            AddArcElement(shape);
        } else {
            AddStraightElement(item.edge.EndPoints());
        }
    }
}

} // namespace kv
