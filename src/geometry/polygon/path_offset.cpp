#include "geometry/polygon/path_offset.hpp"

#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/corner_points.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <cstdlib>
#include <iterator>
#include <list>
#include <vector>

namespace kv {

namespace {

// An arc this close to its chord offsets as well as the chord does.
constexpr double kPathFlatArcHeight = 10.0;
// A vertex this close to the straight run past it is no corner.
constexpr long double kPathStraightVertexReach = 0.9L;
// Tangents that turn by no more than this meet smoothly.
constexpr double kPathSmoothTurnDegrees = 1.0;
// Straight offsets that differ by more than this in direction meet at a corner.
constexpr double kPathCornerDegrees = 2.0;
// A straight path turning by more than this folds back on itself; a mitre
// there would reach far out, so the fold is rounded.
constexpr double kPathFoldBackDegrees = 177.0;
// An offset edge shorter than this is gone.
constexpr double kPathVanishingLength = 4.0;
// A crossing of two offsets' lines this close to one of them trims both.
constexpr double kPathLineCrossingReach = 1.0;
constexpr double kPathDegreesPerRadian = 57.29577951308232;

bool IsSegmentEdge(const lPOLY_EDGE& edge) {
    return !edge.IsArc();
}

// The line an edge runs along at a point: its own for a straight edge, the
// tangent there for an arc.
END_PTS PathLineAt(const lPOLY_EDGE& edge, lPOINT p) {
    return edge.IsArc() ? edge.TangentLineAt(p.x, p.y) : END_PTS{edge.start, edge.end};
}

// Where the line that a leaves along meets the line that b arrives along.
lPOINT PathLinesCrossing(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    return IntersectSegmentLines(PathLineAt(a, a.EndPoint()), PathLineAt(b, b.StartPoint()));
}

std::int64_t AbsOffset(std::int32_t d) {
    return std::llabs(std::int64_t{d});
}

lPOLY_EDGE FullCircleOfArc(const lPOLY_EDGE& arc) {
    lPOLY_EDGE circle = arc;
    circle.start = arc.StartWords();
    circle.end = circle.start;
    circle.InitArc((arc.flags & EF_CCW) != 0);
    return circle;
}

// The arc a runs on to b's end; the centre they share stays where it is,
// where a fit through three rounded points could shift it.
lPOLY_EDGE ArcOnTo(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    lPOLY_EDGE merged = a;
    merged.MoveEndOnCircle(1, b.EndPoint());
    return merged;
}

// The arc about the centre from one point to the other.
lPOLY_EDGE JointArc(lPOINT centre, lPOINT from, lPOINT to, bool ccw) {
    lPOLY_EDGE arc{{from - centre, to - centre, centre, 0, 0},
                   EF_ARC | EF_NORMALIZED | (ccw ? EF_CCW : 0U)};
    arc.InitArc(ccw);
    return arc;
}

lPOLY_EDGE_NODE* NextInPath(const lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* node) {
    if (list.open != 0 && node == list.last) {
        return nullptr;
    }
    lPOLY_EDGE_NODE* next = list.NextOf(node);
    return next != node ? next : nullptr;
}

lPOLY_EDGE_NODE* PrevInPath(const lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* node) {
    if (list.open != 0 && node == list.first) {
        return nullptr;
    }
    lPOLY_EDGE_NODE* prev = list.PrevOf(node);
    return prev != node ? prev : nullptr;
}

// The edge's pieces take its place in the list; returns the node after them.
lPOLY_EDGE_NODE* ReplaceByPieces(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* node,
                                 const lPOLY_EDGE_LIST& pieces) {
    for (const lPOLY_EDGE_NODE* piece = pieces.last; piece != nullptr; piece = piece->prev) {
        list.InsertAfter(node, piece->edge);
    }
    lPOLY_EDGE_NODE* after = node;
    for (std::int32_t i = 0; i <= pieces.count; ++i) {
        after = after->next;
    }
    list.RemoveNode(node);
    return after;
}

// The middle edge's straight start and end run on as one edge.
bool RunsStraightOn(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    return IsSegmentEdge(a) && IsSegmentEdge(b) &&
           PointSegmentDistance(a.end, {a.start, b.end}) <= kPathStraightVertexReach;
}

bool ArePiecesOfOneArc(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    return a.IsArc() && b.IsArc() && a.centre == b.centre &&
           (a.flags & EF_CCW) == (b.flags & EF_CCW);
}

// Position of p along a straight edge's direction, from its start.
Wide ProjectionOnSegment(const lPOLY_EDGE& edge, lPOINT p) {
    const lPOINT u = edge.end - edge.start;
    return Dot(u.x, u.y, std::int64_t{p.x} - edge.start.x, std::int64_t{p.y} - edge.start.y);
}

// The offset s of an edge between the offsets p and n, all at overlapping
// joints, vanishes or is turned inside out by its neighbours' trims.
bool OffsetCollapses(const lPOLY_EDGE& p, const lPOLY_EDGE& s, const lPOLY_EDGE& n) {
    if (s.Length() < kPathVanishingLength) {
        return true;
    }
    if (s.IsArc()) {
        return false;
    }
    const lPOINT from = IntersectSegmentLines(PathLineAt(p, p.EndPoint()), {s.start, s.end});
    const lPOINT to = IntersectSegmentLines({s.start, s.end}, PathLineAt(n, n.StartPoint()));
    if (from == kNoPoint || to == kNoPoint) {
        return false;
    }
    return ProjectionOnSegment(s, to) < ProjectionOnSegment(s, from);
}

// After the edge between them went, straight neighbours meet where their lines
// cross, when that lies within twice the offset of the removed edge.
void CloseOverRemovedEdge(lPOLY_EDGE& prev, lPOLY_EDGE& next, const lPOLY_EDGE& removed,
                          std::int32_t d) {
    if (!IsSegmentEdge(prev) || !IsSegmentEdge(next)) {
        return;
    }
    const lPOINT x = IntersectSegmentLines({prev.start, prev.end}, {next.start, next.end});
    if (x == kNoPoint) {
        return;
    }
    const DPOINT middle = removed.MidPointD();
    const double reach =
        AxisExactLengthD(static_cast<double>(x.x) - middle.x, static_cast<double>(x.y) - middle.y);
    if (reach < 2.0 * static_cast<double>(AbsOffset(d))) {
        prev.end = x;
        next.start = x;
    }
}

bool EdgeOffsetsCross(const lPOLY_EDGE& a, const lPOLY_EDGE& b, std::int32_t d) {
    lPOLY_EDGE oa = a;
    lPOLY_EDGE ob = b;
    return oa.Offset(d) && ob.Offset(d) && FirstIntersectionPoint(oa, ob) != kNoPoint;
}

bool EdgeCanBeOffset(const lPOLY_EDGE& edge, std::int32_t d) {
    lPOLY_EDGE moved = edge;
    return moved.Offset(d);
}

// Drops the edges that cannot be offset, and an edge in a pocket whose
// offset the offsets of its neighbours cut off before they reach it.
void DropUnoffsettableEdges(lPOLY_EDGE_LIST& list, std::int32_t d) {
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr;) {
        node = EdgeCanBeOffset(node->edge, d) ? node->next : list.RemoveNode(node);
    }
    const bool side = d >= 0;
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr && list.count > 3;) {
        lPOLY_EDGE_NODE* s = NextInPath(list, node);
        lPOLY_EDGE_NODE* t = s != nullptr ? NextInPath(list, s) : nullptr;
        double angle = 0;
        if (t == nullptr || t == node ||
            ClassifyEdgeJoin(node->edge, s->edge, side, angle) != EDGE_JOIN::Overlap ||
            ClassifyEdgeJoin(s->edge, t->edge, side, angle) != EDGE_JOIN::Overlap ||
            !EdgeOffsetsCross(node->edge, t->edge, d) ||
            (EdgeOffsetsCross(node->edge, s->edge, d) && EdgeOffsetsCross(s->edge, t->edge, d))) {
            node = node->next;
            continue;
        }
        list.RemoveNode(s);
    }
}

