#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kv::view {

// The run-slice line from (x1, y1) to (x2, y2), already clipped, as spans
// span(row, from, to): a flat line one span, a vertical one a pixel per row,
// an x-major one a horizontal run of dx / dy pixels per row with half runs at
// both ends (the error term spreads the remainder), a y-major one a pixel per
// row stepping by Bresenham's rule.
template <typename Span>
void RunSliceLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Span span) {
    if (y1 == y2) {
        span(y1, std::min(x1, x2), std::max(x1, x2));
        return;
    }
    if (x1 == x2) {
        for (std::int64_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
            span(y, x1, x1);
        }
        return;
    }
    const std::int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const std::int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const std::int64_t step = ((x2 - x1) > 0) == ((y2 - y1) > 0) ? 1 : -1;
    if (dx >= dy) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const std::int64_t q = dx / dy;
        const std::int64_t m = dx % dy;
        std::int64_t row = y1;
        std::int64_t end = x1 + q / 2 - (q % 2 == 0 && m == 0 ? 1 : 0);
        span(row, x1, end);
        std::int64_t e = q % 2 != 0 ? m - dy : m - 2 * dy;
        for (std::int64_t i = 1; i < dy; ++i) {
            row += step;
            e += 2 * m;
            std::int64_t run = q;
            if (e > 0) {
                ++run;
                e -= 2 * dy;
            }
            span(row, end + 1, end + run);
            end += run;
        }
        span(row + step, end + 1, end + q / 2 + 1);
        return;
    }
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    std::int64_t x = x1;
    std::int64_t e = 2 * dx - dy;
    for (std::int64_t y = y1; y <= y2; ++y) {
        span(y, x, x);
        if (e >= 0) {
            x += step;
            e += 2 * dx - 2 * dy;
        } else {
            e += 2 * dx;
        }
    }
}

} // namespace kv::view
