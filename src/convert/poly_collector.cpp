/*
 * Grows a polygon in the builder's buffer, dropping a shared vertex by shortening the used byte
 * count, then copies it out as an lPOLY.
 */
#include "convert/poly_collector.hpp"

namespace kv {

namespace {

constexpr std::size_t kPointBytes = 8;

} // namespace

void lPOLY_COLLECTOR::AddChainEdge(const lPOLY_EDGE& edge) {
    if (WordCount() >= 2 && LastPoint() == edge.StartPoint()) {
        buffer.used -= kPointBytes;
    }
    AddEdge(edge);
}

void lPOLY_COLLECTOR::CloseOutline() {
    // A lone point is two words and equals its own start, so it is kept.
    if (WordCount() > 2 && LastPoint() == StartPoint()) {
        buffer.used -= kPointBytes;
    }
}

lPOLY lPOLY_COLLECTOR::Poly(bool open) const {
    lPOLY poly;
    poly.flags = open ? PF_OPEN : 0;
    if (MoveWordsTo(poly)) {
        poly.RecomputeBBox();
    }
    return poly;
}

} // namespace kv
