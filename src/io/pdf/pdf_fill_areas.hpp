#pragma once

#include "geometry/records/poly_group.hpp"
#include "io/pdf/pdf_paint.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// Page points to the micro-inches the translation writes.
inline constexpr double kMicroInchPerPoint = 1e6 / 72.0;

// A subpath's points in micro-inches, repeats dropped.
std::vector<lPOINT> SubpathMicroInches(const PDF_SUBPATH& subpath);

// The area a fill paints, by its rule, as groups without holes (holes cut
// in along horizontal lines), in micro-inches. Subpaths are taken as
// closed; they may nest but not cross: where they cross, their union is
// taken.
GroupListPtr FilledArea(const PDF_PAINT_ITEM& fill);

} // namespace kv
