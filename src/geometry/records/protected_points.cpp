#include "geometry/records/protected_points.hpp"

#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

thread_local std::vector<lPOINT> ProtectedPoints;

void ClearProtectedPoints() {
    ProtectedPoints.clear();
}

namespace {

// Flipping the sign bit orders signed words as unsigned ones.
constexpr std::uint32_t kProtectedSignFlip = 0x80000000U;

// A position as one word ordered as PointLess orders points: x, then y.
std::uint64_t PositionKey(lPOINT p) {
    return (std::uint64_t{static_cast<std::uint32_t>(p.x) ^ kProtectedSignFlip} << 32) |
           (static_cast<std::uint32_t>(p.y) ^ kProtectedSignFlip);
}

lPOINT PositionOfKey(std::uint64_t key) {
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32) ^ kProtectedSignFlip),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(key) ^ kProtectedSignFlip)};
}

} // namespace

// The positions of the vertices, a repeat of the vertex before and the closing
// copy of the first left out, sorted as plain words: the clean-up asks for
// this on every polygon a Boolean operation emits.
void BuildProtectedPoints(const lPOLY& poly) {
    ClearProtectedPoints();
    if (poly.words == nullptr || poly.used == 0) {
        return;
    }
    thread_local std::vector<std::uint64_t> keys;
    keys.clear();
    std::int32_t index = 0;
    do {
        const std::uint64_t key = PositionKey(poly.PointOf(index));
        if (keys.empty() || keys.back() != key) {
            keys.push_back(key);
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    if (keys.size() > 1 && keys.back() == keys.front()) {
        keys.pop_back();
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (keys[i] == keys[i - 1] &&
            (ProtectedPoints.empty() || PositionKey(ProtectedPoints.back()) != keys[i])) {
            ProtectedPoints.push_back(PositionOfKey(keys[i]));
        }
    }
}

bool IsProtectedPoint(lPOINT p) {
    return std::binary_search(ProtectedPoints.begin(), ProtectedPoints.end(), p, PointLess);
}

} // namespace kv
