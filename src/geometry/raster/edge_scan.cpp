/*
 * Scan-converts polygons with straight and arc edges into sorted x crossings and fills between
 * them. EDGE_SCAN turns one polygon into a ring of vertices, sorts them by y and keeps a list of
 * the edges active on the current row. CHAIN_SCAN advances one such scanner per polygon and merges
 * their crossings into a shared array. ScanFillGroup pairs these for its callback. The scanners
 * only move forward, so rows must come in increasing y and a new fill needs a new CHAIN_SCAN.
 */
#include "geometry/raster/edge_scan.hpp"

#include "foundation/numbers/numeric.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

namespace {

constexpr std::int32_t kCrossingSentinel = 0x7FFFFFFF;

// The arc's pieces between the axis points it passes, in its own direction:
// points relative to the centre, first the start, last the end.
std::size_t ArcPiecePoints(const lPOLY_EDGE& edge, std::array<lPOINT, 7>& points) {
    const bool ccw = (edge.flags & EF_CCW) != 0;
    // The split works on a clockwise arc, so a counterclockwise one goes in with its ends swapped
    // and its points are reversed afterwards.
    lARC clockwise{ccw ? edge.end : edge.start, ccw ? edge.start : edge.end, edge.centre,
                   edge.radius, 0};
    clockwise.ComputeQuadrantMask();
    const lPOINT* last = clockwise.SplitPoints(points.data(), true);
    // SplitPoints returns the address of the last point, not one past it, hence the added 1.
    const auto count = static_cast<std::size_t>(last - points.data()) + 1;
    if (ccw) {
        std::reverse(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return count;
}

} // namespace

EDGE_SCAN::EDGE_SCAN(const lPOLY& poly) {
    AddVertices(poly);
    const auto n = vertices_.size();
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        order_[i] = static_cast<std::int32_t>(i);
    }
    // Sorts indices rather than the vertices, whose ring order Following and the neighbour lookups
    // in Advance depend on.
    std::sort(order_.begin(), order_.end(), [this](std::int32_t a, std::int32_t b) {
        return vertices_[static_cast<std::size_t>(a)].y < vertices_[static_cast<std::size_t>(b)].y;
    });
    active_.reserve(n);
}

void EDGE_SCAN::AddVertices(const lPOLY& poly) {
    // Such a polygon leaves the scanner without vertices, and Advance then adds no crossings.
    if (lPOLY::IsDegenerate(&poly)) {
        return;
    }
    vertices_.reserve(static_cast<std::size_t>(poly.count) + 8);
    // Every edge, the closing one of an open polygon too: a fill needs a ring.
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = poly.GetEdgeUnnormalizedAndAdvance(index);
        if (!edge.IsArc()) {
            vertices_.push_back({edge.start.x, edge.start.y, false, ORIGIN, 0});
            box_.IncludePoint(edge.start.x, edge.start.y);
            continue;
        }
        std::array<lPOINT, 7> points{};
        const std::size_t count = ArcPiecePoints(edge, points);
        // The last point is left out because the next edge starts there; the i == 0 case still
        // keeps one vertex for an arc that yields a single point.
        for (std::size_t i = 0; i + 1 < count || i == 0; ++i) {
            const lPOINT p = edge.centre + points[i];
            vertices_.push_back({p.x, p.y, true, edge.centre, edge.radius});
            box_.IncludePoint(p.x, p.y);
        }
    } while (index != 0);
}

std::int32_t EDGE_SCAN::Following(std::int32_t v) const {
    return v + 1 == VertexCount() ? 0 : v + 1;
}

void EDGE_SCAN::AddEdge(std::int32_t v) {
    const SCAN_VERTEX& from = vertices_[static_cast<std::size_t>(v)];
    const SCAN_VERTEX& to = vertices_[static_cast<std::size_t>(Following(v))];
    SCAN_ACTIVE_EDGE edge;
    edge.xmin = std::min(from.x, to.x);
    edge.xmax = std::max(from.x, to.x);
    edge.vertex = v;
    if (from.arc) {
        edge.x0 = from.centre.x;
        edge.y0 = from.centre.y;
        edge.h = from.radius;
        edge.k = edge.h == 0.0 ? 0.0 : 1.0;
        // A piece between axis points stays on one side of the centre, so one end left of it
        // decides for the whole piece.
        edge.arcSide = from.x < from.centre.x || to.x < from.centre.x ? -1 : 1;
    } else {
        edge.x0 = from.x;
        edge.y0 = from.y;
        edge.h = ExactDifference(to.y, from.y);
        // The height is not zero here, since Advance adds an edge only when one end is at or below
        // the row and the other above it.
        edge.k = ExactDifference(to.x, from.x) / edge.h;
    }
    active_.push_back(edge);
}

void EDGE_SCAN::RemoveEdge(std::int32_t v) {
    // An edge that began and ended between two stepped rows was never added, so not finding it is
    // normal.
    const auto found = std::find_if(active_.begin(), active_.end(),
                                    [v](const SCAN_ACTIVE_EDGE& e) { return e.vertex == v; });
    if (found != active_.end()) {
        active_.erase(found);
    }
}

