#pragma once

#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/group_trees.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace kv {

// Marks an arc entry in raw vertex words; one letter keeps a vertex row on one
// line.
inline constexpr std::int32_t M = ARC_MARK;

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

// The box (x0,y0)-(x1,y1), counter-clockwise from its lower left corner.
inline lPOLY BoxPoly(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    return WordPoly({x0, y0, x1, y0, x1, y1, x0, y1});
}

inline lPOLY SquarePoly(std::int32_t x, std::int32_t y, std::int32_t size) {
    return BoxPoly(x, y, x + size, y + size);
}

// The square 0..100 with the hole 40..60.
inline lPOLYGROUP Annulus() {
    lPOLYGROUP group(SquarePoly(0, 0, 100));
    group.AddHole(new lPOLY(SquarePoly(40, 40, 20)));
    return group;
}

// Edge trees over a copy of the group.
inline std::unique_ptr<GROUP_EDGE_TREES> EdgeTreesOf(const lPOLYGROUP& g, int flag) {
    auto t = std::make_unique<GROUP_EDGE_TREES>();
    t->group = new lPOLYGROUP(g);
    t->Ensure(flag);
    return t;
}

inline lPOLY_EDGE SegmentEdge(lPOINT a, lPOINT b) {
    return {{a, b, ORIGIN, 0, 0}, 0};
}

// Two segments sharing an end, at either end of each, the other ends from 1
// to 2^26 away, at any angle; one pair in three runs nearly straight on or
// nearly back over the first, within a few units of its line.
inline std::pair<END_PTS, END_PTS> RandomCornerPair(std::mt19937& random) {
    std::uniform_int_distribution<std::int32_t> place(-(1 << 30), 1 << 30);
    std::uniform_int_distribution<int> scale(0, 26);
    std::uniform_int_distribution<int> choice(0, 5);
    std::uniform_int_distribution<std::int32_t> wobble(-3, 3);
    const auto along = [&] {
        const std::int32_t reach = 1 << scale(random);
        std::uniform_int_distribution<std::int32_t> d(-reach, reach);
        return lPOINT{d(random), d(random)};
    };
    const lPOINT v{place(random), place(random)};
    const lPOINT u = along();
    lPOINT w = along();
    const int how = choice(random);
    if (how < 2) {
        const std::int32_t sign = how == 0 ? 1 : -1;
        w = {sign * (u.x / 2) + wobble(random), sign * (u.y / 2) + wobble(random)};
    }
    const lPOINT a{v.x + u.x, v.y + u.y};
    const lPOINT b{v.x + w.x, v.y + w.y};
    const bool flipA = choice(random) % 2 == 0;
    const bool flipB = choice(random) % 2 == 0;
    return {flipA ? END_PTS{a, v} : END_PTS{v, a}, flipB ? END_PTS{b, v} : END_PTS{v, b}};
}

inline lPOLY_EDGE ArcEdge(lPOINT start, lPOINT end, lPOINT centre, std::int32_t radius,
                          std::uint32_t flags = EF_ARC) {
    lPOLY_EDGE edge{{start, end, centre, radius, 0}, flags};
    edge.ComputeQuadrantMask();
    return edge;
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

// Signed: outlines and holes count with their own directions.
inline double SignedAreaOfList(const lPOLYGROUP* head) {
    double area = 0;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            area += p->SignedArea();
        }
    }
    return area;
}

// The holes of every group of the list.
inline std::int32_t HoleCountOf(const lPOLYGROUP* head) {
    std::int32_t n = 0;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        for (const lPOLY* h = g->polys != nullptr ? g->polys->next : nullptr; h != nullptr;
             h = h->next) {
            ++n;
        }
    }
    return n;
}

// One group per box {x0, y0, x1, y1}, in the order given.
inline GroupListPtr BoxGroupList(const std::vector<std::vector<std::int32_t>>& boxes) {
    GroupListPtr list;
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        lPOLYGROUP* g = NewPolyGroup(new lPOLY(BoxPoly((*it)[0], (*it)[1], (*it)[2], (*it)[3])));
        g->next = list.release();
        list.reset(g);
    }
    return list;
}

} // namespace kv
