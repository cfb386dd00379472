/*
 * Gathers the flash points of one layer so that tests can count them, walking the board's linked
 * lists from sublayer to region to record.
 */
#pragma once

#include "board/store/board_database.hpp"
#include "geometry/primitives/point.hpp"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace kv {

// The centres of a layer's unselected flashes, by y, then x.
inline std::vector<lPOINT> LayerFlashes(int layer) {
    std::vector<lPOINT> found;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            // A region of another kind starts this loop at null, so the cast below meets flash
            // records only.
            for (const ELEMENT_RECORD* r = region->kind == kFlash ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                found.push_back(static_cast<const FLASH_RECORD*>(r)->point);
            }
        }
    }
    // Sorting makes the result independent of the order in the lists.
    std::sort(found.begin(), found.end(),
              [](lPOINT a, lPOINT b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return found;
}

} // namespace kv