// Everything the walk must not meet: arcs over a quarter turn, flat arcs,
// broken straight runs, edges whose offsets collapse or cannot exist.
void PrepareForOffset(lPOLY_EDGE_LIST& list, std::int32_t d) {
    SplitListArcsAtAxisPoints(list);
    FlattenListForPathOffset(list);
    MergeListArcPieces(list);
    while (RemoveCollapsingEdges(list, d)) {
    }
    SplitListArcsAtAxisPoints(list);
    DropUnoffsettableEdges(list, d);
    list.RemoveDegenerate();
}

// An offset edge with the input edge it came from, and the edges that join
// it to the next offset edge.
struct PATH_PIECE {
    lPOLY_EDGE input;
    lPOLY_EDGE offset;
    std::vector<lPOLY_EDGE> joint;
};
using PATH_PIECES = std::list<PATH_PIECE>;
using PIECE_IT = PATH_PIECES::iterator;

enum class JOIN_OUTCOME { Joined, SkippedNext, DroppedPrevious, DroppedNext };

// The offsets p and n meet at x: an edge through x ends or starts there; an
// arc off x keeps its end and a straight run bridges to x.
void MeetOffsetsAt(PATH_PIECE& p, PATH_PIECE& n, lPOINT x) {
    if (IsSegmentEdge(p.offset) || p.offset.IsPointNear(x.x, x.y, kPathLineCrossingReach)) {
        p.offset.SetEndPoint(1, x);
    } else {
        p.joint.push_back(lPOLY_EDGE::Straight(p.offset.EndPoint(), x));
    }
    if (IsSegmentEdge(n.offset) || n.offset.IsPointNear(x.x, x.y, kPathLineCrossingReach)) {
        n.offset.SetEndPoint(0, x);
    } else {
        p.joint.push_back(lPOLY_EDGE::Straight(x, n.offset.StartPoint()));
    }
}

