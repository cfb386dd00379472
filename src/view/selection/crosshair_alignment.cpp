/*
 * Moves the crosshair onto the element picked at its position, using the cursor options of the
 * settings record.
 */
#include "view/selection/crosshair_alignment.hpp"

#include "board/job.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_job_state.hpp"

namespace kv::view {

bool PickingCrosshairAligner::AutoSnap() {
    return AutoSnapToElement(CamSettings());
}

std::int32_t PickingCrosshairAligner::SnapTolerance() {
    // Without the qualifier the name would find this member, which takes no argument, and not the
    // free function.
    return kv::SnapTolerance(CamSettings());
}

bool PickingCrosshairAligner::PickElementAt(VIEW_STATE& view, std::int32_t tolerance) {
    Job& job = CurrentJob();
    // The pick gets no position as an argument; it is left in the shared search first.
    ThePickState().search.clickPoint = view.crosshair;
    // A negative tolerance means no distance limit.
    const std::uint32_t limit =
        tolerance < 0 ? kNoPickDistance : static_cast<std::uint32_t>(tolerance);
    ELEMENT_REC& picked = PickedElement(job);
    const bool traceEnds = AlignAtEndpoints(CamSettings());
    if (!view::PickElementAt(job, picked, kPickBothBanks, traceEnds, false, limit)) {
        return false;
    }
    // Uses the same end point option as the pick, so both agree on which point of a trace counts.
    const lPOINT p = PickedPoint(picked, traceEnds);
    return ShowPointInView(view, p.x, p.y, true);
}

} // namespace kv::view
