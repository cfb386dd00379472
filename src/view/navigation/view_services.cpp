#include "view/navigation/view_services.hpp"

#include "foundation/services.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"

namespace kv::view {

bool ViewBoardServices::ZoomToBox(const lRECT& box) {
    return view::ZoomToBox(TheView(), box);
}

lRECT ViewBlankoutServices::ViewWindowRect() {
    return TheView().visibleWindow;
}

lPOINT ViewBlankoutServices::CrosshairPoint() {
    return TheView().crosshair;
}

void ViewBlankoutServices::InvalidateBlankouts() {
    TheView().viewChanged = true;
    ViewService().RedrawViewIfChanged();
}

void InstallViewServices() {
    static ViewBoardServices services;
    static ViewBlankoutServices blankouts;
    SetBoardViewServices(&services);
    SetBlankoutViewServices(&blankouts);
    InstallRasterRenderer(&TheRenderer());
}

} // namespace kv::view
