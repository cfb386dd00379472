#pragma once

// How the reader takes an arc whose end lies off its start's circle: the arc
// about the centre given, out to the shorter of its two radii, and a straight
// draw of its aperture, the join, from there out along the radius to the
// point the file gave. The writer writes such an arc back as the file gave
// it.
namespace kv {

// A join shorter than this, in database units, is left out.
inline constexpr double kShortestArcJoin = 11;
// A longer join is reported: the arc is then taken as drawn wrong.
inline constexpr double kSignificantArcJoinMils = 5;

} // namespace kv
