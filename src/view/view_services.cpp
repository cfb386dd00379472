/*
 * Answers the board's box request with the global view and registers the raster renderer.
 */
#include "view/view_services.hpp"

#include "view/renderer.hpp"
#include "view/view_position.hpp"

namespace kv::view {

bool ViewBoardServices::ZoomToBox(const lRECT& box) {
    return view::ZoomToBox(TheView(), box);
}

void InstallViewServices() {
    // Static, so the registered pointer outlives this call.
    static ViewBoardServices services;
    SetBoardViewServices(&services);
    InstallRasterRenderer(&TheRenderer());
}

} // namespace kv::view
