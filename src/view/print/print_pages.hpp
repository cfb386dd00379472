#pragma once

#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kv::view {

struct PRINT_OPTIONS;

// The distinct board layers of the shown layers that hold data, ascending
// (board layer 0 never): one page each when every board layer is printed.
std::vector<std::uint8_t> BoardLayerPages();

// The board layer of a page counted from 1; 0 for a page outside the list,
// which prints nothing.
int PageBoardLayer(const std::vector<std::uint8_t>& pages, int page);

// What a page shows, in database units. Content 0 shows the visible window,
// cut to the frame when only what is inside it is wanted; other contents show
// the frame when only inside it, else the data's extents, grown to the frame
// when the frame is printed too. Nothing when the cut leaves no area
// ("Frame is outside screen").
std::optional<lRECT> PrintBox(const PRINT_OPTIONS& options, const lRECT& visibleWindow,
                              const lRECT& frame, const lRECT& dataExtents);

inline constexpr const char* kFrameOutsideScreen = "Frame is outside screen";

} // namespace kv::view
