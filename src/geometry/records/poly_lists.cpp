/*
 * Adds to and measures polygon lists, and gives points and point pairs a fixed order, so that an
 * edge named from either end yields the same pair.
 */
#include "geometry/records/poly_lists.hpp"

namespace kv {

lPOLY* PushFrontPolyCopy(lPOLY*& head, const lPOLY& poly) {
    auto* copy = new lPOLY(poly);
    ListPushFront(head, copy);
    return copy;
}

std::int64_t PolyChainMemorySize(const lPOLY* chain) {
    std::int64_t bytes = 0;
    for (const lPOLY* poly = chain; poly != nullptr; poly = poly->next) {
        bytes += kPolyRecordBytes + kPolyWordBytes * poly->used;
    }
    return bytes;
}

lRECT PolyNodeListBBox(const POLY_NODE* list) {
    lRECT box = kEmptyRect;
    for (const POLY_NODE* node = list; node != nullptr; node = node->next) {
        box.Include(node->poly->box);
    }
    return box;
}

// Casting x to unsigned puts negative values last: an x of -1 becomes 4294967295 and so sorts
// behind 5, while y keeps its signed order.
int ComparePointsXUnsigned(lPOINT a, lPOINT b) {
    const auto ax = static_cast<std::uint32_t>(a.x);
    const auto bx = static_cast<std::uint32_t>(b.x);
    if (ax != bx) {
        return ax < bx ? -1 : 1;
    }
    return a.y < b.y ? -1 : (a.y > b.y ? 1 : 0);
}

std::pair<lPOINT, lPOINT> OrderedPointPair(lPOINT a, lPOINT b) {
    return ComparePointsXUnsigned(a, b) > 0 ? std::pair{b, a} : std::pair{a, b};
}

int ComparePointPairs(const std::pair<lPOINT, lPOINT>& p, const std::pair<lPOINT, lPOINT>& q) {
    const int first = ComparePointsXUnsigned(p.first, q.first);
    return first != 0 ? first : ComparePointsXUnsigned(p.second, q.second);
}

} // namespace kv
