#pragma once

#include "geometry/primitives/rect.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kv {

// 0.8 times the side divided by the square root of the count, rounded half
// away from zero; 2 when that gives 0.
std::int32_t StripWidth(std::int64_t side, std::size_t count);
// The side across which strips are laid: the width with the axis flag.
std::int32_t StripWidth(std::int32_t width, std::int32_t height, bool alongX, std::size_t count);

// How items level along a strip's run are ordered across it: with the run
// (reversed in a descending strip), or ascending in every strip.
enum class StripTies : std::uint8_t { kWithRun, kAscending };

// The items in serpentine strips: columns (sorted by x, each column by y) or
// rows (sorted by y, each row by x), the first strip ascending, then
// alternately descending and ascending.
template <typename T, typename Position>
void OrderItemsInStrips(std::vector<T>& items, Position position, bool columns,
                        StripTies ties = StripTies::kWithRun) {
    if (items.empty()) {
        return;
    }
    lRECT box = kEmptyRect;
    for (const T& item : items) {
        const lPOINT p = position(item);
        box.IncludePoint(p.x, p.y);
    }
    auto along = [&](const T& item) {
        const lPOINT p = position(item);
        return columns ? p.x : p.y;
    };
    auto across = [&](const T& item) {
        const lPOINT p = position(item);
        return columns ? p.y : p.x;
    };
    const std::int64_t side =
        columns ? std::int64_t{box.maxx} - box.minx : std::int64_t{box.maxy} - box.miny;
    const std::int64_t width = StripWidth(side, items.size());
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return along(a) < along(b); });
    bool ascending = true;
    for (auto first = items.begin(); first != items.end();) {
        const std::int64_t limit = along(*first) + width;
        const auto last =
            std::find_if(first, items.end(), [&](const T& item) { return along(item) >= limit; });
        std::stable_sort(first, last, [&](const T& a, const T& b) {
            if (ties == StripTies::kAscending && across(a) == across(b)) {
                return along(a) < along(b);
            }
            const auto ka = std::pair(across(a), along(a));
            const auto kb = std::pair(across(b), along(b));
            return ascending ? ka < kb : kb < ka;
        });
        ascending = !ascending;
        first = last;
    }
}

// Greedy nearest neighbour from the lower-left corner of the points' box.
void OrderPointsNearest(std::vector<lPOINT>& points);
// Strips as columns when the points' box is less wide than high, else rows.
void OrderPointsInStrips(std::vector<lPOINT>& points);

// The length of the path through the points in order; 0 for fewer than two.
double PointListLength(std::span<const lPOINT> points);
// The same, appending the points to the path.
double PointPathLength(std::span<const lPOINT> points, std::vector<lPOINT>& path);

} // namespace kv
