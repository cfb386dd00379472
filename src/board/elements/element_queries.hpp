#pragma once

#include "board/store/board_storage.hpp"

#include <cstdint>
#include <string>

namespace kv {

// Distance of a point from an element that has none.
inline constexpr std::uint32_t kNoElementDistance = 0xFFFFFFFF;

// A flash's position twice, a straight draw's ends, an arc's absolute start
// and end; zeros for other kinds and for a pair without a record.
END_PTS ElementEndPoints(const DBP& pair);
// The same, flashes, draws and arcs moved by the step-and-repeat copy offset.
END_PTS ElementEndPointsWithOffset(const DBP& pair);
// The element's middle: a flash's position, a draw's ends halved (toward
// zero), an arc's point halfway along, the centre of a polygon's outline box,
// of a path's extent, a component's centre; (0, 0) otherwise.
lPOINT ElementMidPoint(const DBP& pair);
// Where the element begins: an arc in its direction of travel, a polygon at
// its first outline vertex, a path at its first point, a component at the
// first vertex of its placed outline; (0, 0) otherwise.
lPOINT ElementStartPoint(const DBP& pair);
lPOINT ElementCentre(const DBP& pair);
lPOINT GetElementAnchorWithOffset(const DBP& pair);
// A point that stands for the element in the clip pass: for a flash the
// centre of its aperture polygons' box when inside them, else their first
// vertex, at the pad; a draw's or arc's middle; a point inside a polygon; the
// first vertex of a path's compensated outline; (0, 0) otherwise.
lPOINT ElementReferencePoint(const DBP& pair);
// The area of the element the action loop is visiting.
double CurrentElementArea();
// The smaller of the aperture's two turned extents; 0 without a record.
std::int32_t ElementApertureMinSize(const DBP& pair);
// Flashes, draws, arcs and text blocks drawn with an NC tool.
bool IsToolElement(const DBP& pair);
// From (x, y) to the element's edge: a flash's aperture polygons (its position
// with ignoreAperture or without polygons), a draw's centre line, a polygon's
// boundary, a path's compensated edges, a component's outline.
std::uint32_t DistanceToElement(const DBP& pair, std::int32_t x, std::int32_t y,
                                bool ignoreAperture);
// "Pad", "Trace", ..., "?" by REGION kind.
std::string ElementKindName(std::uint8_t kind);
// The element's coordinates in display units, joined by ", ".
std::string ElementCoordinatesText(const DBP& pair);
// "<kind>: <coordinates>", " (scratch)" when the element draws clear;
// "<Null>" for no element.
std::string ElementDescription(const DBP& pair);

} // namespace kv
