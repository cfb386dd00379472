/*
 * Routes the view's hook calls through one pointer that is never null, with defaults that read the
 * options and draw through the overlays.
 */
#include "view/navigation/view_hooks.hpp"

#include "view/navigation/view_options.hpp"
#include "view/overlays/frame_overlay.hpp"
#include "view/overlays/overlays.hpp"

namespace kv::view {

namespace {

ViewHooks defaultViewHooks;
ViewHooks* installedViewHooks = &defaultViewHooks;

} // namespace

bool ViewHooks::CrosshairFollowsMouse() {
    return CrosshairFollowsMouseOption();
}

bool ViewHooks::FullScreenCursor() {
    return ViewOption(kFullScreenCursor);
}

void ViewHooks::XorLine(const END_PTS& pixels) {
    XorOverlayLine(pixels);
}

void ViewHooks::ToggleFrameOverlay() {
    XorFrameOverlay();
}

void ViewHooks::ToggleOverlays() {
    ToggleXorOverlays();
}

ViewHooks& TheViewHooks() {
    return *installedViewHooks;
}

// Stores the pointer without owning it: the caller must pass null before destroying an installed
// object.
void SetViewHooks(ViewHooks* hooks) {
    installedViewHooks = hooks != nullptr ? hooks : &defaultViewHooks;
}

} // namespace kv::view
