#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::view {

class RASTER_CONTEXT;

// Flag bit of a planes request: one more plane of the selected elements.
inline constexpr std::uint32_t kPlaneOfSelection = 0x02;

// One-bit planes of board layers about a centre, in database units.
// resolution is pixels per 100 x U x U database units (U the resolution
// factor).
struct BOARD_LAYER_PLANES {
    lPOINT centre;
    double resolution = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string boardLayers;
    std::uint32_t flags = 0;
};

// The numbers of a board-layer list such as "1, 3, 4": fields split at
// commas (runs of them and a trailing one skipped), each read as a leading
// decimal integer; nothing when a field does not give 1..255.
std::optional<std::vector<int>> ParseBoardLayerList(std::string_view text);

// Bytes of one plane row: whole 16-bit words for width pixels.
std::uint32_t PlaneRowBytes(std::int32_t width);

// The request's window, the odd unit on the side of the maximum corner;
// nothing when the size is out of range or a corner lies beyond the
// coordinate limit.
std::optional<lRECT> BoardLayerPlanesWindow(const BOARD_LAYER_PLANES& request);

// Renders the listed board layers, one plane each in list order, then the
// selection's plane when asked, into the block with no gap: rows top first,
// PlaneRowBytes bytes each. A board layer with nothing to render gives a zero
// plane. Returns the bytes per row, or 0 with nothing written when the
// request is unusable, a field is not 1..255, the planes would not fit the
// block, or a render fails (planes written before a failed render stay).
// Every layer's flags, board layer and type are restored on every path.
std::uint32_t RenderBoardLayerPlanes(const BOARD_LAYER_PLANES& request,
                                     std::span<std::uint8_t> block);

// Into the caller's context: board layer 0 or more renders that board
// layer's layers (0: those of no board layer), its layers' attributes
// restored after; a negative one renders the banks of bankMode (1
// unselected, 2 selected, 3 the view). False when the context is not ready or
// the render fails; nothing to render is no failure.
bool RenderBoardLayerOrBanks(RASTER_CONTEXT& context, int boardLayer, std::uint32_t bankMode);

} // namespace kv::view
