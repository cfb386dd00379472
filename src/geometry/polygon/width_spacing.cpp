/*
 * Measures the narrowest width of a polygon and the least spacing between polygons, as a rounded
 * length plus the segment that shows it. PolygonWidthBelow tries simple shapes first, then
 * segments across from concave corners, and then the clearance along the medial axis. TreeSpacing
 * compares the polygons of a quadtree pair by pair, skipping those whose boxes are too far apart.
 * MinimumWidthOrSpacing combines these for an outline with holes, passing the best length so far
 * on as the limit. Length and segment travel through the shared search words, so the order of
 * writing and reading them matters.
 */
#include "geometry/polygon/width_spacing.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/edge_distance.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace kv {

namespace {

// A corner counts as concave when it turns against the outline by more than
// this; below the second value the shortcut over a short leg is distrusted
// and the corner measured from its own edges.
constexpr double kConcaveTurnDegrees = 1.0;
constexpr double kRemeasureDegrees = 0.5;
// A leg shorter than this beside one longer than the second is a small bevel
// or rounding step; the corner is measured past it.
constexpr std::int64_t kShortLeg = 11;
constexpr std::int64_t kLongLeg = 50;
// A segment across is a width only when the boundary between its ends is at
// least this many times longer; otherwise it only cuts off a corner.
constexpr double kBoundaryPathFactor = 2.5;
// How far a segment's start may lie from the corner's edge and still start there.
constexpr double kOnEdgeTolerance = 1.0;

// Widening to 64 bits comes before the absolute value, so the most negative coordinate does not
// overflow. A vector (-7,4) measures 7.
std::int64_t ChebyshevLength(lPOINT v) {
    return std::max(std::llabs(std::int64_t{v.x}), std::llabs(std::int64_t{v.y}));
}

// The nearest pair of two edges, with the transform the arc cases install put back.
END_PTS NearestPairOfEdges(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    const ScopedTransformState saved;
    return EdgeToEdgeNearestPoints(a, b);
}

// The direction is the tangent at the vertex and gives the turn; the chord spans the whole edge
// and gives its length. On an arc the two differ.
struct LEG {
    lPOINT direction;
    lPOINT chord;
};

// The edge that ends at the vertex, at its end.
LEG IncomingLeg(const lPOLY& poly, std::int32_t index) {
    const lPOLY_EDGE e = poly.GetEdgeUnnormalized(poly.PrevVertex(index));
    const lPOINT p = e.EndPoint();
    return {e.TangentAt(p.x, p.y), e.ChordVector()};
}

// The edge that starts at the vertex, at its start.
LEG OutgoingLeg(const lPOLY& poly, std::int32_t index) {
    const lPOLY_EDGE e = poly.GetEdgeUnnormalized(index);
    const lPOINT p = e.StartPoint();
    return {e.TangentAt(p.x, p.y), e.ChordVector()};
}

// The angle gives the size of the turn, and the sign of the cross product its sense.
struct TURN {
    double degrees;
    Wide cross;
};

TURN TurnBetween(lPOINT in, lPOINT out) {
    return {AngleBetweenDirections({in, out}) * 180.0 / std::numbers::pi, Cross(in, out)};
}

bool IsConcaveVertex(const lPOLY& poly, std::int32_t index, bool counterClockwise) {
    const lPOLY_EDGE out = poly.GetEdgeUnnormalized(index);
    // An outgoing arc that runs against the outline's orientation curves into the material, so its
    // start counts as concave without a look at the turn.
    if (out.IsArc() && ((out.flags & EF_CCW) != 0) != counterClockwise) {
        return true;
    }
    const LEG in0 = IncomingLeg(poly, index);
    const LEG out0 = OutgoingLeg(poly, index);
    LEG inLeg = in0;
    LEG outLeg = out0;
    // An incoming chord (6,6) measures 6, under 11; beside an outgoing chord (200,0), over 50, it
    // is skipped and the edge before it gives the direction. Two short legs, or a neighbour of 50
    // or less, leave the corner as it is.
    if (ChebyshevLength(in0.chord) < kShortLeg && ChebyshevLength(out0.chord) > kLongLeg) {
        inLeg = IncomingLeg(poly, poly.PrevVertex(index));
    } else if (ChebyshevLength(out0.chord) < kShortLeg && ChebyshevLength(in0.chord) > kLongLeg) {
        outLeg = OutgoingLeg(poly, poly.NextVertex(index));
    }
    TURN turn = TurnBetween(inLeg.direction, outLeg.direction);
    // A jog between parallel sides seems to vanish once its short leg is skipped, so the corner's
    // own edges decide. Where no leg was skipped this repeats the same measurement.
    if (turn.degrees < kRemeasureDegrees) {
        turn = TurnBetween(in0.direction, out0.direction);
    }
    // A zero cross product has no sense of turn, even for an edge that doubles back by 180
    // degrees. In a counterclockwise outline a negative one is concave, in a clockwise outline a
    // positive one.
    return turn.degrees > kConcaveTurnDegrees && turn.cross != 0 &&
           (turn.cross > 0) != counterClockwise;
}

// The shortest width segment from the edge that starts at the vertex, below best.
void CornerSegments(const lPOLY& poly, const EDGE_TREE& tree, std::int32_t index,
                    std::uint32_t& best, END_PTS& result) {
    const std::int32_t prev = poly.PrevVertex(index);
    const std::int32_t next = poly.NextVertex(index);
    const lPOLY_EDGE own = poly.GetEdge(index);
    const lPOINT corner = poly.PointOf(index);
    auto measure = [&](const lpEDGE_PTR& e, std::uint32_t* bound, const lPOINT*) {
        // The edge itself and its two neighbours touch it, so their distance of zero would pass
        // for a width.
        if (e.index == index || e.index == prev || e.index == next) {
            return false;
        }
        END_PTS segment = NearestPairOfEdges(own, e.GetEdge());
        // The boundary test below matches the start with this corner's edge and the end with the
        // other edge, so a pair that came the other way round is swapped.
        if (!own.IsPointNear(segment.start.x, segment.start.y, kOnEdgeTolerance)) {
            std::swap(segment.start, segment.end);
        }
        const std::uint32_t length = SegmentLengthRounded(segment);
        // The length comparison comes first and spares longer candidates the two geometric tests.
        // For a length of 100, ends joined by less than 250 of boundary are taken as a cut-off
        // corner.
        if (length < *bound && SegmentInsidePoly(tree, segment) &&
            !poly.PointsCloseAlongBoundary(segment.start, index, segment.end, e.index,
                                           kBoundaryPathFactor * length)) {
            *bound = length;
            result = segment;
        }
        // Nothing can be shorter than zero, so true is returned once the bound gets there.
        return *bound == 0;
    };
    VisitNearPoint(tree, measure, &best, &corner);
}

// Every pair of entries of the two subtrees, nearest pairs below the best.
class TREE_SPACING {
public:
    // Best and pair change together in Measure; the largest value stands for no pair found yet.
    std::uint32_t best = 0xFFFFFFFF;
    END_PTS pair = kNoPair;

