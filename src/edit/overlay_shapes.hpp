#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

// How an arc tool builds its arc from the chord (its first two clicks) and
// the third point; the values are the edit modes that run them.
enum class ArcTool : std::int32_t {
    kThreePoint = 15,
    kChordTangent = 16,
    kChordPoint = 17,
    kCentre = 18,
};

// The arc of the tool through the chord's points and p, its ends relative to
// its centre, counter-clockwise ones stored as their clockwise twin. None
// while the centre is no point (p on the chord's line, p at the centre).
//  - three points: the circle through the chord's ends and p, from the
//    chord's start to p;
//  - chord and tangent: from the chord's start to its end, tangent at the end
//    to the line from the end to p;
//  - chord and point: from the chord's start to its end through p (its turn
//    decided by p);
//  - centre: about the chord's start, from its end to where the direction
//    to p meets the circle.
// The first three turn clockwise unless ccw; the centre tool exchanges its
// ends instead.
std::optional<lARC> ToolArc(ArcTool tool, const END_PTS& chord, lPOINT p, bool ccw);
// The centre of the tool's circle; the no-point marker when there is none.
lPOINT ToolArcCentre(ArcTool tool, const END_PTS& chord, lPOINT p);

// The corners of the rectangle over the edge (a three-click rectangle's
// first two clicks) that reaches p across it, the edge's start first. Empty
// when it has no height.
std::vector<lPOINT> FrameRectangle(const END_PTS& edge, lPOINT p);
// The corners of the axis-parallel box a-p, a first; empty without area.
std::vector<lPOINT> BoxCorners(lPOINT a, lPOINT p);

// The path that replaces the trace s-e by an elbow at p: through p itself,
// or (ortho) with horizontal and vertical legs only, the same whichever way
// the trace was drawn. Equal neighbours are dropped; it runs from s to e.
std::vector<lPOINT> ElbowPath(const END_PTS& trace, lPOINT p, bool ortho);

} // namespace kv
