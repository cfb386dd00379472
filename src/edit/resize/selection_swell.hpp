#pragma once

#include "board/dcodes/dcode_ranges.hpp"
#include "edit/swell_amount.hpp"

#include <cstdint>
#include <string>

namespace kv {

class DCODE_TABLE;
struct NC_TOOL_TABLE;

// The swell option bits as the settings keep them.
inline constexpr std::uint8_t kSwellTranscodeAll = 0x01;
inline constexpr std::uint8_t kSwellSharpCorners = 0x02;

struct SWELL_SELECTION_REQUEST {
    SWELL_AMOUNT amount;
    // Where the copies of apertures that unselected elements share go.
    DC_RANGE range;
    std::uint8_t options = 0;
};

// Grows (or, negative, shrinks) the selected elements: apertures only the
// selection uses change in place, shared ones (all of them with
// kSwellTranscodeAll) are copied into the range first and the selection moved
// onto the copies; polygons are offset. A percentage is of each aperture's or
// polygon's size. Every tool and the whole range are checked before anything
// changes; a later failure takes the whole step back. False after an error or
// a refused warning; a zero amount does nothing and is true.
bool SwellSelection(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools,
                    const SWELL_SELECTION_REQUEST& request);

} // namespace kv
