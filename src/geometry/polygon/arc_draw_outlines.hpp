#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <memory>

namespace kv {

// The band between the arc moved out and in by h, closed by half circles of
// radius h about the arc's ends (roundEnds) or by straight ends; null when it
// comes out degenerate. Counter-clockwise.
std::unique_ptr<lPOLY> MakeArcTraceOutline(const lARC& arc, std::int32_t h, bool roundEnds);

// The outline of an arc that is short against its half width h, into the
// empty group; false, group untouched, when the arc is not short or its shape
// is one this does not handle, so that the caller uses MakeArcTraceOutline.
bool MakeShortArcOutline(lPOLYGROUP& out, const lARC& arc, std::int32_t h, bool roundEnds);

// The height over the chord of an arc of radius r through the chord's ends.
double ArcSagitta(const END_PTS& chord, double r);

} // namespace kv
