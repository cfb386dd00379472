#pragma once

#include "convert/fill_state.hpp"
#include "geometry/polygon/point_polygon_list.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// The scan-line fill of one polygon with its holes in the state's style:
// for each scan line it takes ScanPolygon's crossings of the polygon and of
// each hole and writes the fill's elements into the work banks. The
// manufacturing layers install it; by default nothing is filled.
using ScanLineFillFn = std::function<void(FILL_STATE& state, NESTED_POINT_POLYGON& polygon)>;
// Null puts the default back.
void SetScanLineFill(ScanLineFillFn fill);

// What the settings record gives a fill run.
struct FILL_SETTINGS {
    // Between the hatch phases of neighbouring destination layers, twice.
    std::int32_t layerStep = 0;
    // kVentOutlineOuter, kVentOutlineHoles.
    std::uint8_t ventFlags = 0;
    // The island styles outline their polygons.
    bool outlinePolygons = false;
};

inline constexpr std::uint8_t kVentOutlineHoles = 0x02;
inline constexpr std::uint8_t kVentOutlineOuter = 0x04;

// Every polygon of the list filled in the state's style, one pass per
// destination layer when asked (the polygons turned back between passes),
// and the work banks committed. Out of memory: the work banks are cleared,
// error 43 reported, nothing committed. A user's cancel aborts.
void FillPolygons(FILL_STATE& state, POINT_POLYGON_LIST& list, const FILL_SETTINGS& settings);

// The passes of FillPolygons alone: the scan-line fill hands its elements
// wherever it stores them, and nothing is committed.
void FillPolygonPasses(FILL_STATE& state, POINT_POLYGON_LIST& list, const FILL_SETTINGS& settings);

// Every polygon and hole turned by minus the angle (degrees) about the
// origin and prepared again; false, turning nothing, for whole turns.
bool RotatePolygonList(POINT_POLYGON_LIST& list, double angle);

// The crossings of the polygon's boundary with the state's scan line added
// to its list: one where an edge passes from one side to the other, one at
// a vertex on the line that the boundary passes through, and, unless the
// polygon's role is outlined, both ends of a horizontal edge on the line.
void ScanPolygon(FILL_STATE& state, const NESTED_POINT_POLYGON& polygon);

} // namespace kv
