#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"

#include <array>
#include <cstdint>

namespace kv {

// Where the fills of this folder put their pixels: one call per horizontal
// run of pixels x1..x2 (both included) of row y. The view installs the real
// targets (its 1-bit and colour rasters); BIT_RASTER is a plain one.
class SPAN_TARGET {
public:
    virtual void WriteSpan(std::int32_t y, std::int32_t x1, std::int32_t x2) = 0;

protected:
    ~SPAN_TARGET() = default;
};

// An ellipse by its size and semi-axes; ex and ey are taken off the right
// column and the upper row so that shapes of even pixel size come out right.
struct ELLIPSE {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t ex = 0;
    std::int32_t ey = 0;
};

// {2a, 2b, a, b, 0, 0}.
ELLIPSE EllipseFromSemiAxes(std::int32_t a, std::int32_t b);

// An ellipse ready for filling: the record, whether it has no area to speak
// of (a point for the outer one, empty for a hole), and a*a, b*b.
struct ELLIPSE_FILL {
    ELLIPSE shape;
    bool degenerate = true;
    double aa = 0.0;
    double bb = 0.0;
};

// The hole of a ring, row by row: the row offset reached so far and the
// hole's half-width there.
struct HOLE_ROWS {
    std::int64_t dy = 0;
    std::int64_t x = 0;
};

// One quadrant's bounds of a thick arc, in magnitudes (offsets from the
// centre, both at least 0): line 0 on the side of the vertical axis holds
// {outer corner, cut point, inner corner}, line 1 on the side of the
// horizontal axis {inner corner, cut point, outer corner}.
struct ARC_QUADRANT_BOUNDS {
    std::array<lPOINT, 3> line0{};
    std::array<lPOINT, 3> line1{};
};

enum class ArcQuadrantMode : std::uint8_t {
    kNone = 0,
    kOnePiece = 1,
    kTwoPieces = 2,
    kWhole = 3,
};

// A thick arc in raster terms. The arc's centre is a raster column and row;
// its start and end are relative to the centre with y pointing up, so that
// quadrants 0 and 3 lie on the rows above the centre (smaller row numbers).
// The caller sets arc, width, the half widths and hasHole; FillThickArc sets
// the rest.
struct THICK_ARC {
    lARC arc{};
    std::int32_t width = 0;
    std::int32_t halfX = 0;
    std::int32_t halfY = 0;
    bool hasHole = false;
    std::array<ArcQuadrantMode, 4> modes{};
    std::array<ARC_QUADRANT_BOUNDS, 4> bounds{};
};

struct RASTER_CONTEXT;
// The current span function, which every fill calls with its spans.
using SpanFunction = void (*)(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1,
                              std::int32_t x2);
// Writes x1..x2 of row y leaving out the columns strictly between cx - hole
// and cx + hole (hole <= 0: none).
using RingSpanFunction = void (*)(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1,
                                  std::int32_t x2, std::int32_t hole);

// The state of one drawing into one raster: the frame [0, maxX] x [0, maxY],
// the scale of arc radii, the span sinks and the ellipse, ring and arc words
// of the fill under way. Owned by the caller; one fill at a time (UI thread).
// Nothing is ever written outside the frame: every span reaches the target
// through WritePlainSpan, which clips it.
struct RASTER_CONTEXT {
    RASTER_CONTEXT(SPAN_TARGET& target, std::int32_t maxX, std::int32_t maxY);

    SPAN_TARGET* target;
    std::int32_t maxX;
    std::int32_t maxY;
    double scaleX = 1.0;
    double scaleY = 1.0;
    SpanFunction span;
    RingSpanFunction ringSpan;
    ELLIPSE_FILL outer;
    ELLIPSE_FILL inner;
    HOLE_ROWS hole;
    lPOINT centre{0, 0};
    THICK_ARC thickArc;
};

// The plain span writer: the span clipped to the frame, nothing when no part
// of it lies inside.
void WritePlainSpan(RASTER_CONTEXT& raster, std::int64_t y, std::int64_t x1, std::int64_t x2);
// x1 raised to 0 and x2 lowered to maxX; when x1 <= x2 the current span function.
void ClampSpan(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1, std::int32_t x2);
// One pixel; nothing outside the frame.
void PlotPixel(RASTER_CONTEXT& raster, std::int32_t x, std::int32_t y);

// The ring span writer this folder installs: the pieces of x1..x2 outside
// the hole about the centre column, through the plain span writer.
void WriteRingSpan(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1, std::int32_t x2,
                   std::int32_t hole);
// The current span function without a hole: the ring span writer with -1.
void PassSpanWithoutHole(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1, std::int32_t x2);

} // namespace kv