// The crossing of the two offsets nearest to the joint, n's start.
lPOINT CrossingNearJoint(const PATH_PIECE& p, const PATH_PIECE& n) {
    return FirstIntersectionPoint(n.offset, p.offset);
}

class PATH_WALK {
public:
    PATH_WALK(std::int32_t d, bool roundCorners, std::uint32_t minArcGap)
        : d_(d), roundCorners_(roundCorners), minArcGap_(minArcGap) {}

    void Run(PATH_PIECES& pieces, bool open) const;

private:
    JOIN_OUTCOME Join(PATH_PIECES& pieces, PIECE_IT p, PIECE_IT n, bool closing) const;
    void JoinGap(PATH_PIECE& p, PATH_PIECE& n, double angle) const;
    JOIN_OUTCOME JoinOverlap(PATH_PIECES& pieces, PIECE_IT p, PIECE_IT n, bool closing) const;
    void JoinApart(PATH_PIECE& p, PATH_PIECE& n) const;
    bool GapWantsArc(lPOINT from, lPOINT to) const;

    std::int32_t d_;
    bool roundCorners_;
    std::uint32_t minArcGap_;
};

void PATH_WALK::Run(PATH_PIECES& pieces, bool open) const {
    PIECE_IT p = pieces.begin();
    while (pieces.size() >= 2) {
        const bool closing = std::next(p) == pieces.end();
        if (closing && open) {
            return;
        }
        const PIECE_IT n = closing ? pieces.begin() : std::next(p);
        switch (Join(pieces, p, n, closing)) {
        case JOIN_OUTCOME::Joined:
        case JOIN_OUTCOME::SkippedNext:
            if (closing) {
                return;
            }
            ++p;
            break;
        case JOIN_OUTCOME::DroppedPrevious:
            if (p == pieces.begin()) {
                p = pieces.erase(p);
            } else {
                p = std::prev(pieces.erase(p));
                p->joint.clear();
            }
            break;
        case JOIN_OUTCOME::DroppedNext:
            pieces.erase(n);
            break;
        }
    }
}

JOIN_OUTCOME PATH_WALK::Join(PATH_PIECES& pieces, PIECE_IT p, PIECE_IT n, bool closing) const {
    p->joint.clear();
    double angle = 0;
    switch (ClassifyEdgeJoin(p->input, n->input, d_ >= 0, angle)) {
    case EDGE_JOIN::Gap:
        JoinGap(*p, *n, angle);
        return JOIN_OUTCOME::Joined;
    case EDGE_JOIN::Overlap:
        return JoinOverlap(pieces, p, n, closing);
    case EDGE_JOIN::Smooth:
        break;
    }
    JoinApart(*p, *n);
    return JOIN_OUTCOME::Joined;
}

bool PATH_WALK::GapWantsArc(lPOINT from, lPOINT to) const {
    const std::int64_t gap =
        std::max(std::llabs(std::int64_t{from.x} - to.x), std::llabs(std::int64_t{from.y} - to.y));
    return roundCorners_ && gap > std::int64_t{minArcGap_};
}

