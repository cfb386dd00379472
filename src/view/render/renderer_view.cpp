/*
 * Gives the raster renderer its access to the one view state that TheView returns, so that an
 * off-screen render can borrow the view and hand it back. The setters for pixel scale, viewport
 * and centre each end by recomputing the visible window.
 */
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"

namespace kv::view {

// What a raster context changes of the view for an off-screen render, and
// puts back afterwards.
SAVED_VIEW_STATE RENDERER::SaveViewState() {
    const VIEW_STATE& view = TheView();
    return {view.maxPixel.x,    view.maxPixel.y, view.centre.x, view.centre.y,
            view.visibleWindow, view.scale.x,    view.scale.y};
}

void RENDERER::RestoreViewState(const SAVED_VIEW_STATE& state) {
    VIEW_STATE& view = TheView();
    view.maxPixel = {state.viewportWidth, state.viewportHeight};
    // The centre pixel is not part of the saved state but is derived again by integer halving: a
    // width of 1023 gives 511.
    view.centrePixel = {state.viewportWidth / 2, state.viewportHeight / 2};
    // word1 and word2 carry the centre's x and y.
    view.centre = {state.word1, state.word2};
    SetViewScale(view, state.scaleX, state.scaleY);
    // The window goes back exactly as saved, without UpdateVisibleWindow.
    view.visibleWindow = state.window;
}

PIXEL_SCALE RENDERER::PixelScale() {
    return {TheView().scale.x, TheView().scale.y};
}

void RENDERER::SetPixelScale(PIXEL_SCALE scale) {
    SetViewScale(TheView(), scale.x, scale.y);
    UpdateVisibleWindow(TheView());
}

double RENDERER::BaseScale() {
    return TheView().pixelsPerUnit.x;
}

void RENDERER::UpdateViewScale() {
    // The qualifier is needed: unqualified, the name would find this member, which takes no
    // argument.
    view::UpdateViewScale(TheView());
}

bool RENDERER::IsZoomInRange(double zoom) {
    return view::IsZoomInRange(TheView(), zoom);
}

void RENDERER::SetViewportPixels(std::int32_t maxX, std::int32_t maxY) {
    VIEW_STATE& view = TheView();
    view.maxPixel = {maxX, maxY};
    view.centrePixel = {maxX / 2, maxY / 2};
    UpdateVisibleWindow(view);
}

void RENDERER::SetViewCentre(lPOINT centre) {
    TheView().centre = centre;
    UpdateVisibleWindow(TheView());
}

void RENDERER::SetBusyIndicator(bool busy) {
    if (busy) {
        SuspendDrawing(TheView());
    } else {
        ResumeDrawing(TheView());
    }
}

} // namespace kv::view
