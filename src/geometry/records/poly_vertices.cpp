/*
 * Walks the vertex words of a polygon and turns entries into points, edges, directions and
 * normals. An entry's length, two words or seven, is known only from its marker, so a step forward
 * reads the marker at the index and a step back looks seven words behind it. NextVertex wraps to 0
 * after the last vertex, which the visiting loops and Step() take as their end. Edges come either
 * in their own direction or normalised, with a counter-clockwise arc held as a clockwise one.
 */
#include "geometry/records/poly_record.hpp"

#include <utility>

namespace kv {

namespace {

lPOINT PointAtWords(const std::int32_t* vertex) {
    const std::int32_t* p = vertex[0] == ARC_MARK ? vertex + 5 : vertex;
    return {p[0], p[1]};
}

} // namespace

std::int32_t lPOLY::StepBack(std::int32_t index) const {
    // An arc entry takes seven words, so only a plain vertex can precede index 2 to 6, and looking
    // seven words back would leave the array. Index 0 must not be passed in; PrevVertex replaces
    // it by used.
    if (index >= 2 && index < 7) {
        return 2;
    }
    return words[index - 7] == ARC_MARK ? 7 : 2;
}

std::int32_t lPOLY::PrevVertex(std::int32_t index) const {
    if (used < 2) {
        return 0;
    }
    const std::int32_t from = index == 0 ? used : index;
    return from - StepBack(from);
}

std::int32_t lPOLY::LastVertex() const {
    return count < 2 ? 0 : PrevVertex(0);
}

void lPOLY::ArcWordsToEdge(const std::int32_t* arcWords, lPOLY_EDGE& edge) {
    // The edge must already hold the entry's end points. A counter-clockwise arc swaps them,
    // giving the same piece run clockwise, and the twin bit goes into the mask last to record the
    // swap.
    edge.centre = {arcWords[1], arcWords[2]};
    edge.radius = arcWords[3];
    edge.mask = 0;
    edge.MakeRelative();
    if ((arcWords[4] & AF_CCW) != 0) {
        std::swap(edge.start, edge.end);
        edge.ComputeQuadrantMask();
        edge.mask = static_cast<std::uint8_t>(edge.mask | kTwinMaskBit);
    }
}

namespace {

lPOLY_EDGE NormalisedEdge(const std::int32_t* vertex, const END_PTS& ends) {
    if (vertex[0] != ARC_MARK) {
        return {{ends.start, ends.end, ORIGIN, 0, 0}, EF_NORMALIZED};
    }
    lPOLY_EDGE edge{{ends.start, ends.end, ORIGIN, 0, 0},
                    static_cast<std::uint32_t>(vertex[4]) | EF_NORMALIZED};
    lPOLY::ArcWordsToEdge(vertex, edge);
    return edge;
}

} // namespace

lPOLY_EDGE lPOLY::GetEdge(std::int32_t index) const {
    return NormalisedEdge(words + index, EdgeEndPoints(index));
}

lPOLY_EDGE lPOLY::EdgeFromWords(const std::int32_t* vertexWords, std::int32_t index) {
    const std::int32_t* vertex = vertexWords + index;
    const std::int32_t* following = vertex + (vertex[0] == ARC_MARK ? 7 : 2);
    return NormalisedEdge(vertex, {PointAtWords(vertex), PointAtWords(following)});
}

lPOLY_EDGE lPOLY::GetEdgeAndAdvance(std::int32_t& index) const {
    const lPOLY_EDGE edge = GetEdge(index);
    index = NextVertex(index);
    return edge;
}

lPOLY_EDGE lPOLY::GetEdgeUnnormalizedAndAdvance(std::int32_t& index) const {
    const lPOLY_EDGE edge = GetEdgeUnnormalized(index);
    index = NextVertex(index);
    return edge;
}

lPOINT lPOLY::EdgeDirectionAt(std::int32_t index, lPOINT p) const {
    if (!IsArcEntry(index)) {
        return PointOf(NextVertex(index)) - PointOf(index);
    }
    // The tangent is the radius to p turned a quarter: with the centre at the origin and p at (10,
    // 0), a counter-clockwise arc gives (0, 10). Its length is that of the radius, not 1.
    lPOINT v = p - lPOINT{words[index + 1], words[index + 2]};
    if ((words[index + 4] & AF_CCW) != 0) {
        v.TurnLeft();
    } else {
        v.TurnRight();
    }
    return v;
}

// An arc's normal points from the centre to p whichever way the arc runs; a straight edge's points
// to the left of its direction. Neither is scaled to unit length.
lPOINT lPOLY::EdgeNormalAt(std::int32_t index, lPOINT p) const {
    if (IsArcEntry(index)) {
        return p - lPOINT{words[index + 1], words[index + 2]};
    }
    lPOINT v = PointOf(NextVertex(index)) - PointOf(index);
    v.TurnLeft();
    return v;
}

std::int32_t* lPOLY::GetVertexAndAdvance(std::int32_t& index) {
    std::int32_t* vertex = GetVertex(index);
    index = NextVertex(index);
    return vertex;
}

lPOINT lPOLY::GetPointAndAdvance(std::int32_t& index) const {
    const lPOINT p = PointOf(index);
    index = NextVertex(index);
    return p;
}

lPOLY_EDGE lPOLY::FirstEdge() const {
    return GetEdgeUnnormalized(0);
}

lPOLY_EDGE lPOLY::LastEdge() const {
    const std::int32_t last = LastVertex();
    return GetEdgeUnnormalized(IsOpen() ? PrevVertex(last) : last);
}

lPOINT lPOLY::EdgeMidPoint(std::int32_t index) const {
    return GetEdgeUnnormalized(index).MidPoint();
}

void lPOLY::ForEachVertex(std::function<void(lPOINT)> fn) const {
    if (used == 0) {
        return;
    }
    std::int32_t index = 0;
    do {
        fn(GetPointAndAdvance(index));
    } while (index != 0);
}

void lPOLY::ForEachEdge(std::function<void(const lPOLY_EDGE&, std::int32_t)> fn) const {
    if (used == 0) {
        return;
    }
    std::int32_t index = 0;
    do {
        const std::int32_t at = index;
        const lPOLY_EDGE edge = GetEdgeUnnormalizedAndAdvance(index);
        // Index 0 after the step means this edge closes the outline, which an open polygon does
        // not do.
        if (index == 0 && IsOpen()) {
            return;
        }
        fn(edge, at);
    } while (index != 0);
}

void lPOLY::ForEachEdge(EDGE_VISITOR& visitor) const {
    ForEachEdge([&visitor](const lPOLY_EDGE& edge, std::int32_t) { visitor.Visit(edge); });
}

void lPOLY::ForEachVertexWhile(const std::function<bool(VERTEX_REF)>& fn) const {
    if (used == 0) {
        return;
    }
    std::int32_t index = 0;
    do {
        const std::int32_t at = index;
        index = NextVertex(index);
        // The last vertex of an open polygon starts no edge and is not passed on, though
        // ForEachVertex does visit it.
        if ((index == 0 && IsOpen()) || !fn({this, at})) {
            return;
        }
    } while (index != 0);
}

void lPOLY::Translate(lPOINT d) {
    box = box.Translated(d);
    // Steps without NextVertex, whose wrap to 0 would keep this loop running for ever.
    for (std::int32_t index = 0; index < used; index = index + (IsArcEntry(index) ? 7 : 2)) {
        if (IsArcEntry(index)) {
            const lPOINT c = lPOINT{words[index + 1], words[index + 2]} + d;
            words[index + 1] = c.x;
            words[index + 2] = c.y;
        }
        std::int32_t* p = GetVertex(index);
        const lPOINT moved = lPOINT{p[0], p[1]} + d;
        p[0] = moved.x;
        p[1] = moved.y;
    }
}

lPOINT VERTEX_REF::NextPoint() const {
    return poly->PointOf(poly->NextVertex(index));
}

lPOINT VERTEX_REF::EdgeVector() const {
    return NextPoint() - poly->PointOf(index);
}

bool VERTEX_REF::ArcRadiiDiffer() const {
    if (!poly->IsArcEntry(index)) {
        return false;
    }
    const lPOINT centre{poly->words[index + 1], poly->words[index + 2]};
    const lPOINT here = poly->PointOf(index);
    const lPOINT there = NextPoint();
    return centre.DistanceTo(here.x, here.y) != centre.DistanceTo(there.x, there.y);
}

int VERTEX_REF::EdgeYSign() const {
    const std::int64_t dy = std::int64_t{NextPoint().y} - poly->PointOf(index).y;
    return dy > 0 ? 1 : (dy < 0 ? -1 : 0);
}

bool VERTEX_ITER::Step() {
    if (index < 0) {
        if (lPOLY::IsDegenerate(poly)) {
            return false;
        }
        index = 0;
        return true;
    }
    // After the last vertex the index is left at 0, not -1, so a loop must stop at the first
    // false; another call would go on from the first vertex.
    index = poly->NextVertex(index);
    return index != 0;
}

lPOINT VERTEX_ITER::Point() const {
    return poly->PointOf(index);
}

lPOLY_EDGE VERTEX_ITER::Edge() const {
    return poly->GetEdgeUnnormalized(index);
}

} // namespace kv