void PATH_WALK::JoinGap(PATH_PIECE& p, PATH_PIECE& n, double angle) const {
    const lPOINT from = p.offset.EndPoint();
    const lPOINT to = n.offset.StartPoint();
    const bool foldsBack =
        IsSegmentEdge(p.input) && IsSegmentEdge(n.input) && angle > kPathFoldBackDegrees;
    const lPOINT mitre = foldsBack ? kNoPoint : PathLinesCrossing(p.offset, n.offset);
    if (foldsBack || mitre == kNoPoint || GapWantsArc(from, to)) {
        if (!(from == to)) {
            p.joint.push_back(JointArc(p.input.EndPoint(), from, to, d_ > 0));
        }
        return;
    }
    MeetOffsetsAt(p, n, mitre);
}

JOIN_OUTCOME PATH_WALK::JoinOverlap(PATH_PIECES& pieces, PIECE_IT p, PIECE_IT n,
                                    bool closing) const {
    lPOINT x = CrossingNearJoint(*p, *n);
    if (x == kNoPoint) {
        x = PathLinesCrossing(p->offset, n->offset);
        if (x != kNoPoint && !p->offset.IsPointNear(x.x, x.y, kPathLineCrossingReach) &&
            !n->offset.IsPointNear(x.x, x.y, kPathLineCrossingReach)) {
            x = kNoPoint;
        }
    }
    if (x != kNoPoint) {
        MeetOffsetsAt(*p, *n, x);
        return JOIN_OUTCOME::Joined;
    }
    const PIECE_IT after = std::next(n);
    if (!closing && after != pieces.end()) {
        const lPOINT further = CrossingNearJoint(*p, *after);
        if (further != kNoPoint) {
            MeetOffsetsAt(*p, *after, further);
            pieces.erase(n);
            return JOIN_OUTCOME::SkippedNext;
        }
    }
    return p->offset.Length() < n->offset.Length() ? JOIN_OUTCOME::DroppedPrevious
                                                   : JOIN_OUTCOME::DroppedNext;
}

void PATH_WALK::JoinApart(PATH_PIECE& p, PATH_PIECE& n) const {
    const lPOINT from = p.offset.EndPoint();
    const lPOINT to = n.offset.StartPoint();
    if (from == to) {
        return;
    }
    const lPOINT x = CrossingNearJoint(p, n);
    const bool corner = IsSegmentEdge(p.offset) && IsSegmentEdge(n.offset) &&
                        AngleBetweenDirections({p.offset.ChordVector(), n.offset.ChordVector()}) *
                                kPathDegreesPerRadian >
                            kPathCornerDegrees;
    const bool near = from.DistanceToD(to.x, to.y) <= static_cast<double>(AbsOffset(d_));
    if (x != kNoPoint && (corner || !near)) {
        MeetOffsetsAt(p, n, x);
        return;
    }
    p.joint.push_back(lPOLY_EDGE::Straight(from, to));
}

PATH_PIECES OffsetPieces(const lPOLY_EDGE_LIST& list, std::int32_t d) {
    PATH_PIECES pieces;
    for (const lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        PATH_PIECE piece{node->edge, node->edge, {}};
        piece.offset.Offset(d);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void CollectPieces(const PATH_PIECES& pieces, lPOLY_EDGE_LIST& out) {
    for (const PATH_PIECE& piece : pieces) {
        out.AddEdge(piece.offset);
        for (const lPOLY_EDGE& edge : piece.joint) {
            out.AddEdge(edge);
        }
    }
}

// A closed path's last edge ends where its first begins.
void CloseEdgeList(lPOLY_EDGE_LIST& list) {
    if (list.open != 0 || list.count == 0) {
        return;
    }
    const lPOINT start = list.first->edge.StartPoint();
    lPOLY_EDGE& last = list.last->edge;
    if (last.EndPoint() == start) {
        return;
    }
    if (IsSegmentEdge(last) || last.IsPointNear(start.x, start.y, kPathLineCrossingReach)) {
        last.SetEndPoint(1, start);
    } else {
        list.AddEdge(lPOLY_EDGE::Straight(last.EndPoint(), start));
    }
}

} // namespace

EDGE_JOIN ClassifyEdgeJoin(const lPOLY_EDGE& a, const lPOLY_EDGE& b, bool side, double& angle) {
    const lPOINT joint = a.EndPoint();
    if (!(joint == b.StartPoint())) {
        return EDGE_JOIN::Smooth;
    }
    const lPOINT ta = a.TangentAt(joint.x, joint.y);
    const lPOINT tb = b.TangentAt(joint.x, joint.y);
    angle = AngleBetweenDirections({ta, tb}) * kPathDegreesPerRadian;
    const int k = SignOf(Cross(ta, tb));
    if (angle <= kPathSmoothTurnDegrees) {
        return EDGE_JOIN::Smooth;
    }
    // Tangents in opposite directions fold the path back: its offsets part on
    // either side, a gap whichever side they lie on.
    if (k == 0) {
        return EDGE_JOIN::Gap;
    }
    return (k < 0) == side ? EDGE_JOIN::Overlap : EDGE_JOIN::Gap;
}

void SplitListArcsAtAxisPoints(lPOLY_EDGE_LIST& list) {
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr;) {
        if (!node->edge.IsArc()) {
            node = node->next;
            continue;
        }
        lPOLY_EDGE_LIST pieces;
        SplitArcEdgeAtAxisPoints(node->edge, pieces);
        node = pieces.count > 1 ? ReplaceByPieces(list, node, pieces) : node->next;
    }
}

