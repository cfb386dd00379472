/*
 * Steps the job's picked element to another of its points and brings the view there. One function
 * gives the menu item its state and text from the element's kind; the other changes the picked
 * record in place and stores the reached point in the pick state, where the next step starts.
 */
#include "view/selection/picked_point_steps.hpp"

#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/element_steps.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_job_state.hpp"

namespace kv::view {

MENU_ITEM_STATE InspectedPointCommandState(const ELEMENT_REC& picked, bool arcCentre) {
    const bool outline = picked.kind == kRegionKind || picked.kind == kRoutingPath;
    if (outline) {
        return {true, arcCentre ? "B&ack Vertex\tShift+E" : "N&ext Vertex\tE"};
    }
    if (arcCentre) {
        return {picked.kind == kArc, {}};
    }
    return {picked.kind != kNoKind, {}};
}

bool GoToLastInspectedPoint(Job& job, VIEW_STATE& view, VIEW_PICK_STATE& pick, bool arcCentre) {
    ELEMENT_REC& picked = PickedElement(job);
    if (picked.kind == kNoKind) {
        ReportError(kErrInspectFirst);
        return false;
    }
    // The layer test below is given no job, so the job is made current first.
    CurrentJobScope scope(job);
    if (!IsLayerShown(picked.layer)) {
        ReportError(kErrElementNotVisible);
        return false;
    }
    if (!StepElementEnd(picked, pick.pickPoint, arcCentre)) {
        ReportError(kErrOnlyArcsAndPolygons);
        return false;
    }
    // Read after the step, which has changed the record.
    const lPOINT point = CurrentPoint(picked);
    pick.pickPoint = point;
    return ShowPointInView(view, point.x, point.y, true);
}

} // namespace kv::view