void EDGE_SCAN::Advance(std::int32_t y, std::vector<std::int32_t>& crossings) {
    const auto yOf = [this](std::int32_t v) { return vertices_[static_cast<std::size_t>(v)].y; };
    const std::int32_t n = VertexCount();
    // Takes in every vertex up to row y, including those on rows a larger step skipped. An edge is
    // active from its lower end's row up to, but not including, its upper end's row; horizontal
    // edges never become active.
    while (next_ < order_.size() && yOf(order_[next_]) <= y) {
        const std::int32_t v = order_[next_++];
        const std::int32_t p = v == 0 ? n - 1 : v - 1;
        const std::int32_t s = Following(v);
        if (yOf(p) < y) {
            RemoveEdge(p);
        } else if (yOf(p) > y) {
            AddEdge(p);
        }
        if (yOf(s) < y) {
            RemoveEdge(v);
        } else if (yOf(s) > y) {
            AddEdge(v);
        }
    }
    for (const SCAN_ACTIVE_EDGE& edge : active_) {
        crossings.push_back(CrossingAt(edge, y));
    }
}

std::int32_t EDGE_SCAN::CrossingAt(const SCAN_ACTIVE_EDGE& edge, std::int32_t y) {
    // Vertices have integer y, so the sampling line at y + 0.5 never passes through one. For the
    // edge (0, 0) to (10, 4), k is 2.5; on row 1, d is 1.5 and the offset 3.75, giving x = 4.
    const double d = (y + 0.5) - edge.y0;
    double offset = edge.k * d;
    if (edge.arcSide != 0) {
        // Half the chord at height d, from radius squared minus d squared in factored form; 0 when
        // the line misses the circle. With radius 5 and d = 2.5 it is about 4.33.
        const double e =
            edge.h - d > 0.0 && edge.h + d > 0.0 ? std::sqrt((edge.h + d) * (edge.h - d)) : 0.0;
        offset = edge.k * (edge.arcSide < 0 ? -e : e);
    }
    // Clamped before rounding, so that a nearly flat edge cannot overflow.
    const double x = std::clamp(edge.x0 + offset, static_cast<double>(edge.xmin) - 1.0,
                                static_cast<double>(edge.xmax) + 1.0);
    return static_cast<std::int32_t>(std::clamp<long long>(std::llround(x), edge.xmin, edge.xmax));
}

CHAIN_SCAN::CHAIN_SCAN(const lPOLY* first, bool wholeChain) {
    std::size_t total = 0;
    for (const lPOLY* poly = first; poly != nullptr; poly = wholeChain ? poly->next : nullptr) {
        scanners.emplace_back(*poly);
        total += static_cast<std::size_t>(scanners.back().VertexCount());
        box = lRECT::Union(box, scanners.back().Box());
    }
    // Each vertex starts one edge, so a row has at most total crossings, plus the sentinel.
    crossings.reserve(total + 1);
}

// The returned array is reused: the next call overwrites it.
const std::vector<std::int32_t>& CHAIN_SCAN::Row(std::int32_t y) {
    crossings.clear();
    for (EDGE_SCAN& scanner : scanners) {
        scanner.Advance(y, crossings);
    }
    std::sort(crossings.begin(), crossings.end());
    crossings.push_back(kCrossingSentinel);
    return crossings;
}

bool ScanFillGroup(std::int32_t step, const lPOLYGROUP& group,
                   const std::function<bool(std::int32_t, std::int32_t, std::int32_t)>& callback) {
    if (group.polys == nullptr) {
        return false;
    }
    CHAIN_SCAN scan(group.polys, true);
    // The first polygon of the group is its outline and alone sets the range of rows and columns;
    // the others only contribute crossings.
    const lRECT outline = scan.scanners.front().Box();
    const std::int64_t rowStep = std::max(step, 1);
    // A 64-bit y lets the last step pass the int32 limit without overflow.
    for (std::int64_t y = outline.miny; y < outline.maxy; y += rowStep) {
        const std::vector<std::int32_t>& row = scan.Row(static_cast<std::int32_t>(y));
        // Crossings 2, 6, 9, 14 and the sentinel give the pairs (2, 6) and (9, 14); the sentinel
        // is then left without a partner and ends the loop. Sorted order lets it stop early at the
        // first pair starting right of the outline.
        for (std::size_t i = 0; i + 1 < row.size() && row[i] <= outline.maxx; i += 2) {
            if (row[i + 1] >= outline.minx &&
                callback(static_cast<std::int32_t>(y), row[i], row[i + 1])) {
                return true;
            }
        }
    }
    return false;
}

void ScanFillGroupSpans(const lPOLYGROUP& group, const std::function<void(const lRECT&)>& fn,
                        std::int32_t step) {
    ScanFillGroup(step == 0 ? 1 : step, group,
                  [&fn](std::int32_t y, std::int32_t x1, std::int32_t x2) {
                      if (x1 != x2) {
                          fn({x1, y, x2, y});
                      }
                      // Returning false keeps the fill going through all rows.
                      return false;
                  });
}

} // namespace kv
