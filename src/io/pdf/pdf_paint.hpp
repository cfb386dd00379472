#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// What a PDF page paints, in painting order. Points are in page points
// (1/72 inch), y upwards, the origin at the lower-left corner of the page
// box as a viewer shows it (its rotation applied); curves are chords.

struct PDF_SUBPATH {
    std::vector<DPOINT> points;
    bool closed = false;
};

enum class PDF_PAINT_KIND { Stroke, FillNonZero, FillEvenOdd };

struct PDF_PAINT_ITEM {
    PDF_PAINT_KIND kind = PDF_PAINT_KIND::Stroke;
    // Paint of grey 0.95 or lighter: it clears what lies under it.
    bool white = false;
    // A stroke's width in page points.
    double width = 0.0;
    std::vector<PDF_SUBPATH> subpaths;
};

struct PDF_PAGE_PAINT {
    std::vector<PDF_PAINT_ITEM> items;
    int images = 0;
    int shadings = 0;
    // Chord segments so far, to refuse pages beyond kMaxPdfPageSegments.
    std::uint64_t segments = 0;
};

inline constexpr std::uint64_t kMaxPdfPageSegments = 10'000'000;
// How far a chord may stray from a curve: 0.1 mil in page points.
inline constexpr double kPdfCurveTolerance = 0.0001 * 72.0;

} // namespace kv
