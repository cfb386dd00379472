/*
 * Answers what the board and the blankout edits ask of the view by forwarding each request to the
 * single global view, its frame, the render settings or the current job; the answering objects add
 * no state of their own. InstallViewServices registers them, so it has to run before such a
 * request can arrive here.
 */
#include "view/navigation/view_services.hpp"

#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "foundation/services.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/renderer.hpp"
#include "view/selection/crosshair_alignment.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/selection/selection_moves.hpp"
#include "view/selection/sublayer_overlap.hpp"

namespace kv::view {

bool ViewBoardServices::ZoomToBox(const lRECT& box) {
    return view::ZoomToBox(TheView(), box);
}

void ViewBoardServices::ShowPoint(lPOINT point) {
    ShowPointInView(TheView(), point.x, point.y, true);
}

lRECT ViewBoardServices::FrameRect() {
    return TheFrame().rect;
}

lPOINT ViewBoardServices::CrosshairPoint() {
    return TheView().crosshair;
}

std::uint8_t ViewBoardServices::DisplayFlags() {
    return RenderSettings().elementKinds;
}

bool ViewBoardServices::PassesDCodeFilter(const REGION& region) {
    return view::PassesDCodeFilter(CurrentJob(), region);
}

void ViewBoardServices::ClearPickedElement() {
    view::ClearPickedElement(CurrentJob());
}

void ViewBoardServices::CommitPendingSelection(bool select) {
    // The qualifier is essential: the bare name would find this member, whose signature also fits,
    // and recurse without end.
    view::CommitPendingSelection(select);
}

bool ViewBoardServices::OverlapsAboveLevel(std::int32_t level, const LAYER_ENTRY& entry,
                                           const lPOLYGROUP* polygons) {
    return OverlapsLaterSublayer(level, entry, polygons);
}

void ViewBoardServices::FitViewToData() {
    ComputeDataExtents(TheView(), ShowAllIncludesOrigin(), false, false);
    // ComputeDataExtents only moves the view; the picture follows here, and only if the view is
    // marked as changed.
    ViewService().RedrawViewIfChanged();
}

lRECT ViewBlankoutServices::ViewWindowRect() {
    return TheView().visibleWindow;
}

lPOINT ViewBlankoutServices::CrosshairPoint() {
    return TheView().crosshair;
}

void ViewBlankoutServices::InvalidateBlankouts() {
    // Set before the call below, which redraws only a view marked as out of date.
    TheView().viewChanged = true;
    ViewService().RedrawViewIfChanged();
}

void InstallViewServices(ViewBoardServices& board) {
    static ViewBlankoutServices blankouts;
    // The initialiser of a local static runs once, so repeated installation does not register the
    // hook again; the calls below just pass the same objects again.
    static const bool clearHooked = (RegisterClearHook(ForgetClearedSelectionData), true);
    static_cast<void>(clearHooked);
    SetBoardViewServices(&board);
    SetBlankoutViewServices(&blankouts);
    InstallRasterRenderer(&TheRenderer());
    static PickingCrosshairAligner aligner;
    SetCrosshairAligner(&aligner);
}

} // namespace kv::view
