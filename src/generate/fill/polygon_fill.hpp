#pragma once

#include "convert/fill_state.hpp"
#include "geometry/polygon/point_polygon_list.hpp"

#include <cstdint>
#include <vector>

// The scan-line filler of the manufacturing layers; its own namespace keeps
// it apart from the rasteriser's polygon fill.
namespace kv::polyfill {

// Option bits of a polygon fill run.
inline constexpr std::uint32_t kFillClearFirst = 0x0001;
inline constexpr std::uint32_t kFillCrosshatch = 0x0002;
inline constexpr std::uint32_t kFillVariableOverlap = 0x0004;
inline constexpr std::uint32_t kFillInsideElements = 0x0008;
inline constexpr std::uint32_t kFillOverElements = 0x0010;
inline constexpr std::uint32_t kFillIgnoreDuplicates = 0x0020;
inline constexpr std::uint32_t kFillSelectPolygons = 0x0040;
inline constexpr std::uint32_t kFillTwoDCodes = 0x0080;
inline constexpr std::uint32_t kFillUseFrame = 0x0100;
inline constexpr std::uint32_t kFillSaveMilestone = 0x1000;

// Scan lines one fill may lay, over all its polygons: a polygon a metre
// high at a pitch of a micrometre lays a million.
inline constexpr std::int64_t kMaxFillScanLines = 4000000;
// Flashes one lattice vent may lay over a polygon group's box.
inline constexpr double kMaxVentFlashes = 50000000;

// Marks the crossings between the line's two sentinels, sorted, as span
// starts and ends; crossings at one x that would start and end an empty span,
// or end and restart one, cancel each other. With obstacles their intervals
// bound the spans: outside them when inward, else inside them.
void PairSpans(std::vector<H_LIST>& crossings, bool obstacles, bool inward);

// The polygon with its holes, shrunk by the polygon offset, filled with
// straight traces of the pen along the scan lines (and its offset outline
// drawn when the state's outline flags say so), each handed to the state's
// store in board coordinates. The fill driver's scan-line fill.
void FillPolygon(FILL_STATE& state, NESTED_POINT_POLYGON& polygon);

// Makes FillPolygon the fill driver's scan-line fill.
void InstallPolygonFill();

} // namespace kv::polyfill