    // Covers each pair of entries once: within this bucket, from this bucket to the subtrees
    // below, inside each child, and between different children.
    void WithinNode(const QT1P_NODE<pkPOLY_PG>& node) {
        if (node.bucket) {
            const auto& items = node.bucket->items;
            for (auto a = items.begin(); a != items.end() && best != 0; ++a) {
                for (auto b = std::next(a); b != items.end() && best != 0; ++b) {
                    Measure(*a, *b);
                }
                for (int q = 3; q >= 0; --q) {
                    ItemAgainst(*a, node.Child(q));
                }
            }
        }
        for (int q = 3; q >= 0 && best != 0; --q) {
            if (const QT1P_NODE<pkPOLY_PG>* child = node.Child(q)) {
                WithinNode(*child);
            }
        }
        for (int q = 3; q >= 0; --q) {
            // Taking r below q visits the six pairs of quadrants once each, such as 3 with 1 but
            // not 1 with 3.
            for (int r = q - 1; r >= 0; --r) {
                Between(node.Child(q), node.Child(r));
            }
        }
    }

private:
    void Measure(const BBNODE<pkPOLY_PG>& a, const BBNODE<pkPOLY_PG>& b) {
        // The gap between boxes is a lower bound for the distance of their contents, so a pair at
        // or above the best cannot improve it. Ties keep the pair found first.
        if (GapDistance(a.box, b.box) >= best) {
            return;
        }
        PAIR_CONTEXT context{pair, best};
        {
            const ScopedTransformState saved;
            EdgeTreeNearestPair(context, a.item.tree.Root(), b.item.tree.Root());
        }
        const std::uint32_t length = SegmentLengthRounded(context.pair);
        if (length < best) {
            best = length;
            pair = context.pair;
        }
    }

