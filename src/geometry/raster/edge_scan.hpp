#pragma once

#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// An edge that spans the rows being scanned: a straight edge from (x0, y0)
// with k = dx / dy, h = dy; an arc about the centre (x0, y0) with h its
// radius, k = 1 (0 for radius 0) and arcSide -1 when it lies left of the
// centre. Its crossings are clamped to [xmin, xmax].
struct SCAN_ACTIVE_EDGE {
    std::int32_t xmin = 0;
    std::int32_t xmax = 0;
    std::int32_t vertex = 0;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    double k = 0.0;
    double h = 0.0;
    std::int32_t arcSide = 0;
};

// The scan state of one polygon, whose edges may be straight or arcs: for
// each row y, where the boundary crosses the line y + 0.5. Arcs are split at
// the axis points of their circle, so that every edge is monotone in y and
// crosses a row once. Vertices are sorted by y once; a row costs only the
// edges active on it. Rows must be advanced in increasing order.
class EDGE_SCAN {
public:
    explicit EDGE_SCAN(const lPOLY& poly);

    // Appends the active edge of the edge that starts at vertex v.
    void AddEdge(std::int32_t v);
    // Removes the active edge that starts at vertex v, keeping the others' order.
    void RemoveEdge(std::int32_t v);
    // Updates the active edges for row y and appends their crossings.
    void Advance(std::int32_t y, std::vector<std::int32_t>& crossings);
    static std::int32_t CrossingAt(const SCAN_ACTIVE_EDGE& edge, std::int32_t y);

    std::int32_t VertexCount() const { return static_cast<std::int32_t>(vertices_.size()); }
    // The box of the vertices (arc pieces end at their axis points, so it
    // holds the arcs too); empty without vertices.
    const lRECT& Box() const { return box_; }

private:
    // A vertex and the edge that starts there, running to the next vertex.
    struct SCAN_VERTEX {
        std::int32_t x;
        std::int32_t y;
        bool arc;
        lPOINT centre;
        std::int32_t radius;
    };

    void AddVertices(const lPOLY& poly);
    std::int32_t Following(std::int32_t v) const;

    std::vector<SCAN_VERTEX> vertices_;
    std::vector<std::int32_t> order_;
    std::vector<SCAN_ACTIVE_EDGE> active_;
    std::size_t next_ = 0;
    lRECT box_ = kEmptyRect;
};

// Fills the group row by row from its outline's lowest y to one below its
// highest, every step rows (at least 1): the crossings of all its polygons
// are paired even-odd, so holes and overlaps cancel, and each pair that meets
// the outline's columns goes to the callback as (y, x1, x2). True when the
// callback returned true, which stops the fill at once.
bool ScanFillGroup(std::int32_t step, const lPOLYGROUP& group,
                   const std::function<bool(std::int32_t, std::int32_t, std::int32_t)>& callback);
// ScanFillGroup with each span whose ends differ as the one-row box
// {x1, y, x2, y}; a step of 0 is 1.
void ScanFillGroupSpans(const lPOLYGROUP& group, const std::function<void(const lRECT&)>& fn,
                        std::int32_t step);

// One scanner per polygon of the chain that starts at first (all of it when
// wholeChain, else the first alone), with one crossing array for all.
struct CHAIN_SCAN {
    CHAIN_SCAN(const lPOLY* first, bool wholeChain);

    // The sorted crossings of every scanner at row y, then the sentinel 0x7FFFFFFF.
    const std::vector<std::int32_t>& Row(std::int32_t y);

    std::vector<EDGE_SCAN> scanners;
    std::vector<std::int32_t> crossings;
    lRECT box = kEmptyRect;
};

} // namespace kv
