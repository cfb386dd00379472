#pragma once

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/primitives/point.hpp"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace kv {

// A square of the given half side in mm about the origin, drawn on layer 1
// with D20 made an 'F' polygon D-code: the outline the fills look for.
inline void DrawFSquare(double halfMm) {
    BoardDCodes().SetDCodeShape(20, MakeShape(kShapePolygon, 1, 0));
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(20));
    const std::int32_t h = RoundToInt(halfMm * UnitsToDatabaseFactor(kUnitsMm));
    const std::vector<lPOINT> corners{{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
    for (std::size_t i = 1; i < corners.size(); ++i) {
        AddStraightElement({corners[i - 1], corners[i]});
    }
}

// The centres of a layer's unselected flashes, by y, then x.
inline std::vector<lPOINT> LayerFlashes(int layer) {
    std::vector<lPOINT> found;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->kind == kFlash ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                found.push_back(static_cast<const FLASH_RECORD*>(r)->point);
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](lPOINT a, lPOINT b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return found;
}

} // namespace kv
