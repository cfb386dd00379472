#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_record.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/render_target.hpp"

#include <cstdint>
#include <vector>

namespace kv::view {

// Navy boxes with white digits: a label is grown by this many pixels.
inline constexpr std::uint32_t kPrecedenceBoxColour = 0x800000;
inline constexpr std::uint32_t kPrecedenceTextColour = 0xFFFFFF;
inline constexpr std::int32_t kPrecedenceBoxMargin = 5;

// Each routing path's precedence at its start, opaque: the visible layers
// from the highest down, both banks, or with selectedOnly the selected
// bank's dark sub-layers only.
void DrawPrecedenceLabels(const NAVIGATOR_STATE& state, RENDER_TARGET& target,
                          const VIEW_STATE& view);

// One direction arrow's geometry along a path, in database units.
struct ARROW_SPACING {
    double arrow = 0;
    double spacing = 0;
};
// No arrows (arrow 0) when the arrow would be under 4 pixels.
ARROW_SPACING RoutingArrowSpacing(const ROUTING_PATH& path, const VIEW_STATE& view,
                                  lPOINT markerSize);
// An arrowhead's tip on the path and the unit direction of travel there.
struct ARROWHEAD {
    DPOINT tip;
    DPOINT direction;
};
// The tips at every whole number of spacings from the path's start that lies
// before its end; arcs are taken by their chords.
std::vector<ARROWHEAD> ArrowheadsAlong(const lPOLY& poly, double spacing);

// For each path drawn by the last render: a marker at its plunge point and
// arrowheads along its compensated path at every whole spacing before its
// end; XORed in silver.
void DrawRoutingDirections(const std::vector<ROUTING_PATH>& paths, RENDER_TARGET& target,
                           const VIEW_STATE& view, lPOINT markerSize);

} // namespace kv::view
