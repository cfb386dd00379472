/*
 * Carries the view through a change of the database unit. ScaleState multiplies the stored points
 * by the factor, and UpdateViewScale then renews what is derived from them and redraws.
 */
#include "app/frame/view_job_scale.hpp"

#include "edit/edit_overlay.hpp"
#include "foundation/services.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"

namespace kv {

namespace {

lPOINT Scaled(lPOINT p, double factor) {
    return view::RoundPoint(p.x * factor, p.y * factor);
}

} // namespace

void ViewJobScale::ScaleState(double factor) {
    view::VIEW_STATE& state = view::TheView();
    state.centre = Scaled(state.centre, factor);
    state.crosshair = Scaled(state.crosshair, factor);
    view::VIEW_MARK& mark = view::TheMark();
    mark.position = Scaled(mark.position, factor);
    view::VIEW_FRAME& frame = view::TheFrame();
    // Both corners are scaled and rounded as points, like the anchor, so equal coordinates stay
    // equal afterwards.
    const lPOINT low = Scaled({frame.rect.minx, frame.rect.miny}, factor);
    const lPOINT high = Scaled({frame.rect.maxx, frame.rect.maxy}, factor);
    frame.rect = {low.x, low.y, high.x, high.y};
    frame.anchor = Scaled(frame.anchor, factor);
    TheEditOverlay().Rescale(factor);
}

void ViewJobScale::UpdateViewScale() {
    view::VIEW_STATE& state = view::TheView();
    view::UpdateViewScale(state);
    view::UpdateVisibleWindow(state);
    // Worked out last, since the conversion to pixels depends on the scale and window renewed just
    // above.
    state.crosshairPixel = view::UnitsToPixel(state, state.crosshair.x, state.crosshair.y);
    state.viewChanged = true;
    ViewService().RedrawViewIfChanged();
}

} // namespace kv
