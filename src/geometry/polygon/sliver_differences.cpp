/*
 * Decides whether two group lists cover nearly the same area, ignoring leftovers too narrow to
 * hold a large enough circle. Comparing box sizes gives a cheap refusal first. Otherwise each list
 * is united, the other is cut out of it, and the normalised leftovers are measured by their
 * inscribed circles.
 */
#include "geometry/polygon/sliver_differences.hpp"

#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_lists.hpp"

#include <cmath>

namespace kv {

namespace {

// The inscribed circle of the centre found must clear the width by this much
// before a piece counts as wide.
constexpr double kWidthMargin = 3.0;

// Compares sizes only, not positions: a box 3 wider and 4 taller gives 5, which does not exceed a
// width of 5.
bool BoxSizesDifferBy(const lRECT& a, const lRECT& b, std::uint32_t width) {
    const double dw =
        (static_cast<double>(a.maxx) - a.minx) - (static_cast<double>(b.maxx) - b.minx);
    const double dh =
        (static_cast<double>(a.maxy) - a.miny) - (static_cast<double>(b.maxy) - b.miny);
    return std::hypot(dw, dh) > width;
}

// Some piece of from minus cutters is wider than width.
bool HasWidePiece(const GRP_QT& from, const GRP_QT& cutters, std::uint32_t width) {
    GRP_QT difference(from);
    // ReleaseGroups takes the groups out of the set, so a copy is used: the caller needs both sets
    // again with their roles swapped.
    GRP_QT cutterCopy(cutters);
    cutterCopy.FlattenTree();
    GroupListPtr cut(cutterCopy.ReleaseGroups());
    CutPolygonsFromSet(difference, cut);
    difference.FlattenTree();
    const NORMALIZE_OPTIONS options{false, SELF_INTERSECTION_TEST::Strict, false, 10};
    for (const lPOLYGROUP* g = difference.Groups(); g != nullptr; g = g->next) {
        GroupListPtr piece;
        AssignPolyGroupListFromGroup(piece, *g);
        NormalizePolyGroupList(piece, options);
        for (const lPOLYGROUP* p = piece.get(); p != nullptr; p = p->next) {
            if (!lPOLYGROUP::IsDegenerate(p) && HasPoint(InscribedPointForWidth(*p, width))) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

lPOINT InscribedPointForWidth(const lPOLYGROUP& group, std::uint32_t width) {
    if (lPOLYGROUP::IsDegenerate(&group)) {
        return kNoPoint;
    }
    const INSCRIBED_CIRCLE circle = InscribedCircleOfPolyGroup(group);
    // The margin is added to the diameter, so for width 10 a radius of 4 passes (11) and 3.5 does
    // not (10).
    if (!HasPoint(circle.centre) || 2 * circle.radius + kWidthMargin <= width ||
        !group.polys->ContainsPoint(circle.centre.x, circle.centre.y)) {
        return kNoPoint;
    }
    return circle.centre;
}

bool DiffersOnlyBySlivers(const lPOLYGROUP* a, std::uint32_t width, const lPOLYGROUP* b) {
    if (BoxSizesDifferBy(PolyGroupListBBox(a), PolyGroupListBBox(b), width)) {
        return false;
    }
    const OperationScope scope(nullptr, 1);
    GRP_QT setA(a);
    GRP_QT setB(b);
    setA.UnionAll();
    setB.UnionAll();
    // Both directions are needed, since a minus b shows nothing of what b alone covers.
    return !HasWidePiece(setA, setB, width) && !HasWidePiece(setB, setA, width);
}

} // namespace kv
