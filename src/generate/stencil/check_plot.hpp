#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// A shape reduced to its letter and two sizes, the first the one across the
// picked area's long side (see DescribeCheckPlotShape). The empty entry, a
// missing shape, has first size 0 and letter '?'.
struct SHAPE_DIMS {
    std::int32_t first = 0;
    std::int32_t second = 0;
    char code = '?';

    friend bool operator==(const SHAPE_DIMS&, const SHAPE_DIMS&) = default;
};

// A shape's paste release ratios for the wall thickness they were computed
// with (value 0, no units for the empty entry).
struct SHAPE_RATIOS {
    SHAPE_DIMS shape;
    double areaRatio = 0;
    double aspectRatio = 0;
    DIM_UNITS thickness{0, -1};
};

// One row of the check plot: the area's label and paste pitch on its first
// row (" " on the others), then the opening, the copper pad under it and one
// paste deposit the opening meets.
struct CHECKPLOT_ROW {
    std::string label;
    std::string pitch;
    SHAPE_RATIOS stencil;
    SHAPE_RATIOS copper;
    SHAPE_RATIOS paste;
};

// What was collected in one picked area, each list in the order met.
struct CHECKPLOT_AREA {
    GroupListPtr paste;
    std::vector<lPOINT> pastePoints;
    GroupListPtr stencil;
    GroupListPtr copper;
    bool hasCopper = false;
    // The area's box is at least as wide as it is high.
    bool wide = true;
};

struct CHECKPLOT_OPTIONS {
    DIM_UNITS thickness;
    // Decimals of the numbers written, 0..3.
    int decimals = 2;
};

// The shape's index in the table of unique shapes (appended when new): a
// standard aperture fitted within 0.2 mil (its letter and extents), else 'V'
// for a convex outline and 'U' for another (the box's sizes). The smaller
// size comes first when the shape is at least twice as long as wide or the
// area is not wide.
std::size_t DescribeCheckPlotShape(const lPOLYGROUP& outline, bool wide,
                                   std::vector<SHAPE_DIMS>& table);

// Aspect ratio min(a, b) / t and area ratio a b / (2 (a + b) t); 0 for a
// thickness of 0.
SHAPE_RATIOS CheckPlotRatios(const SHAPE_DIMS& shape, const DIM_UNITS& thickness);

// The distance of the two closest distinct paste points in the display
// units, trimmed; "0" with fewer than two.
std::string PastePitchText(const std::vector<lPOINT>& points, int decimals);

// The rows of one area: each unique opening shape, most frequent first (at
// equal counts the larger), with the copper under its last opening and one
// row per unique paste shape its openings meet. Empty when none meet.
std::vector<CHECKPLOT_ROW> CheckPlotRows(const CHECKPLOT_AREA& area, const std::string& label,
                                         const CHECKPLOT_OPTIONS& options);

// The rows as the file holds them: fields joined by ", ", rows by "\n";
// the copper's fields only when the plot has a copper layer.
std::string CheckPlotCsv(const std::vector<CHECKPLOT_ROW>& rows, bool hasCopper, int decimals);

// The centre of a label of the size beside the area: above, below, right or
// left of it, the first whose box meets none of the placed ones, else above.
lPOINT PlaceCheckPlotLabel(const lRECT& area, lPOINT size, std::int32_t gap,
                           const std::vector<lRECT>& placed);

} // namespace kv
