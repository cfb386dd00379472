/*
 * Decides whether two elements, or the contents of two nodes, are the same although their lists
 * may be ordered differently. A node comparison pairs REGIONs by kind and D-code, then pairs the
 * records inside them one to one, and each pair of records is judged by geometry, net word and
 * properties. Polygons are first brought to one standard list of edges, which plain vector
 * comparison can then settle.
 */
#include "board/edit/record_matching.hpp"

#include "board/elements/element_properties.hpp"
#include "geometry/arcs/poly_edge.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace kv {

namespace {

// An edge in stated order: ends, centre and 0 straight, 1 clockwise, 2
// counter-clockwise.
using EDGE_KEY = std::array<std::int32_t, 7>;

// Swaps the ends and the turn but keeps the centre: 3 - 1 gives 2 and 3 - 2 gives 1, while a
// straight edge stays 0.
EDGE_KEY ReversedEdge(const EDGE_KEY& e) {
    return {e[2], e[3], e[0], e[1], e[4], e[5], e[6] == 0 ? 0 : 3 - e[6]};
}

// The smallest rotation of a closed sequence of edges.
std::vector<EDGE_KEY> SmallestRotation(const std::vector<EDGE_KEY>& edges) {
    std::vector<EDGE_KEY> best = edges;
    const auto smallest = std::min_element(edges.begin(), edges.end());
    for (auto it = smallest; it != edges.end(); ++it) {
        // The smallest edge may occur more than once, so each place it occurs is tried as a start.
        // With A < B < C, the edges A B A C give the candidates A B A C and A C A B, and the first
        // wins. Without this the start vertex could decide the result.
        if (*it != *smallest) {
            continue;
        }
        std::vector<EDGE_KEY> rotated(it, edges.end());
        rotated.insert(rotated.end(), edges.begin(), it);
        best = std::min(best, rotated);
    }
    return best;
}

// A polygon as the smaller of its two running directions, each from its
// smallest edge.
std::vector<EDGE_KEY> ShapeOf(const lPOLY& poly) {
    std::vector<EDGE_KEY> edges;
    poly.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t index) {
        const END_PTS ends = poly.EdgeEndPoints(index);
        const std::int32_t turn = !edge.IsArc() ? 0 : ((edge.flags & EF_CCW) != 0 ? 2 : 1);
        // A straight edge gets centre 0, 0, so a value left in its unused centre cannot make equal
        // shapes differ.
        edges.push_back({ends.start.x, ends.start.y, ends.end.x, ends.end.y,
                         turn != 0 ? edge.centre.x : 0, turn != 0 ? edge.centre.y : 0, turn});
    });
    if (edges.empty()) {
        return edges;
    }
    std::vector<EDGE_KEY> reversed;
    // Edges are taken last to first with their ends swapped, which keeps them joined: PQ, QR, RP
    // becomes PR, RQ, QP.
    for (auto it = edges.rbegin(); it != edges.rend(); ++it) {
        reversed.push_back(ReversedEdge(*it));
    }
    return std::min(SmallestRotation(edges), SmallestRotation(reversed));
}

std::vector<std::vector<EDGE_KEY>> ShapesOf(const lPOLYGROUP& group) {
    std::vector<std::vector<EDGE_KEY>> shapes;
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        shapes.push_back(ShapeOf(*poly));
    }
    // Sorting makes the order of polygons irrelevant; repeated polygons stay in the list and
    // count.
    std::sort(shapes.begin(), shapes.end());
    return shapes;
}

bool SameProps(const EL_PROP_LIST* a, const EL_PROP_LIST* b) {
    // Two missing lists match, but a missing list does not match an empty one.
    return a == nullptr || b == nullptr ? a == b : SamePropertyLists(*a, *b);
}

// Both records must really be of the given kind, since it alone picks the casts. A kind not listed
// never matches, not even with itself.
bool SameGeometry(std::uint8_t kind, const ELEMENT_RECORD& a, const ELEMENT_RECORD& b) {
    switch (kind) {
    case kFlash:
        return static_cast<const FLASH_RECORD&>(a).point ==
               static_cast<const FLASH_RECORD&>(b).point;
    case kStraight:
        return static_cast<const STRAIGHT_RECORD&>(a).segment ==
               static_cast<const STRAIGHT_RECORD&>(b).segment;
    case kArc:
        return static_cast<const ARC_RECORD&>(a).arc.Equals(static_cast<const ARC_RECORD&>(b).arc);
    case kRegionKind:
        return ShapesOf(static_cast<const REGION_RECORD&>(a).group) ==
               ShapesOf(static_cast<const REGION_RECORD&>(b).group);
    case kRoutingPath:
        return static_cast<const ROUTING_PATH_RECORD&>(a).path ==
               static_cast<const ROUTING_PATH_RECORD&>(b).path;
    case kComponent: {
        const auto& x = static_cast<const COMPONENT_RECORD&>(a).component;
        const auto& y = static_cast<const COMPONENT_RECORD&>(b).component;
        return x && y ? *x == *y : x == y;
    }
    default:
        return false;
    }
}

// The records of one REGION match those of the other one to one.
bool SameRecords(const REGION& a, const REGION& b) {
    std::vector<const ELEMENT_RECORD*> unmatched;
    for (const ELEMENT_RECORD* r = b.records; r != nullptr; r = r->next) {
        unmatched.push_back(r);
    }
    for (const ELEMENT_RECORD* r = a.records; r != nullptr; r = r->next) {
        const auto it =
            std::find_if(unmatched.begin(), unmatched.end(), [&](const ELEMENT_RECORD* u) {
                return SameElementRecord(a.kind, *r, *u);
            });
        if (it == unmatched.end()) {
            return false;
        }
        // A record of b is used up by its match, so duplicates are counted: P P Q against P Q Q
        // fails at the second P.
        unmatched.erase(it);
    }
    return unmatched.empty();
}

std::size_t RegionCount(const NODE& node) {
    std::size_t count = 0;
    for (const REGION* r = node.chain; r != nullptr; r = r->next) {
        ++count;
    }
    return count;
}

} // namespace

bool SamePropertyLists(const EL_PROP_LIST& a, const EL_PROP_LIST& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const EL_PROP& x, const EL_PROP& y) {
                          return x.definition == y.definition && x.reference == y.reference &&
                                 x.number == y.number && x.boolean == y.boolean;
                      });
}

bool SameElementRecord(std::uint8_t kind, const ELEMENT_RECORD& a, const ELEMENT_RECORD& b) {
    auto& x = const_cast<ELEMENT_RECORD&>(a);
    auto& y = const_cast<ELEMENT_RECORD&>(b);
    const std::int32_t* netA = GetRecordNetWord(kind, &x);
    const std::int32_t* netB = GetRecordNetWord(kind, &y);
    return SameGeometry(kind, a, b) && (netA == nullptr || *netA == *netB) &&
           SameProps(GetRecordPropertyList(kind, &x), GetRecordPropertyList(kind, &y));
}

bool SameNodeContents(const NODE& a, const NODE& b) {
    // Equal counts rule out a REGION found only in b, given one REGION per kind and D-code in a
    // chain. REGIONs without records count too.
    if (RegionCount(a) != RegionCount(b)) {
        return false;
    }
    for (const REGION* r = a.chain; r != nullptr; r = r->next) {
        if (IsBlockKind(r->kind)) {
            continue;
        }
        const REGION* other = FindRegionInSublayer(b.chain, r->kind, r->dcode);
        if (other == nullptr || !SameRecords(*r, *other)) {
            return false;
        }
    }
    return true;
}

} // namespace kv
