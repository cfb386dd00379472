#pragma once

#include "board/landings/landing_pattern.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// The boxes of a row's pads, each at its pad's centre.
std::vector<lRECT> RowPadBoxes(const LANDING_ROW& row);

// For each gap of neighbouring boxes (sorted by left edge) narrower than
// the spacing: a strip the spacing wide centred in it, reaching 60 units
// beyond both pads.
void FindSpacingStrips(std::int32_t spacing, const std::vector<lRECT>& boxes,
                       std::vector<lRECT>& strips);

// Command 34076: widens the gaps between the pads of the selected footprint
// and of every repeat of it in its layer to the spacing (database units).
// Pads in rows get clear strips across the narrow gaps; round pads of one
// size that lie irregularly or in one horizontal row are replaced by
// smaller round polygons. One undo step; the number of corrections, -1
// after a message (nothing changed).
int EnforceMinPadSpacing(std::int32_t spacing);

} // namespace kv
