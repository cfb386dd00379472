/*
 * Sets the view's frame either from one dragged box or from two clicks. Between the clicks
 * state.step is 1 and a corner drag is active on the shared frame; the second click ends the drag
 * and puts the step back to 0.
 */
#include "view/input/frame_tool.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/view_frame.hpp"

#include <cmath>
#include <cstdint>

namespace kv::view {

namespace {

// A frame of two equal corners grows to this many pixels.
constexpr double kSmallestFramePixels = 20.0;

std::int32_t PixelsAsUnits(double pixels, double scale) {
    // The scale is pixels per unit: 20 pixels at a scale of 0.1 are 200 units. A scale of zero or
    // less gives 0 instead of dividing.
    return scale > 0.0 ? RoundClamped(pixels / scale) : 0;
}

} // namespace

void NewFrameFromBox(VIEW_STATE& view, TOOL_STATE& state, const lRECT& box) {
    state.step = 0;
    // The macro statement is recorded only when the frame took the box.
    if (SetFrameRect(view, TheFrame(), box)) {
        FileService().RecordMacroStatementCode(kMacroFrame, {});
    }
}

void NewFrameClick(VIEW_STATE& view, TOOL_STATE& state) {
    VIEW_FRAME& frame = TheFrame();
    const lPOINT at = view.crosshair;
    if (state.step == 0) {
        SetFrameRect(view, frame, {at.x, at.y, at.x, at.y});
        frame.anchor = at;
        BeginFrameCornerDrag(view, TheCrosshairCursor(), frame, FrameCornerMode::Span);
        state.step = 1;
        return;
    }
    EndFrameCornerDrag(view, TheCrosshairCursor(), frame);
    const lRECT& r = frame.rect;
    // Only a frame with neither width nor height grows; a flat one stays as drawn.
    if (r.minx == r.maxx && r.miny == r.maxy) {
        const std::int32_t dx = PixelsAsUnits(kSmallestFramePixels, view.scale.x);
        const std::int32_t dy = PixelsAsUnits(kSmallestFramePixels, view.scale.y);
        // The sums are made in 64 bits and then clamped, so growth near the range limit cannot
        // overflow.
        SetFrameRect(view, frame,
                     {r.minx, r.miny, ClampToViewRange(static_cast<std::int64_t>(r.maxx) + dx),
                      ClampToViewRange(static_cast<std::int64_t>(r.maxy) + dy)});
    }
    state.step = 0;
}

} // namespace kv::view
