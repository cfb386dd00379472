/*
 * Turns plain point lists into nested polygons and runs the fill driver's passes over them with a
 * state set up for one pen; the traces come back through the caller's store.
 */
#include "generate/fill/pen_polygon_fill.hpp"

#include "convert/fill_driver.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "geometry/polygon/polygon_nesting.hpp"

#include <algorithm>

namespace kv::polyfill {

namespace {

// Every polygon once at the first angle, then at the second when set.
constexpr std::int32_t kCrossedStyle = 11;

} // namespace

void FillPolygonsWithPen(const PEN_POLYGON_FILL& fill,
                         const std::function<void(const END_PTS&, std::uint32_t)>& store) {
    POINT_POLYGON_LIST list;
    VERTEX_LIST vertices;
    for (const std::vector<lPOINT>& polygon : fill.polygons) {
        vertices.Open(true);
        for (const lPOINT p : polygon) {
            vertices.Append(p);
        }
        vertices.StoreAsPolygon(list, 0);
    }
    SortAndGroupPolygons(list, NESTING_MODE::Strict, {});
    FILL_STATE state;
    state.style = kCrossedStyle;
    state.firstAngle = fill.firstAngle;
    state.secondAngle = fill.secondAngle;
    // FillPolygon lays nothing at a pitch below 1, so a spacing of 0 is raised to 1.
    state.pitch1 = std::max(fill.spacing, 1);
    state.penDCode = fill.pen;
    state.penDiameter = fill.penDiameter;
    state.penRadius = fill.penDiameter / 2;
    // With this bit FillPolygon skips collecting obstacles, so the traces run unbroken over
    // flashes and draws.
    state.fillOptions = kFillOverElements;
    state.storeSegment = store;
    FillPolygonPasses(state, list, {});
}

} // namespace kv::polyfill
