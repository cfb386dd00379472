/*
 * Handles the clicks of the crosshair tools: showing nets, selecting by the D-code of a picked
 * element and shaving a pad. Shaving spans two clicks, tied together by state.step and the job's
 * PickedElement record: the first click fills the record, the second reads it again to make the
 * cut. Selecting by D-code changes the job's own D-code and limits for a while and relies on
 * PickedDCodeScope to restore them. A pick starts from the click point in ThePickState, so that is
 * set to the crosshair before each pick.
 */
#include "view/navigate/crosshair_tools.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_record_outlines.hpp"
#include "board/job.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/search/group_trees.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "view/navigate/crosshair_info.hpp"
#include "view/navigate/pad_shaving.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/job_selection_limits.hpp"
#include "view/selection/pick_candidates.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_job_state.hpp"

#include <cstdint>

namespace kv::view {

namespace {

// The current D-code and the only-current restrictions as they were before
// the pass, put back however it ends.
class PickedDCodeScope {
public:
    // saved_ is read through limits_, so limits_ has to stay declared before it: members are
    // initialised in the order of their declaration.
    explicit PickedDCodeScope(Job& job)
        : job_(job), limits_(job), saved_(limits_.Read()), current_(GetCurrentDCode(job)) {}
    // Also runs when UseOnly failed or was never called, and then just writes back the values read
    // at the start.
    ~PickedDCodeScope() {
        limits_.Write(saved_);
        SetCurrentDCode(job_, current_);
    }
    PickedDCodeScope(const PickedDCodeScope&) = delete;
    PickedDCodeScope& operator=(const PickedDCodeScope&) = delete;

    // The D-code is set first, so a refused number leaves the limits untouched. The new limits
    // start from the saved ones, which keeps the user's other restrictions in force.
    bool UseOnly(std::int32_t number) {
        if (!SetCurrentDCode(job_, number)) {
            return false;
        }
        SELECTION_LIMITS limits = saved_;
        limits.onlyCurrentDCode = true;
        limits_.Write(limits);
        return true;
    }

private:
    Job& job_;
    JobSelectionLimits limits_;
    SELECTION_LIMITS saved_;
    std::int32_t current_;
};

bool HasPickableDCode(std::uint8_t kind) {
    return kind == kFlash || kind == kStraight || kind == kArc || kind == kTextBlock;
}

const DC_SHAPE& ShapeOfRecord(const ELEMENT_REC& rec) {
    const DCODE_TABLE& table = *Board().dcodes;
    return table.Record(rec.dcode).shape;
}

void SayNoPadPicked() {
    BeepWarning();
    SetStatusText("Could not pick a pad");
}

// The step becomes 1 only after every check has passed, so a failed pick leaves the tool waiting
// for a pad.
void StartShaving(Job& job, const VIEW_STATE& view, TOOL_STATE& state) {
    ELEMENT_REC& picked = PickedElement(job);
    ThePickState().search.clickPoint = view.crosshair;
    if (!PickPad(job, picked, false)) {
        SayNoPadPicked();
        return;
    }
    if (ShapeOfRecord(picked).kind == kShapeTool) {
        BeepWarning();
        SetStatusText("Cannot shave NC drill holes");
        return;
    }
    GroupListPtr outline = ElementRecordOutline(picked);
    if (IsPolyGroupListEmpty(outline.get())) {
        SayNoPadPicked();
        return;
    }
    // The overlay takes over the outline here, which is why FinishShaving builds it again from the
    // picked record.
    TheEditOverlay().SetMeasureReference(true, view.crosshair, std::move(outline));
    state.step = 1;
}

// The picked pad's edge point nearest the crosshair, where the shave starts.
lPOINT NearestEdgePoint(const lPOLYGROUP* outline, lPOINT at) {
    // An outline without groups returns the crosshair itself. Only a smaller distance replaces the
    // best one, so with 40, 25 and 25 the second group supplies the point.
    lPOINT nearest = at;
    std::uint32_t best = 0xFFFFFFFF;
    for (const lPOLYGROUP* group = outline; group != nullptr; group = group->next) {
        pkPOLY_D trees(*group);
        const std::uint32_t distance = DistanceToGroupBoundary(trees, at.x, at.y);
        if (distance < best) {
            best = distance;
            nearest = NearestPointOnGroupBoundary(trees, at.x, at.y);
        }
    }
    return nearest;
}

void FinishShaving(Job& job, const VIEW_STATE& view, TOOL_STATE& state) {
    const ELEMENT_REC& picked = PickedElement(job);
    const GroupListPtr outline = ElementRecordOutline(picked);
    const lPOINT edge = NearestEdgePoint(outline.get(), view.crosshair);
    EditCommandScope command;
    // The cut and its commit run inside one command. The callback reports true only once the new
    // elements are committed, and a refused cut leaves before the commit.
    const bool shaved = command.Run([&] {
        if (!ShavePad(outline.get(), picked.layer, edge, view.crosshair)) {
            return false;
        }
        CommitNewElementsRedraw(true, true, true);
        return true;
    });
    // Returns with step 1 and the measuring overlay still in place, so the next click tries the
    // same pad again.
    if (!shaved) {
        BeepWarning();
        SetStatusText("Point must be inside pad");
        return;
    }
    TheEditOverlay().SetMeasureReference(false, view.crosshair);
    state.step = 0;
    SetStatusText("Done");
}

} // namespace

void NetsToolClick(Job& job, const VIEW_STATE& view) {
    ShowNetsAtCrosshair(job, view.crosshair);
}

void SelectByPickedDCode(Job& job, const VIEW_STATE& view, int mode) {
    const CurrentJobScope current(job);
    ThePickState().search.clickPoint = view.crosshair;
    ELEMENT_REC& picked = PickedElement(job);
    // The kind is looked at only after a successful pick; after a failed one the record may not
    // describe the element under the crosshair.
    if (!PickElementAt(job, picked, kPickBothBanks, AlignAtEndpoints(CamSettings()), false,
                       kNoPickDistance) ||
        !HasPickableDCode(picked.kind)) {
        BeepWarning();
        return;
    }
    // Must live until SelectInArea has returned, since the limit set through it is what narrows
    // the selection to the picked D-code.
    PickedDCodeScope scope(job);
    if (!scope.UseOnly(GetDCodeNumber(picked))) {
        BeepWarning();
        return;
    }
    AREA_SELECTION selection;
    selection.mode = mode;
    selection.layers = GetActiveLayers(job);
    SelectInArea(job, selection);
}

void ShavePadToolClick(Job& job, const VIEW_STATE& view, TOOL_STATE& state) {
    const CurrentJobScope current(job);
    // Any step other than 0 counts as the second click.
    if (state.step == 0) {
        StartShaving(job, view, state);
    } else {
        FinishShaving(job, view, state);
    }
}

} // namespace kv::view
