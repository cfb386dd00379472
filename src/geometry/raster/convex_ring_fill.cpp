/*
 * Fills a convex ring one row at a time. For each row inside the frame, FillConvexRing passes
 * every edge to IncludeEdge, which widens a ROW_EXTENT by the columns that edge covers there. The
 * extent is then joined to the previous row's and handed to ClampSpan. The nodes must form a
 * closed circular list, because both walks end on returning to the start.
 */
#include "geometry/raster/convex_ring_fill.hpp"

#include "foundation/numbers/numeric.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// Starts inverted, left above right, so the first Include sets both ends.
struct ROW_EXTENT {
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t right = std::numeric_limits<std::int64_t>::min();

    void Include(std::int64_t x) {
        left = std::min(left, x);
        right = std::max(right, x);
    }
};

// The x of the edge a-b (a.y < b.y) at height t.
double EdgeXAt(const RASTER_NODE& a, const RASTER_NODE& b, double t) {
    // Divides by the height difference, so horizontal edges must be handled before this is called.
    return a.x + ExactDifference(b.x, a.x) * (t - a.y) / ExactDifference(b.y, a.y);
}

// What the edge from p to q puts on row y, when it reaches that row.
void IncludeEdge(const RASTER_NODE& p, const RASTER_NODE& q, std::int64_t y, ROW_EXTENT& row) {
    const RASTER_NODE& a = p.y <= q.y ? p : q;
    const RASTER_NODE& b = p.y <= q.y ? q : p;
    if (y < a.y || y > b.y) {
        return;
    }
    if (a.y == b.y) {
        row.Include(a.x);
        row.Include(b.x);
        return;
    }
    const double t = static_cast<double>(y);
    const bool steep = std::abs(ExactDifference(b.x, a.x)) <= ExactDifference(b.y, a.y);
    if (steep) {
        row.Include(std::llround(EdgeXAt(a, b, t)));
        return;
    }
    // A flat edge covers several columns per row, so it is taken from half a row below to half a
    // row above, held to its own ends. From (0, 0) to (10, 2), row 1 runs from x = 2.5 to 7.5,
    // rounded to 3 and 8.
    const double lo = std::max(t - 0.5, static_cast<double>(a.y));
    const double hi = std::min(t + 0.5, static_cast<double>(b.y));
    row.Include(std::llround(EdgeXAt(a, b, lo)));
    row.Include(std::llround(EdgeXAt(a, b, hi)));
}

} // namespace

void FillConvexRing(RASTER_CONTEXT& raster, const RASTER_NODE* ring) {
    if (ring == nullptr) {
        return;
    }
    std::int64_t ymin = ring->y;
    std::int64_t ymax = ring->y;
    for (const RASTER_NODE* node = ring->next; node != ring; node = node->next) {
        ymin = std::min<std::int64_t>(ymin, node->y);
        ymax = std::max<std::int64_t>(ymax, node->y);
    }
    ymin = std::max<std::int64_t>(ymin, 0);
    ymax = std::min<std::int64_t>(ymax, raster.maxY);
    ROW_EXTENT previous;
    for (std::int64_t y = ymin; y <= ymax; ++y) {
        ROW_EXTENT row;
        const RASTER_NODE* node = ring;
        do {
            IncludeEdge(*node, *node->next, y, row);
            node = node->next;
        } while (node != ring);
        // The first row has no predecessor; the empty extent would drag its ends far out.
        if (y > ymin) {
            // Closes a gap between rows: if the previous row ended at 4 and this one starts at 8,
            // it is stretched to start at 5.
            row.left = std::min(row.left, previous.right + 1);
            row.right = std::max(row.right, previous.left - 1);
        }
        previous = row;
        // The clamps make the narrowing casts fit while keeping -1 and maxX + 1 as columns just
        // outside the frame.
        ClampSpan(raster, static_cast<std::int32_t>(y),
                  static_cast<std::int32_t>(std::clamp<std::int64_t>(row.left, -1, INT32_MAX)),
                  static_cast<std::int32_t>(
                      std::clamp<std::int64_t>(row.right, -1, std::int64_t{raster.maxX} + 1)));
    }
}

} // namespace kv
