#include "geometry/raster/ellipse_fill.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv {

namespace {

ELLIPSE_FILL PrepareEllipse(const ELLIPSE& ellipse) {
    const double a = ellipse.a;
    const double b = ellipse.b;
    return {ellipse, ellipse.a <= 0 && ellipse.b <= 0, a * a, b * b};
}

// The half-width of the ellipse at the height dy above its centre
// (0 <= dy < b), rounded: the one square root of a fill.
std::int64_t FirstRowHalfWidth(const ELLIPSE_FILL& e, double dy) {
    const double b = e.shape.b;
    const double rest = (b - dy) * (b + dy);
    return std::llround(e.shape.a * std::sqrt(rest) / b);
}

// The midpoint of column x and x + 1 lies inside the ellipse at the height
// d above its centre.
bool MidpointInside(const ELLIPSE_FILL& e, std::int64_t x, double d) {
    const double t = 2.0 * static_cast<double>(x) + 1.0;
    return e.bb * t * t + 4.0 * e.aa * d * d <= 4.0 * e.aa * e.bb;
}

// x advanced to the first column whose midpoint lies outside, but not past
// cap (beyond which a wider row changes nothing on the frame). Galloping, so
// that a flat ellipse costs a few steps per row, not its width.
std::int64_t AdvanceHalfWidth(const ELLIPSE_FILL& e, std::int64_t x, double dy, std::int64_t cap) {
    const auto inside = [&](std::int64_t c) { return c < cap && MidpointInside(e, c, dy); };
    if (!inside(x)) {
        return x;
    }
    std::int64_t step = 1;
    while (inside(x + step)) {
        x += step;
        step *= 2;
    }
    while (step > 1) {
        step /= 2;
        if (inside(x + step)) {
            x += step;
        }
    }
    return x + 1;
}

// The farthest row offset that can meet the frame's rows.
std::int64_t FarthestRowOffset(const RASTER_CONTEXT& raster, std::int32_t cy) {
    return std::max<std::int64_t>(std::int64_t{raster.maxY} - cy, cy);
}

// A hole wider than this leaves nothing of any row inside the frame.
std::int64_t HoleCap(const RASTER_CONTEXT& raster, std::int32_t cx) {
    return std::min<std::int64_t>(std::max<std::int64_t>(cx, std::int64_t{raster.maxX} - cx) + 1,
                                  INT32_MAX);
}

void RingRowSpan(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1, std::int32_t x2) {
    const ELLIPSE_FILL& inner = raster.inner;
    HOLE_ROWS& rows = raster.hole;
    const std::int64_t d = std::abs(std::int64_t{y} - raster.centre.y);
    const std::int64_t cap = HoleCap(raster, raster.centre.x);
    std::int64_t hole = -1;
    if (d == 0) {
        hole = std::min<std::int64_t>(inner.shape.a, cap);
    } else if (d < inner.shape.b) {
        while (rows.dy > d) {
            --rows.dy;
            rows.x = AdvanceHalfWidth(inner, rows.x, static_cast<double>(rows.dy), cap);
        }
        hole = std::min(rows.x, cap);
    }
    raster.ringSpan(raster, y, x1, x2, static_cast<std::int32_t>(hole));
}

void FixedHoleSpan(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1, std::int32_t x2) {
    raster.ringSpan(raster, y, x1, x2, raster.inner.shape.width);
}

} // namespace

bool SetOuterEllipse(RASTER_CONTEXT& raster, const ELLIPSE& ellipse) {
    raster.outer = PrepareEllipse(ellipse);
    return !raster.outer.degenerate;
}

void SetInnerEllipse(RASTER_CONTEXT& raster, const ELLIPSE& ellipse) {
    raster.inner = PrepareEllipse(ellipse);
    if (raster.inner.degenerate) {
        raster.span = PassSpanWithoutHole;
    } else if (ellipse.a < raster.outer.shape.a && ellipse.b < raster.outer.shape.b) {
        raster.span = RingRowSpan;
    } else {
        raster.span = FixedHoleSpan;
    }
}

bool PrepareInnerEllipse(RASTER_CONTEXT& raster, std::int32_t cx, std::int32_t cy) {
    raster.centre = {cx, cy};
    const ELLIPSE_FILL& inner = raster.inner;
    const std::int64_t dy = std::min<std::int64_t>(FarthestRowOffset(raster, cy), inner.shape.b);
    const std::int64_t x =
        dy < inner.shape.b ? FirstRowHalfWidth(inner, static_cast<double>(dy)) : 0;
    raster.hole = {dy, std::min(x, HoleCap(raster, cx))};
    return !(cx - raster.hole.x < 0 && cx + raster.hole.x > raster.maxX);
}

void SetRingCentre(RASTER_CONTEXT& raster, std::int32_t cx, std::int32_t cy) {
    raster.centre = {cx, cy};
    raster.span = PassSpanWithoutHole;
}

void FillEllipse(RASTER_CONTEXT& raster, std::int32_t cx, std::int32_t cy, EllipsePart part) {
    const ELLIPSE_FILL& e = raster.outer;
    const std::int64_t a = e.shape.a;
    if (e.degenerate || cx + a < 0 || cx - a > raster.maxX) {
        return;
    }
    const bool halfColumns = part == EllipsePart::kLeftHalf || part == EllipsePart::kRightHalf;
    const bool halfRows = part == EllipsePart::kLowerRows || part == EllipsePart::kUpperRows;
    const std::int64_t ex = halfColumns ? 0 : e.shape.ex;
    const std::int64_t ey = halfRows ? 0 : e.shape.ey;
    // With the upper row taken off, the centre lies on the corner between
    // rows cy - 1 and cy: row offset dy holds the rows whose centres lie
    // dy - 0.5 from it, and the poles keep their rows.
    const double rowShift = ey != 0 ? 0.5 : 0.0;
    const std::int64_t left = part == EllipsePart::kRightHalf ? std::max(cx, 0) : 0;
    const std::int64_t right =
        part == EllipsePart::kLeftHalf ? std::min(cx, raster.maxX) : raster.maxX;
    const std::int64_t cap = std::max<std::int64_t>({cx - left, right - cx + ex, 0});
    const auto emit = [&](std::int64_t y, std::int64_t x) {
        const std::int64_t x1 = std::max(cx - x, left);
        const std::int64_t x2 = std::min(cx + x - ex, right);
        if (y >= 0 && y <= raster.maxY && x1 <= x2) {
            raster.span(raster, static_cast<std::int32_t>(y), static_cast<std::int32_t>(x1),
                        static_cast<std::int32_t>(x2));
        }
    };

    std::int64_t dy = FarthestRowOffset(raster, cy);
    std::int64_t x = 0;
    if (dy < e.shape.b) {
        x = std::min(FirstRowHalfWidth(e, static_cast<double>(dy) - rowShift), cap);
    } else {
        dy = e.shape.b;
    }
    for (; dy >= 1; --dy) {
        const std::int64_t lower = std::int64_t{cy} - dy;
        const std::int64_t upper = std::int64_t{cy} + dy - ey;
        if (lower > raster.maxY || upper < 0) {
            break;
        }
        x = AdvanceHalfWidth(e, x, static_cast<double>(dy) - rowShift, cap);
        if (part != EllipsePart::kLowerRows) {
            emit(lower, x);
        }
        if (part != EllipsePart::kUpperRows) {
            emit(upper, x);
        }
    }
    if (ey == 0) {
        emit(cy, a);
    }
}

} // namespace kv
