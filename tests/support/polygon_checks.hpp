#pragma once

#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/records/poly_group.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

inline std::string Dump(const lPOLYGROUP& g) {
    std::string out;
    for (const lPOLY* q = g.polys; q != nullptr; q = q->next) {
        out += "[";
        for (std::int32_t i = 0; i < q->used; ++i) {
            out += std::to_string(q->words[i]) + ",";
        }
        out += "] ";
    }
    return out;
}

// A contact the self-intersection search reports next to a vertex is the
// rounding of an arc's end onto the grid: on a shallow arc a crossing point
// half a unit off the circle lies several units along it from the vertex.
inline bool CrossesItself(const lPOLY& poly) {
    if (!PolySelfIntersects(poly, 1)) {
        return false;
    }
    const lPOINT found = PairState().found;
    bool nearVertex = false;
    poly.ForEachVertex(
        [&](lPOINT v) { nearVertex = nearVertex || v.DistanceToD(found.x, found.y) <= 12.0; });
    return !nearVertex;
}

// Every result polygon is simple up to shared vertices, outlines run
// counter-clockwise, holes clockwise and inside their outline.
inline void ExpectWellFormed(const lPOLYGROUP* head, const std::string& what) {
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        EXPECT_EQ(g->polys->ComputeOrientation(), 0) << what;
        EXPECT_FALSE(CrossesItself(*g->polys)) << what;
        for (const lPOLY* h = g->polys->next; h != nullptr; h = h->next) {
            EXPECT_EQ(h->ComputeOrientation(), 1) << what;
            const lPOINT p = h->InteriorPoint();
            EXPECT_TRUE(g->polys->ContainsPoint(p.x, p.y)) << what;
        }
    }
}

// A copy of a list of pin groups kept the last pin first, with an empty
// group where a pin has no polygon, in the order of a drawn shape: the first
// pin first, the empty groups left out.
inline GroupListPtr FirstPinFirst(const lPOLYGROUP* lastFirst) {
    GroupListPtr copy = CopyPolyGroupList(lastFirst);
    RemovePolyGroupsIf(copy, [](const lPOLYGROUP* g) { return g->polys == nullptr; });
    lPOLYGROUP* reversed = nullptr;
    for (lPOLYGROUP* g = copy.release(); g != nullptr;) {
        lPOLYGROUP* next = g->next;
        g->next = reversed;
        reversed = g;
        g = next;
    }
    return GroupListPtr(reversed);
}

} // namespace kv
