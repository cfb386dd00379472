#include "geometry/search/edge_bands.hpp"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

// Edges per band, on average: a location then asks few edges besides the
// ones its height crosses; and the most bands of one polygon.
constexpr std::size_t kEdgesPerBand = 2;
constexpr std::size_t kMostBands = 1 << 16;

} // namespace

EDGE_BANDS::EDGE_BANDS(const lPOLY& poly) {
    // The edges of the polygon's edge tree: an open polygon's last vertex
    // starts none.
    const std::int32_t edges =
        poly.words == nullptr ? 0 : (poly.IsOpen() ? poly.count - 1 : poly.count);
    lRECT frame = kEmptyRect;
    edges_.reserve(static_cast<std::size_t>(std::max(edges, 0)));
    for (std::int32_t i = 0, index = 0; i < edges; ++i, index = poly.NextVertex(index)) {
        const lRECT box = lRECT::FromCorners(poly.EdgeEndPoints(index));
        edges_.push_back({box, {&poly, index}});
        frame.Include(box);
    }
    if (edges_.empty()) {
        starts_.assign(2, 0);
        return;
    }
    bands_ = std::clamp<std::size_t>(edges_.size() / kEdgesPerBand, 1, kMostBands);
    low_ = static_cast<double>(frame.miny) - kReach;
    perUnit_ = static_cast<double>(bands_) / (static_cast<double>(frame.maxy) + kReach - low_);
    // Each edge's bands, worked out once for both passes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> reach(edges_.size());
    starts_.assign(bands_ + 1, 0);
    for (std::size_t i = 0; i < edges_.size(); ++i) {
        const lRECT& box = edges_[i].box;
        reach[i] = {static_cast<std::uint32_t>(Band(box.miny - kReach)),
                    static_cast<std::uint32_t>(Band(box.maxy + kReach))};
        for (std::uint32_t b = reach[i].first; b <= reach[i].second; ++b) {
            ++starts_[b + 1];
        }
    }
    for (std::size_t b = 0; b < bands_; ++b) {
        starts_[b + 1] += starts_[b];
    }
    filed_.resize(starts_[bands_]);
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < edges_.size(); ++i) {
        for (std::uint32_t b = reach[i].first; b <= reach[i].second; ++b) {
            filed_[next[b]++] = static_cast<std::uint32_t>(i);
        }
    }
}

std::span<const std::uint32_t> EDGE_BANDS::Near(double y) const {
    const std::size_t b = Band(y);
    return {filed_.data() + starts_[b], filed_.data() + starts_[b + 1]};
}

// Rises with y, so a height within an edge's grown box falls in a band it is
// filed in.
std::size_t EDGE_BANDS::Band(double y) const {
    const double b = (y - low_) * perUnit_;
    if (!(b > 0.0)) {
        return 0;
    }
    // Truncation is the floor of a positive number.
    return b >= static_cast<double>(bands_ - 1) ? bands_ - 1 : static_cast<std::size_t>(b);
}

} // namespace kv