    void ItemAgainst(const BBNODE<pkPOLY_PG>& item, const QT1P_NODE<pkPOLY_PG>* node) {
        // Drops a whole subtree at once, which relies on the contents box enclosing everything
        // stored below the node.
        if (node == nullptr || best == 0 || GapDistance(item.box, node->contents) >= best) {
            return;
        }
        if (node->bucket) {
            for (const BBNODE<pkPOLY_PG>& other : node->bucket->items) {
                Measure(item, other);
            }
        }
        for (int q = 3; q >= 0; --q) {
            ItemAgainst(item, node->Child(q));
        }
    }

    void Between(const QT1P_NODE<pkPOLY_PG>* a, const QT1P_NODE<pkPOLY_PG>* b) {
        if (a == nullptr || b == nullptr || best == 0 ||
            GapDistance(a->contents, b->contents) >= best) {
            return;
        }
        // The items of a meet the whole subtree of b, then each child of a does the same. Only a
        // is descended here; ItemAgainst descends b.
        if (a->bucket) {
            for (const BBNODE<pkPOLY_PG>& item : a->bucket->items) {
                ItemAgainst(item, b);
            }
        }
        for (int q = 3; q >= 0; --q) {
            Between(a->Child(q), b);
        }
    }
};

// The number of axis pieces that end at each point.
struct AXIS_POINT_ORDER {
    // Points of which neither is less share one map entry, and so axis pieces that meet are
    // counted at the same key.
    bool operator()(lPOINT a, lPOINT b) const { return PointLess(a, b); }
};
using AXIS_DEGREES = std::map<lPOINT, int, AXIS_POINT_ORDER>;

void LeaveInSearchWords(std::uint32_t length, const END_PTS& pair) {
    SearchWords().best = length;
    SearchWords().bestPair = pair;
}

// The least clearance over the inner points of the axis (end points left
// out: they run into convex corners, where the clearance falls to nothing).
END_PTS NarrowestAxisPlace(const lPOLY& poly, const AXIS_DEGREES& degrees) {
    // The point searches run on the search words, which hold the caller's result.
    struct SEARCH_WORDS_SCOPE {
        // The copy is put back on every way out, including an exception.
        SEARCH_WORDS saved = SearchWords();
        ~SEARCH_WORDS_SCOPE() { SearchWords() = saved; }
    } const keep;
    const EDGE_TREE tree(poly);
    std::uint32_t best = 0xFFFFFFFF;
    END_PTS result = kNoPair;
    for (const auto& [p, degree] : degrees) {
        // A point where two or more pieces end is an inner point; a tip has a single one.
        if (degree < 2) {
            continue;
        }
        const lPOINT near = PairPointOtherThan(tree.NearestPair(p.x, p.y), p.x, p.y);
        const std::uint32_t clearance = SegmentLengthRounded({p, near});
        if (clearance < best) {
            best = clearance;
            // The boundary point is mirrored through the axis point to span the full width: near
            // (0,0) and p (5,0) give (0,0) to (10,0), twice the clearance. If no inner point
            // exists, kNoPair is returned.
            result = {near, p + (p - near)};
        }
    }
    return result;
}

} // namespace

