/*
 * Gathers the bounding boxes of a layer's polygons for tests to count or compare, walking
 * sublayers, regions and records in both banks.
 */
#pragma once

#include "board/store/board_database.hpp"
#include "geometry/primitives/rect.hpp"

#include <algorithm>
#include <vector>

namespace kv {

// The boxes of the layer's polygons, both banks, from left to right.
inline std::vector<lRECT> PolygonBoxes(int layer) {
    std::vector<lRECT> boxes;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                // Regions of another kind start at null, so the cast below meets only region
                // records.
                for (const ELEMENT_RECORD* r = region->kind == kRegionKind ? region->records
                                                                           : nullptr;
                     r != nullptr; r = r->next) {
                    // Takes one box per record, that of the group's first polygon, so the group
                    // must not be empty.
                    boxes.push_back(static_cast<const REGION_RECORD*>(r)->group.polys->box);
                }
            }
        }
    }
    // Boxes with the same left edge come in no fixed order.
    std::sort(boxes.begin(), boxes.end(),
              [](const lRECT& a, const lRECT& b) { return a.minx < b.minx; });
    return boxes;
}

} // namespace kv
