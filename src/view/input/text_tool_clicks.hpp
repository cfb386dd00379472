#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>
#include <string>

namespace kv {
class Job;
struct DIMENSION_REQUEST;
} // namespace kv

namespace kv::view {

// The Add Text tool's click: the default text at the crosshair on the
// insertion layers, with the settings' spacing, mirror and grouping and the
// text D-code; committed selected as one undo step, or nothing on a
// failure.
void AddTextToolClick(Job& job, const VIEW_STATE& view);
// The Location tool's click at the (snapped) point: the target and its
// coordinates, relative to the relative origin when that is in use; one undo
// step.
void LocationToolClick(Job& job, lPOINT at);
// A dimension on the layers as one undo step: the dimensioning tool's third
// click and the edge-to-edge tool's.
bool InsertDimensionStep(const DIMENSION_REQUEST& request, const SET_OF_SMALL_INTS& layers);
// Automation InsertText: the text grouped at the crosshair on the active
// layers (the insertion-layer set is not used), drawn with this D-code,
// which becomes the text D-code; one undo step, selected when asked. Error
// 18 and false for a number outside 4..99999.
bool InsertTextAtCursor(Job& job, const VIEW_STATE& view, const std::string& text,
                        std::int32_t dcode, bool select);

} // namespace kv::view