bool PolygonWidthQuick(const lPOLY& poly, END_PTS& segment) {
    std::int32_t circle[5];
    if (poly.IsCircle(circle)) {
        const lPOINT c{circle[1], circle[2]};
        // The width of a circle is its diameter, drawn horizontally through the centre.
        segment = {{c.x + circle[3], c.y}, {c.x - circle[3], c.y}};
        return true;
    }
    std::int32_t sizes[2] = {0, 0};
    double angle = 0.0;
    if (poly.IsAxisRectangle()) {
        sizes[0] = poly.box.maxx - poly.box.minx;
        sizes[1] = poly.box.maxy - poly.box.miny;
    } else if (!poly.IsRectangle(sizes, &angle)) {
        return false;
    }
    const std::int32_t w = sizes[0];
    const std::int32_t h = sizes[1];
    DPOINT a{0.0, 0.0};
    DPOINT b{0.0, 0.0};
    // The segment runs along the shorter side, around the origin. Rounding up one half and
    // subtracting the full size keeps the length exact: h = 5 gives 3 and -2.
    if (w >= h) {
        a = {0.0, static_cast<double>((h + 1) / 2)};
        b = {0.0, static_cast<double>((h + 1) / 2 - h)};
    } else {
        a = {static_cast<double>((w + 1) / 2), 0.0};
        b = {static_cast<double>((w + 1) / 2 - w), 0.0};
    }
    // Rotation comes while the points are still relative to the centre. An axis-parallel rectangle
    // keeps the angle 0.
    a.Rotate(angle);
    b.Rotate(angle);
    // The middle of the bounding box is also the centre of a rotated rectangle.
    const lPOINT centre = MidPoint({poly.box.minx, poly.box.miny}, {poly.box.maxx, poly.box.maxy});
    segment = {centre + lPOINT{RoundToInt(a.x), RoundToInt(a.y)},
               centre + lPOINT{RoundToInt(b.x), RoundToInt(b.y)}};
    return true;
}

END_PTS ConcaveCornerWidth(const lPOLY& poly, std::uint32_t limit) {
    if (lPOLY::IsDegenerate(&poly)) {
        return kNoPair;
    }
    lPOLY copy(poly);
    const EDGE_TREE tree(copy);
    const bool counterClockwise = copy.Orientation() == 0;
    // Starting from the limit means that a segment of that length or more is not reported; kNoPair
    // then tells the caller to look further.
    std::uint32_t best = limit;
    END_PTS result = kNoPair;
    std::int32_t index = 0;
    do {
        if (IsConcaveVertex(copy, index, counterClockwise)) {
            CornerSegments(copy, tree, index, best, result);
        }
        // Follows the vertex links rather than counting up, and ends when they lead back to vertex
        // 0 or the width is already zero.
        index = copy.NextVertex(index);
    } while (index != 0 && best != 0);
    return result;
}

END_PTS PolygonWidthFallback(const lPOLY& poly) {
    if (lPOLY::IsDegenerate(&poly)) {
        return kNoPair;
    }
    lPOLYGROUP group(poly);
    OrientPolyGroup(&group, 1);
    WMAT::PolygonToWMAT input(group);
    WMAT_COMPUTATION computation;
    AXIS_DEGREES degrees;
    computation.ComputeWMAT(input, kWmatAngleThreshold, kWmatSecondThreshold,
                            [&](double x1, double y1, double x2, double y2) {
                                computation.UnscaleWmatPoint(&x1, &y1);
                                computation.UnscaleWmatPoint(&x2, &y2);
                                // Rounding to whole units lets the ends of adjoining pieces fall
                                // on the same map key.
                                const lPOINT a{RoundToInt(x1), RoundToInt(y1)};
                                const lPOINT b{RoundToInt(x2), RoundToInt(y2)};
                                // A piece from (3.2,4.1) to (3.4,3.9) rounds to (3,4) at both
                                // ends. Counting it would add 2 to that point and make a tip look
                                // like an inner point.
                                if (a != b) {
                                    ++degrees[a];
                                    ++degrees[b];
                                }
                            });
    return NarrowestAxisPlace(*group.polys, degrees);
}

