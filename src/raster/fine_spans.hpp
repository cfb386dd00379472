#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/raster/raster_context.hpp"
#include "raster/raster_painter.hpp"

#include <cmath>
#include <cstdint>

namespace kv::view {

// The polygon fills run at twice the raster's resolution and pass on the
// pixels whose centres a span covers: fine column 2k is the centre of pixel
// column k, fine row 2r the centre row of pixel row r, odd rows are dropped.
// A span holds the centres from its left crossing up to, not including, its
// right one, as the scan takes rows: crossings are rounded to fine columns,
// and a span closed at both ends would add half a fine column to each on
// average (thin slanted strokes came out 2 % heavier).
class FINE_SPANS final : public SPAN_TARGET {
public:
    explicit FINE_SPANS(RASTER_PAINTER& painter) : painter_(painter) {}

    void WriteSpan(std::int32_t y, std::int32_t x1, std::int32_t x2) override {
        if (y % 2 != 0) {
            return;
        }
        const std::int32_t from = (x1 + 1) / 2;
        const std::int32_t to = x2 > 0 ? (x2 - 1) / 2 : -1;
        if (from <= to) {
            painter_.FillSpan(y / 2, from, to);
        }
    }

private:
    RASTER_PAINTER& painter_;
};

// The fill context of a raster of width x height pixels at the fine scale.
inline kv::RASTER_CONTEXT FineFillContext(FINE_SPANS& spans, std::int64_t width,
                                          std::int64_t height) {
    const auto frame = [](std::int64_t pixels) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(2 * pixels - 1, 0, INT32_MAX));
    };
    return kv::RASTER_CONTEXT(spans, frame(width), frame(height));
}

// A continuous pixel point (pixel i spans [i, i + 1)) in fine scan
// coordinates: columns at pixel centres, rows half a fine row above them.
inline double FineX(double u) {
    return 2.0 * u - 1.0;
}
inline double FineY(double v) {
    return 2.0 * v - 0.5;
}

} // namespace kv::view
