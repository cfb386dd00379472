#pragma once

#include "board/store/drc_violations.hpp"
#include "board/store/markers.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/render_target.hpp"

#include <array>
#include <cstdint>

namespace kv::view {

// What the painter draws with: the screen marker size (each mark is drawn
// with half of it), the DRC display's "X marker for all" and the colour of
// each violation colour group (0x00BBGGRR).
struct NAVIGATOR_OVERLAY_OPTIONS {
    lPOINT markerSize{38, 38};
    bool xMarkerForAll = false;
    std::array<std::uint32_t, kDrcColourGroupCount> violationColours{};
};

// The marks of the open navigator, after each render: kind 1 the shown
// violations drawn opaque in their colour group's colour; kinds 2 and 6 every point of the list as
// a marker; the markers kinds the markers on visible layers (points as markers, lines, arrows with
// their text as a label); then the precedence labels and the routing directions when shown. Points,
// markers and arrows are XORed in silver, so drawing them twice leaves the picture unchanged.
void DrawNavigatorOverlay(const NAVIGATOR_STATE& state, const MARKER_LIST& markers,
                          const DRC_VIOLATION_ARRAY& violations, RENDER_TARGET& target,
                          const VIEW_STATE& view, const NAVIGATOR_OVERLAY_OPTIONS& options);
// The overlays' painter over TheNavigator(), the current job's markers and
// violations, the mark's marker size and the settings' DRC display.
void InstallNavigatorOverlay();

} // namespace kv::view