std::uint32_t PolygonWidthBelow(const lPOLY& poly, std::uint32_t limit) {
    // A vertex in the middle of a straight side (left by unions and cuts)
    // sends a spoke of the medial axis to the side, whose inner points
    // would pass for narrow places.
    lPOLY plain(poly);
    plain.Renormalize(2);
    END_PTS segment = kNoPair;
    if (!PolygonWidthQuick(plain, segment)) {
        segment = ConcaveCornerWidth(plain, limit);
        // The medial axis is tried when no concave corner gave a segment below the limit, for
        // instance in a convex outline.
        if (segment == kNoPair) {
            segment = PolygonWidthFallback(plain);
        }
    }
    const std::uint32_t length = SegmentLengthRounded(segment);
    // A width equal to the limit is no improvement: the limit is returned and this segment is not
    // written to the search words, so the caller's pair can stand.
    if (length >= limit) {
        return limit;
    }
    LeaveInSearchWords(length, segment);
    return length;
}

std::uint32_t TreeSpacing(const PKPOLY_QT& tree) {
    TREE_SPACING spacing;
    if (tree.root) {
        spacing.WithinNode(*tree.root);
    }
    // Written even when nothing was found, so an empty tree or a lone polygon leaves 0xFFFFFFFF
    // and kNoPair.
    LeaveInSearchWords(spacing.best, spacing.pair);
    return spacing.best;
}

std::uint32_t MinimumWidthOrSpacing(const lPOLYGROUP& group, bool spacing) {
    const ScopedTransformState saved;
    const lPOLY* outline = group.polys;
    if (lPOLY::IsDegenerate(outline)) {
        LeaveInSearchWords(0xFFFFFFFF, kNoPair);
        return 0xFFFFFFFF;
    }
    std::uint32_t limit = 0xFFFFFFFF;
    END_PTS pair = kNoPair;
    if (outline->next != nullptr) {
        // With spacing, holes are also compared with one another; without it, each hole is
        // compared with the outline alone.
        if (spacing) {
            PKPOLY_QT tree;
            tree.FromGroupChain(outline);
            limit = TreeSpacing(tree);
            // Read straight after TreeSpacing, before a later search can overwrite the shared
            // words.
            pair = SearchBestPair();
        } else {
            const EDGE_TREE outlineTree(*outline);
            // One context serves all holes, so the nearest pair found so far carries over from
            // hole to hole.
            PAIR_CONTEXT context;
            for (const lPOLY* hole = outline->next; hole != nullptr; hole = hole->next) {
                const EDGE_TREE holeTree(*hole);
                const ScopedTransformState frame;
                EdgeTreeNearestPair(context, outlineTree.Root(), holeTree.Root());
            }
            limit = SegmentLengthRounded(context.pair);
            pair = context.pair;
        }
    }
    for (lPOLY* hole = outline->next; hole != nullptr; hole = hole->next) {
        const pkPOLY_PG record(hole);
        // Each hole is also measured against itself, and its pair replaces the current one when
        // strictly shorter.
        const END_PTS across = ClosestNonAdjacentPair(record, limit);
        const std::uint32_t length = SegmentLengthRounded(across);
        if (length < limit) {
            limit = length;
            pair = across;
        }
    }
    // This has to come before the outline's width is measured, because PolygonWidthBelow stores
    // its segment only when that is shorter than the limit.
    LeaveInSearchWords(limit, pair);
    return PolygonWidthBelow(*outline, limit);
}

// Checks a node's own entries before its children and stops at the first match; a null node gives
// false. The predicate is copied at each level, so state it must keep between calls has to be held
// by reference.
bool AnyInPolyTree(const QT1P_NODE<pkPOLY_PG>* node,
                   std::function<bool(const pkPOLY_PG&)> predicate) {
    if (node == nullptr) {
        return false;
    }
    if (node->bucket) {
        for (const BBNODE<pkPOLY_PG>& entry : node->bucket->items) {
            if (predicate(entry.item)) {
                return true;
            }
        }
    }
    for (int q = 3; q >= 0; --q) {
        if (AnyInPolyTree(node->Child(q), predicate)) {
            return true;
        }
    }
    return false;
}

} // namespace kv
