/*
 * Fills a wide arc by running a full ellipse fill and letting through just the columns that belong
 * to the arc. FillThickArc sets up the ellipses, gives each quadrant a mode and, where an end cuts
 * it, two bounding lines, then installs WriteArcRowSpan as the ring span writer. That writer
 * splits a row at the centre column and treats each half by its quadrant's mode. Modes, bounds and
 * ellipses are shared through the raster context, so they must be set before the fill starts. A
 * short arc whose ends share a row or a column is drawn as a bar instead.
 */
#include "geometry/raster/thick_arc_fill.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/raster/ellipse_fill.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

namespace {

using Mode = ArcQuadrantMode;
using Line = std::array<lPOINT, 3>;

// Semi-axes stay small enough that the ellipse's width 2a is an int32_t.
constexpr std::int64_t kMaxSemiAxis = 0x3FFFFFFF;

// The clamp comes before the rounding, so a product beyond the int32_t range stops at the limit
// instead of overflowing.
std::int64_t RoundSaturated(double v) {
    return std::llround(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Folds a vector into one quadrant so that the same comparisons serve all four; the quadrant
// number stands in for the lost signs.
lPOINT Magnitude(lPOINT v) {
    return {SaturatedAbs(v.x), SaturatedAbs(v.y)};
}

Line AxisLine(lPOINT p) {
    return {p, p, p};
}

// Half the line width's share along the radius through p, in x and y.
lPOINT CutHalfWidths(const THICK_ARC& arc, lPOINT p) {
    if (arc.arc.radius <= 0) {
        return {0, 0};
    }
    // With radius 100, width 20 and p (60, 80) the ratio is 0.2 and the result (6, 8), which is 10
    // long, half the width.
    const double ratio = static_cast<double>(arc.width) / arc.arc.radius;
    return {static_cast<std::int32_t>(RoundSaturated(p.x * ratio) / 2),
            static_cast<std::int32_t>(RoundSaturated(p.y * ratio) / 2)};
}

// Line 0 {outer, cut, inner}; line 1 {inner, cut, outer}.
Line CutLine(const THICK_ARC& arc, lPOINT p, int line) {
    const lPOINT h = CutHalfWidths(arc, p);
    return line == 0 ? Line{p + h, p, p - h} : Line{p - h, p, p + h};
}

// A cut as the given line of quadrant q's bounds, the other line its axis.
void SetCut(RASTER_CONTEXT& raster, int q, int line, lPOINT p) {
    THICK_ARC& arc = raster.thickArc;
    ARC_QUADRANT_BOUNDS& bounds = arc.bounds[static_cast<std::size_t>(q)];
    if (line == 0) {
        bounds.line0 = CutLine(arc, p, 0);
        bounds.line1 = AxisLine({raster.outer.shape.a, 0});
    } else {
        bounds.line1 = CutLine(arc, p, 1);
        bounds.line0 = AxisLine({0, raster.outer.shape.b});
    }
}

// Both ends in the start's quadrant q: the whole arc there (one piece), or
// (two pieces) all of the circle but the gap between the ends. True when
// the arc was drawn as a bar.
bool SetUpOneQuadrant(RASTER_CONTEXT& raster, Mode mode, Mode others) {
    THICK_ARC& arc = raster.thickArc;
    const int q = QuadrantOfVector(arc.arc.start);
    const auto qi = static_cast<std::size_t>(q);
    arc.modes.fill(others);
    arc.modes[qi] = mode;
    lPOINT p0 = Magnitude(arc.arc.end);
    lPOINT p1 = Magnitude(arc.arc.start);
    if (p0.y < p1.y || (p0.y == p1.y && p0.x > p1.x)) {
        std::swap(p0, p1);
    }
    if (mode == Mode::kOnePiece) {
        // Quadrants 1 and 2 lie below the centre row, 2 and 3 left of the centre column.
        const bool below = q < 2 ? (q & 1) != 0 : (q & 1) == 0;
        const bool mirrored = q >= 2;
        if (p0.y == p1.y) {
            // On the left side negation reverses the order of the ends, so they also trade places
            // to keep x1 the smaller.
            const std::int64_t x1 = mirrored ? -std::int64_t{p1.x} : p0.x;
            const std::int64_t x2 = mirrored ? -std::int64_t{p0.x} : p1.x;
            FillRectRows(raster, x1, x2, p0.y, p0.y, arc.halfY, below);
            return true;
        }
        if (p0.x == p1.x) {
            const std::int64_t outside = std::int64_t{p0.x} + arc.halfX;
            const std::int64_t inside = std::int64_t{p0.x} - arc.halfX;
            FillRectRows(raster, mirrored ? -outside : inside, mirrored ? -inside : outside, p1.y,
                         p0.y, 0, below);
            return true;
        }
        arc.bounds[qi].line0 = CutLine(arc, p0, 0);
        arc.bounds[qi].line1 = CutLine(arc, p1, 1);
        return false;
    }
    // An end on an axis leaves no piece between itself and that axis, so one piece remains.
    // Otherwise the piece from the y axis to p0 is stored with the neighbour q ^ 1, whose own
    // bounds are free because it is drawn whole.
    if (p0.x == 0) {
        arc.modes[qi] = Mode::kOnePiece;
        SetCut(raster, q, 0, p1);
    } else if (p1.y != 0) {
        SetCut(raster, q ^ 1, 1, p0);
        SetCut(raster, q, 0, p1);
    } else {
        arc.modes[qi] = Mode::kOnePiece;
        SetCut(raster, q, 1, p0);
    }
    return false;
}

// Quadrant q owns the centre row on its side.
bool OwnsCentreRow(const THICK_ARC& arc, std::size_t q) {
    return arc.modes[q] == Mode::kWhole ||
           (arc.modes[q] == Mode::kOnePiece && arc.bounds[q].line1[0].y == 0);
}

// One side of the centre column of a row, in distances from that column.
struct ARC_SIDE {
    RASTER_CONTEXT& raster;
    bool right;
    std::int64_t y;
    std::int64_t d;        // row offset from the centre, at least 0
    std::int64_t nearest;  // the row span's nearest and farthest distance
    std::int64_t farthest; // on this side
    std::int64_t holeMin;

    std::int64_t Column(std::int64_t distance) const {
        return right ? raster.centre.x + distance : raster.centre.x - distance;
    }
    void Write(std::int64_t lo, std::int64_t hi) const {
        // On the left side a larger distance is a smaller column, so the two are sorted before
        // writing.
        const std::int64_t a = Column(lo);
        const std::int64_t b = Column(hi);
        WritePlainSpan(raster, y, std::min(a, b), std::max(a, b));
    }
    // The column of the mark joined to the written distances lo..hi.
    void Join(std::int64_t mark, std::int64_t lo, std::int64_t hi) const {
        const std::int64_t column = std::clamp<std::int64_t>(Column(mark), 0, raster.maxX);
        const std::int64_t a = std::min(Column(lo), Column(hi));
        const std::int64_t b = std::max(Column(lo), Column(hi));
        if (column < a) {
            WritePlainSpan(raster, y, column, a);
        } else if (column > b) {
            WritePlainSpan(raster, y, b, column);
        }
    }
    void WriteWhole() const {
        // A row that does not reach this side has a negative farthest, which makes the span empty.
        const std::int64_t lo = std::max(nearest, holeMin);
        if (lo <= farthest) {
            Write(lo, farthest);
        }
    }
    void WriteBounded(const ARC_QUADRANT_BOUNDS& bounds) const;
};

void ARC_SIDE::WriteBounded(const ARC_QUADRANT_BOUNDS& bounds) const {
    const auto& [o0, p0, i0] = bounds.line0;
    const auto& [i1, p1, o1] = bounds.line1;
    if (d > o0.y || d < i1.y) {
        return;
    }
    const std::int64_t nearLimit = d >= i0.y ? o0.x : i0.x;
    const std::int64_t farLimit = d > o1.y ? o1.x : i1.x;
    std::int64_t lo = std::max({nearLimit, nearest, holeMin});
    std::int64_t hi = std::min(farLimit, farthest);
    if (lo > hi) {
        // The limits have crossed. Rows past either cut point are dropped, but a row between them
        // still gets one pixel if it lies in the frame, so a thin arc is not broken there.
        if ((d > p0.y && d >= i0.y) || (d < p1.y && d <= o1.y)) {
            return;
        }
        const std::int64_t pixel = hi >= p0.x && hi <= p1.x ? hi : lo;
        const std::int64_t column = Column(pixel);
        const std::int64_t first = right ? 0 : 1;
        const std::int64_t last = right ? raster.maxX - 1 : raster.maxX;
        if (column < first || column > last) {
            return;
        }
        lo = hi = pixel;
    }
    Write(lo, hi);
    // In the row of an end point the span is stretched to that point, which the step may have left
    // out: row 80 of the example starts at 66 and is extended back to 60.
    if (d == p1.y) {
        Join(p1.x, lo, hi);
    }
    if (d == p0.y) {
        Join(p0.x, lo, hi);
    }
}

void WriteArcPart(const ARC_SIDE& side, std::size_t q) {
    const THICK_ARC& arc = side.raster.thickArc;
    switch (arc.modes[q]) {
    case Mode::kNone:
        return;
    case Mode::kWhole:
        side.WriteWhole();
        return;
    case Mode::kOnePiece:
        side.WriteBounded(arc.bounds[q]);
        return;
    case Mode::kTwoPieces:
        // The bounds pair up by side, 0 with 1 and 2 with 3, matching the q ^ 1 under which the
        // second piece was stored.
        side.WriteBounded(arc.bounds[side.right ? 0 : 2]);
        side.WriteBounded(arc.bounds[side.right ? 1 : 3]);
        return;
    }
}

// The ring span writer during a thick-arc fill: each half of the row by the
// mode of the quadrant it lies in.
void WriteArcRowSpan(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1, std::int32_t x2,
                     std::int32_t hole) {
    const THICK_ARC& arc = raster.thickArc;
    const std::int64_t cx = raster.centre.x;
    std::int64_t d = std::int64_t{y} - raster.centre.y;
    std::size_t left = 2;
    std::size_t right = 1;
    if (d < 0) {
        left = 3;
        right = 0;
        d = -d;
    } else if (d == 0) {
        // The centre row borders two quadrants on each side. The lower one writes it if its part
        // reaches that row, otherwise it falls to the upper one, so it is not handled twice.
        left = OwnsCentreRow(arc, 2) ? 2 : 3;
        right = OwnsCentreRow(arc, 1) ? 1 : 0;
    }
    // With centre 100, columns 70 to 130 and hole 20, both sides get distances 0 to 30 and holeMin
    // 20, so a whole quadrant writes 70 to 80 on the left or 120 to 130 on the right.
    const std::int64_t holeMin = std::max(hole, 0);
    WriteArcPart({raster, false, y, d, std::max<std::int64_t>(cx - x2, 0), cx - x1, holeMin}, left);
    WriteArcPart({raster, true, y, d, std::max<std::int64_t>(x1 - cx, 0), x2 - cx, holeMin}, right);
}

// Puts back the span functions that a thick-arc fill replaces.
struct ARC_SPAN_RESTORE {
    RASTER_CONTEXT& raster;
    SpanFunction span;
    RingSpanFunction ringSpan;

    ~ARC_SPAN_RESTORE() {
        raster.span = span;
        raster.ringSpan = ringSpan;
    }
};

} // namespace

void FillRectRows(RASTER_CONTEXT& raster, std::int64_t x1, std::int64_t x2, std::int64_t lo,
                  std::int64_t hi, std::int64_t margin, bool belowCentre) {
    // Negating the offsets also reverses their order: 10 to 12 becomes -12 to -10, which with
    // centre 50 and margin 2 gives rows 36 to 42.
    if (!belowCentre) {
        const std::int64_t upper = -lo;
        lo = -hi;
        hi = upper;
    }
    const std::int64_t first = std::max<std::int64_t>(raster.centre.y + lo - margin, 0);
    const std::int64_t last = std::min<std::int64_t>(raster.centre.y + hi + margin, raster.maxY);
    for (std::int64_t y = first; y <= last; ++y) {
        WritePlainSpan(raster, y, raster.centre.x + x1, raster.centre.x + x2);
    }
}

bool FillThickArc(RASTER_CONTEXT& raster) {
    // Created before anything else so that the early returns restore the span functions too.
    const ARC_SPAN_RESTORE restore{raster, raster.span, raster.ringSpan};
    THICK_ARC& arc = raster.thickArc;
    const lARC& a = arc.arc;
    const lPOINT c = a.centre;
    arc.halfX = std::max(arc.halfX, 0);
    arc.halfY = std::max(arc.halfY, 0);
    const std::int64_t rx = RoundSaturated(a.radius * raster.scaleX);
    const std::int64_t ry = RoundSaturated(a.radius * raster.scaleY);
    // An end point can lie farther out than the rounded radius, so the larger value counts and the
    // ends stay within the outer ellipse.
    const std::int64_t outerA = std::min(
        std::max<std::int64_t>({rx, SaturatedAbs(a.start.x), SaturatedAbs(a.end.x)}) + arc.halfX,
        kMaxSemiAxis);
    const std::int64_t outerB = std::min(
        std::max<std::int64_t>({ry, SaturatedAbs(a.start.y), SaturatedAbs(a.end.y)}) + arc.halfY,
        kMaxSemiAxis);
    const bool hasArea =
        SetOuterEllipse(raster, EllipseFromSemiAxes(static_cast<std::int32_t>(outerA),
                                                    static_cast<std::int32_t>(outerB)));
    if (arc.hasHole) {
        // An outer semi-axis of 110 with a half width of 10 gives 89; the floor of 0 covers a line
        // wider than the ring.
        const std::int64_t innerA = std::max<std::int64_t>(outerA - 2 * arc.halfX - 1, 0);
        const std::int64_t innerB = std::max<std::int64_t>(outerB - 2 * arc.halfY - 1, 0);
        SetInnerEllipse(raster, EllipseFromSemiAxes(static_cast<std::int32_t>(innerA),
                                                    static_cast<std::int32_t>(innerB)));
        if (!PrepareInnerEllipse(raster, c.x, c.y)) {
            return false;
        }
    } else if (!hasArea) {
        PlotPixel(raster, c.x, c.y);
        return false;
    } else {
        SetRingCentre(raster, c.x, c.y);
    }

    const unsigned mask = a.mask & kFullCircleMask;
    if (mask == kFullCircleMask) {
        FillEllipse(raster, c.x, c.y, EllipsePart::kWhole);
        return false;
    }
    // With no bit set, both ends share a quadrant and the arc is the short stretch between them.
    // With 15 it runs all the way round and just the gap between them is left out.
    if (mask == 0) {
        if (SetUpOneQuadrant(raster, Mode::kOnePiece, Mode::kNone)) {
            return true;
        }
    } else if (mask == 15) {
        SetUpOneQuadrant(raster, Mode::kTwoPieces, Mode::kWhole);
    } else {
        // Set bits mark quadrants that are covered whole. The end quadrants are overwritten
        // afterwards, so this loop has to come first.
        for (std::size_t q = 0; q < 4; ++q) {
            arc.modes[q] = (mask & (1U << q)) != 0 ? Mode::kWhole : Mode::kNone;
        }
        const int qs = QuadrantOfVector(a.start);
        arc.modes[static_cast<std::size_t>(qs)] = Mode::kOnePiece;
        SetCut(raster, qs, qs & 1, Magnitude(a.start));
        const int qe = QuadrantOfVectorEnd(a.end);
        arc.modes[static_cast<std::size_t>(qe)] = Mode::kOnePiece;
        SetCut(raster, qe, (qe & 1) ^ 1, Magnitude(a.end));
    }
    raster.ringSpan = WriteArcRowSpan;
    FillEllipse(raster, c.x, c.y, EllipsePart::kWhole);
    return arc.hasHole;
}

} // namespace kv
