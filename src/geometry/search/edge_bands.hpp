#pragma once

#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/edge_tree.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// A polygon's edges filed by the horizontal bands of its box that they reach.
// A location at a height asks only the edges of its band, where the walk of
// the polygon's edge tree descends to every leaf near that height; each leaf
// decides alone, so both give the same answers (`LocateInBands`). Like the
// edge tree it refers to the polygon's words by index.
class EDGE_BANDS {
public:
    // An edge with its leaf box, the box of its two ends.
    struct EDGE {
        lRECT box;
        lpEDGE_PTR edge;
    };

    // Each edge is filed in the bands its box reaches grown by this much: a
    // location with no larger tolerance finds every edge it may use in one band.
    static constexpr double kReach = 1.0;

    explicit EDGE_BANDS(const lPOLY& poly);

    // Each edge once, in the polygon's order.
    std::span<const EDGE> Edges() const { return edges_; }
    // The indices in Edges() of those whose grown boxes may reach the height.
    std::span<const std::uint32_t> Near(double y) const;

private:
    std::size_t Band(double y) const;

    std::vector<EDGE> edges_;
    double low_ = 0.0;
    // Bands per unit of height.
    double perUnit_ = 1.0;
    std::size_t bands_ = 1;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> filed_;
};

} // namespace kv
