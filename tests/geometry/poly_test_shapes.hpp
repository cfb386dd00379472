#pragma once

#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv {

// A polygon of raw vertex words, counted and boxed, with extra flags.
inline lPOLY* NewWordPoly(std::vector<std::int32_t> words, std::uint32_t flags = 0) {
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    poly->flags |= flags;
    return poly;
}

// A list of one group whose outline has the raw vertex words.
inline GroupListPtr WordGroup(std::vector<std::int32_t> words) {
    return GroupListPtr(NewPolyGroup(NewWordPoly(std::move(words))));
}

// The lists linked in the order given.
inline GroupListPtr ListOf(GroupListPtr list) {
    return list;
}
template <typename... LISTS>
GroupListPtr ListOf(GroupListPtr first, GroupListPtr second, LISTS... rest) {
    GroupListPtr list = ListOf(std::move(second), std::move(rest)...);
    LinkChainInFront(list, std::move(first));
    return list;
}

inline lPOLY WordPoly(std::vector<std::int32_t> words, std::uint32_t flags = 0) {
    lPOLY poly;
    poly.SetVertexWords(words, 0);
    poly.RecomputeBBox();
    poly.flags |= flags;
    return poly;
}

inline std::vector<std::int32_t> WordsOf(const lPOLY& poly) {
    return {poly.words, poly.words + poly.used};
}

// A polygon of plain vertices, as given.
inline lPOLY PointPoly(const std::vector<lPOINT>& points) {
    std::vector<std::int32_t> words;
    for (const lPOINT p : points) {
        words.push_back(p.x);
        words.push_back(p.y);
    }
    return WordPoly(words);
}

inline std::vector<lPOINT> Vertices(const lPOLY& poly) {
    std::vector<lPOINT> points;
    poly.ForEachVertex([&points](lPOINT p) { points.push_back(p); });
    return points;
}

inline bool HasVertex(const lPOLY& poly, lPOINT p) {
    const std::vector<lPOINT> points = Vertices(poly);
    return std::find(points.begin(), points.end(), p) != points.end();
}

} // namespace kv
