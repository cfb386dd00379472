#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

// End modes of a straight draw; any other value gives an empty outline.
inline constexpr std::int32_t kFlatEnds = 0;
inline constexpr std::int32_t kRoundEnds = 1;
// The stroke goes on by half the width beyond each end point.
inline constexpr std::int32_t kSquareEnds = 2;

// The outline of a straight draw from (x1, y1) to (x2, y2). Flat and square
// ends give four vertices, counter-clockwise for a draw along +x, an odd width
// lying one unit more to the left of the direction; round ends a stadium.
// Empty for a width of 1 or less, an unknown end mode, and a flat or square
// draw of no length.
void MakeTraceOutline(lPOLY& out, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, std::uint32_t width, std::int32_t endMode);

// The outline swept by a width x height axis rectangle centred on a point that
// moves along the segment.
void MakeBoxSweepOutline(lPOLY& out, const END_PTS& segment, std::uint32_t width,
                         std::uint32_t height);

// The area swept by a stadium whose centre moves along the segment: core
// holds its cap centres relative to its centre, width its width (a circle
// when the core is one point). Null for a width of 1 or less and when
// degenerate.
GroupListPtr StadiumSweepGroup(const END_PTS& segment, const END_PTS& core, std::uint32_t width);

// The outline of an arc draw of the width into the group, whose chain is
// replaced (its next link is left alone): a ring (outline and one hole) for a
// full or nearly full circle, a trace of the chord for a flat arc, else the
// band of the arc with round (endMode set) or flat ends. Empty for width 0 or
// an invalid arc.
void MakeArcOutline(lPOLYGROUP& out, const lARC& arc, std::uint32_t width, std::uint32_t endMode);

// A circle of radius diameter / 2 about (cx, cy): the group's outline when it
// has none, else a hole. A degenerate circle is dropped.
void AddCircleToGroup(lPOLYGROUP& group, std::int32_t cx, std::int32_t cy, std::int32_t diameter);

// The builder's polygon with its arc centres fixed up and normalised, but
// without the edge clean-up, whose ten units would take the caps of narrow
// draws and small circles for short edges. False when degenerate.
bool FinishKeepingSmallArcs(const POLY_BUILDER& builder, lPOLY& out);

// A one-group list holding MakeTraceOutline of the segment.
GroupListPtr TraceOutlineGroup(const END_PTS& segment, std::uint32_t width, std::int32_t endMode);

// The outline of a tool of the width moved along the edge: an arc band or a
// trace, both with round ends.
GroupListPtr EdgeOutlineGroup(const lPOLY_EDGE& edge, std::uint32_t width);

} // namespace kv
