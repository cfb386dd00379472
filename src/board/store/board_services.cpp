/*
 * Keeps one installed service each for view, settings and element geometry, with a built-in
 * default behind it, so the accessors never return a null reference. The setters store a bare
 * pointer and take no ownership: an installed service must live until another one, or null,
 * replaces it.
 */
#include "board/store/board_services.hpp"

#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/text_font_table.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

namespace {

BoardViewServices defaultView;
BoardViewServices* installedView = &defaultView;
BoardSettingsServices defaultSettings;
BoardSettingsServices* installedSettings = &defaultSettings;
ElementGeometryServices defaultGeometry;
ElementGeometryServices* installedGeometry = &defaultGeometry;

} // namespace

bool BoardSettingsServices::IsTextFontName(const std::string& font) {
    // The kv:: prefix picks the free function; without it the member would call itself without
    // end.
    return kv::IsTextFontName(font);
}

const lPOLY* ElementGeometryServices::GetCompensatedPath(const ROUTING_PATH& path) {
    const lPOLY& polygon = kv::GetCompensatedPath(path);
    // A polygon of fewer than two points counts as no path.
    return polygon.count >= 2 ? &polygon : nullptr;
}

std::int32_t ElementGeometryServices::GetToolDiameter(const ROUTING_PATH& path) {
    return kv::GetToolDiameter(path);
}

lRECT ElementGeometryServices::GetComponentExtent(const QXT::ComponentInfo& component) {
    // Starting from the empty box, the centre alone makes the extent when there is no package;
    // otherwise it widens the outline's box if it lies outside.
    lRECT extent = kEmptyRect;
    if (const COMPONENT_PACKAGE* package = GetComponentPackage(component)) {
        extent = PolyGroupListBBox(package->placedOutline);
    }
    extent.IncludePoint(component.center.x, component.center.y);
    return extent;
}

BoardViewServices& BoardViewService() {
    return *installedView;
}

BoardSettingsServices& BoardSettingsService() {
    return *installedSettings;
}

ElementGeometryServices& ElementGeometryService() {
    return *installedGeometry;
}

void SetBoardViewServices(BoardViewServices* services) {
    installedView = services != nullptr ? services : &defaultView;
}

void SetBoardSettingsServices(BoardSettingsServices* services) {
    installedSettings = services != nullptr ? services : &defaultSettings;
}

void SetElementGeometryServices(ElementGeometryServices* services) {
    installedGeometry = services != nullptr ? services : &defaultGeometry;
}

} // namespace kv