void FlattenListForPathOffset(lPOLY_EDGE_LIST& list) {
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        if (node->edge.IsArc() && !node->edge.IsFullCircle() &&
            node->edge.Height() <= kPathFlatArcHeight) {
            node->edge.ArcToChord();
        }
    }
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr && list.count > 1;) {
        lPOLY_EDGE_NODE* next = NextInPath(list, node);
        if (next != nullptr && RunsStraightOn(node->edge, next->edge)) {
            node->edge.end = next->edge.end;
            list.RemoveNode(next);
            continue;
        }
        node = node->next;
    }
}

void MergeListArcPieces(lPOLY_EDGE_LIST& list) {
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr && list.count > 1;) {
        lPOLY_EDGE_NODE* next = NextInPath(list, node);
        if (next != nullptr && ArePiecesOfOneArc(node->edge, next->edge)) {
            const lPOLY_EDGE& b = next->edge;
            node->edge = b.EndPoint() == node->edge.StartPoint() ? FullCircleOfArc(node->edge)
                                                                 : ArcOnTo(node->edge, b);
            list.RemoveNode(next);
            continue;
        }
        node = node->next;
    }
}

bool RemoveCollapsingEdges(lPOLY_EDGE_LIST& list, std::int32_t d) {
    const bool side = d >= 0;
    bool removed = false;
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr;) {
        lPOLY_EDGE_NODE* prev = PrevInPath(list, node);
        lPOLY_EDGE_NODE* next = NextInPath(list, node);
        double angle = 0;
        if (prev == nullptr || next == nullptr || prev == next ||
            ClassifyEdgeJoin(prev->edge, node->edge, side, angle) != EDGE_JOIN::Overlap ||
            ClassifyEdgeJoin(node->edge, next->edge, side, angle) != EDGE_JOIN::Overlap) {
            node = node->next;
            continue;
        }
        lPOLY_EDGE p = prev->edge;
        lPOLY_EDGE s = node->edge;
        lPOLY_EDGE n = next->edge;
        if (!p.Offset(d) || !s.Offset(d) || !n.Offset(d) || !OffsetCollapses(p, s, n)) {
            node = node->next;
            continue;
        }
        CloseOverRemovedEdge(prev->edge, next->edge, node->edge, d);
        node = list.RemoveNode(node);
        removed = true;
    }
    return removed;
}

void OffsetPathEdges(lPOLY& path, std::int32_t d, bool roundCorners, std::uint32_t minArcGap) {
    const ScopedTransformState keepTransform;
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, path, false);
    PrepareForOffset(list, d);
    PATH_PIECES pieces = OffsetPieces(list, d);
    PATH_WALK(d, roundCorners, minArcGap).Run(pieces, list.open != 0);
    lPOLY_EDGE_LIST result;
    result.open = list.open;
    CollectPieces(pieces, result);
    CloseEdgeList(result);
    path.AssignEdgeList(result, true);
}

void OffsetPathsOfList(GroupListPtr& list, std::int32_t d) {
    OrientPolyGroupList(list.get(), 1);
    for (lPOLYGROUP* group = list.get(); group != nullptr; group = group->next) {
        for (lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            OffsetPathEdges(*poly, d, false, static_cast<std::uint32_t>(-1));
        }
    }
    NormalizePolyGroupList(list,
                           NORMALIZE_OPTIONS{false, SELF_INTERSECTION_TEST::Strict, false, 0});
}

} // namespace kv
