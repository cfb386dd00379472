/*
 * Steps the cursor through the view frame's corners, grabs or releases the frame, and turns two
 * typed points into a frame or workspace box. The frame is one shared object fetched from the view
 * on each use. Typed boxes are normalised, given a size where one is lacking and clamped before
 * they are stored, and the old box must be read before it is replaced.
 */
#include "app/frame/frame_corners.hpp"

#include "app/frame/frame_options.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/navigation/view_position.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/frame_overlay.hpp"
#include "view/overlays/view_frame.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

std::int64_t SquaredDistance(lPOINT a, lPOINT b) {
    // Widened before subtracting, because the difference of two 32-bit coordinates may not fit in
    // 32 bits. Squares order the same way as distances, so no root is needed.
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

std::vector<lPOINT> CandidateCorners(const lRECT& frame, bool fourCorners) {
    if (fourCorners) {
        return {{frame.minx, frame.miny},
                {frame.maxx, frame.miny},
                {frame.maxx, frame.maxy},
                {frame.minx, frame.maxy}};
    }
    return {{frame.minx, frame.miny}, {frame.maxx, frame.maxy}};
}

} // namespace

lPOINT NextFrameCorner(const lRECT& frame, lPOINT cursor, bool fourCorners) {
    const std::vector<lPOINT> corners = CandidateCorners(frame, fourCorners);
    std::size_t nearest = corners.size() - 1;
    // Runs from the last corner down and accepts equal distances, so the lowest index wins a tie.
    // The decrement inside the condition lets the unsigned index stop at 0 without wrapping.
    for (std::size_t i = corners.size(); i-- > 0;) {
        if (SquaredDistance(corners[i], cursor) <= SquaredDistance(corners[nearest], cursor)) {
            nearest = i;
        }
    }
    // Only an exact hit moves on. Repeated calls in four-corners mode from the lower-left, index
    // 0, go to 3, 2, 1 and back to 0, which is clockwise.
    if (corners[nearest] == cursor) {
        nearest = nearest == 0 ? corners.size() - 1 : nearest - 1;
    }
    return corners[nearest];
}

void GoToNextFrameCorner(view::VIEW_STATE& view) {
    const lPOINT corner =
        NextFrameCorner(view::TheFrame().rect, view.crosshair, FrameOptions().fourCornersMode);
    view::ShowPointInView(view, corner.x, corner.y, true);
}

int GrabbedFrameCorner() {
    switch (view::TheFrame().mode) {
    case view::FrameCornerMode::Move:
        return -1;
    case view::FrameCornerMode::UpperRight:
        return 1;
    default:
        return 0;
    }
}

void SetFrameGrab(int state) {
    view::VIEW_FRAME& frame = view::TheFrame();
    // Drawing by XOR a second time removes the overlay, so this call takes it off in its old state
    // and the last one draws it in the new state. Changing the grab outside the pair would leave
    // traces on screen.
    view::XorFrameOverlay();
    if (state == 0) {
        view::EndFrameCornerDrag(view::TheView(), view::TheCrosshairCursor(), frame);
    } else {
        // Negative grabs the whole frame and positive the upper-right corner, the same signs
        // GrabbedFrameCorner returns.
        view::BeginFrameCornerDrag(view::TheView(), view::TheCrosshairCursor(), frame,
                                   state < 0 ? view::FrameCornerMode::Move
                                             : view::FrameCornerMode::UpperRight);
    }
    view::XorFrameOverlay();
}

lRECT BoxFromTypedCorners(lPOINT first, lPOINT second, const lRECT& old) {
    lRECT box{first.x, first.y, second.x, second.y};
    box.Normalize();
    // Equal x values mean only a position was typed. With 100 typed twice and an old box from 20
    // to 70, the new one runs from 100 to 150.
    if (box.minx == box.maxx) {
        box.minx = first.x;
        // Summed in 64 bits and capped, since first.x plus the old width can pass the 32-bit
        // maximum.
        box.maxx = static_cast<std::int32_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(first.x) + old.maxx - old.minx, INT32_MAX));
    }
    if (box.miny == box.maxy) {
        box.miny = first.y;
        box.maxy = static_cast<std::int32_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(first.y) + old.maxy - old.miny, INT32_MAX));
    }
    // Comes last so that it also covers an edge derived from the old size.
    view::ClampRectToRange(box);
    return box;
}

void SetFrameOrWorkspace(bool isFrame, lPOINT first, lPOINT second) {
    if (isFrame) {
        view::VIEW_FRAME& frame = view::TheFrame();
        // The present frame supplies any missing size, and the box is worked out before
        // SetFrameRect replaces it.
        view::SetFrameRect(view::TheView(), frame, BoxFromTypedCorners(first, second, frame.rect));
        FileService().RecordMacroStatementCode(kMacroFrame, {});
        return;
    }
    CAM_SETTINGS& settings = CamSettings();
    // The stored workspace plays the part of the old box here and is read before Set overwrites
    // it.
    settings.Set(settings::kWorkspaceBox,
                 BoxFromTypedCorners(first, second, settings.Get(settings::kWorkspaceBox)));
    FileService().RecordMacroStatementCode(kMacroWorkspace, {});
}

} // namespace kv
