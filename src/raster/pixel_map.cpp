/*
 * Converts board coordinates to pixels and polygons to the scan fills' coordinates. Fitted sets
 * the scale and the top left corner that the other conversions of the map work from, while
 * PolygonToPixels takes its own scale and origin, so it also serves finer grids. Board y runs up
 * and rows run down, so each conversion of y subtracts.
 */
#include "raster/pixel_map.hpp"

#include "geometry/arcs/poly_edge.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::view {

namespace {

// Far outside any raster, yet far from overflowing once offsets are added.
constexpr double kPixelLimit = 1.0e9;

std::int32_t ToPixelInt(double v) {
    return static_cast<std::int32_t>(std::clamp(std::floor(v), -kPixelLimit, kPixelLimit));
}

// Nearest grid position, for lengths and polygon points; ToPixelInt instead finds the pixel that
// holds a point, so 2.7 gives 3 here and 2 there.
std::int32_t RoundedPixel(double v) {
    return static_cast<std::int32_t>(std::clamp(std::round(v), -kPixelLimit, kPixelLimit));
}

} // namespace

PIXEL_MAP PIXEL_MAP::Fitted(const lRECT& window, std::int32_t width, std::int32_t height) {
    // At least one unit a side, so a window shrunk to a point does not divide by zero.
    const double w = std::max(1.0, static_cast<double>(window.maxx) - window.minx);
    const double h = std::max(1.0, static_cast<double>(window.maxy) - window.miny);
    // The smaller ratio lets the whole window fit. A 1000 x 500 window at the origin in 200 x 200
    // pixels gets scale 0.2, left 0 and top 250 + 500 = 750, with the spare rows split above and
    // below.
    const double scale = std::min(width / w, height / h);
    const double midX = (static_cast<double>(window.minx) + window.maxx) / 2;
    const double midY = (static_cast<double>(window.miny) + window.maxy) / 2;
    return {midX - width / scale / 2, midY + height / scale / 2, scale, width, height};
}

DPOINT PIXEL_MAP::Raw(lPOINT p) const {
    return {std::clamp((p.x - left) * scale, -kPixelLimit, kPixelLimit),
            std::clamp((top - p.y) * scale, -kPixelLimit, kPixelLimit)};
}

std::int32_t PIXEL_MAP::Column(double x) const {
    return ToPixelInt((x - left) * scale);
}

std::int32_t PIXEL_MAP::Row(double y) const {
    return ToPixelInt((top - y) * scale);
}

std::int32_t PIXEL_MAP::Pixels(double length) const {
    return RoundedPixel(length * scale);
}

bool PIXEL_MAP::Touches(const lRECT& box, double margin) const {
    const double right = left + width / scale;
    const double bottom = top - height / scale;
    // Edges count as touching, so a box that just meets the border is kept.
    return box.maxx + margin >= left && box.minx - margin <= right && box.maxy + margin >= bottom &&
           box.miny - margin <= top;
}

void PolygonToPixels(const lPOLY& poly, double scale, DPOINT origin, double originX, double originY,
                     lPOLY& out) {
    // Kept per thread, so repeated calls reuse its memory without sharing it.
    thread_local std::vector<std::int32_t> words;
    words.clear();
    const auto x = [&](std::int32_t v) { return RoundedPixel(originX + (v - origin.x) * scale); };
    const auto y = [&](std::int32_t v) { return RoundedPixel(originY - (v - origin.y) * scale); };
    std::int32_t vertices = 0;
    for (std::int32_t i = 0; i < poly.used;) {
        if (poly.words[i] == ARC_MARK) {
            // Mirroring the rows reverses the turn; without the flip the arc would run the other
            // way round.
            const std::int32_t turn = poly.words[i + 4] ^ AF_CCW;
            words.insert(words.end(), {ARC_MARK, x(poly.words[i + 1]), y(poly.words[i + 2]),
                                       RoundedPixel(poly.words[i + 3] * scale), turn,
                                       x(poly.words[i + 5]), y(poly.words[i + 6])});
            i += 7;
        } else {
            words.insert(words.end(), {x(poly.words[i]), y(poly.words[i + 1])});
            i += 2;
        }
        // An arc's seven words count as one vertex, like a plain vertex's two.
        ++vertices;
    }
    out.SetVertexWords(words, vertices);
    // Only the open flag is carried over; the arc flag and box are worked out again from the new
    // words.
    out.flags = poly.flags & PF_OPEN;
    out.RecomputeHasArcs();
    out.RecomputeBBox();
}

} // namespace kv::view
