/*
 * Collects polygon vertices as 32-bit words in a growing buffer and turns them into polygons. A
 * plain vertex is two words; an arc entry is a five-word header and a point, and describes the arc
 * from that point to the next vertex. With a pen, the latest position is held back and written by
 * a later call, so joined pieces share one vertex. Arcs are split into pieces first and then
 * written in travel order. MoveWordsTo copies the words into a polygon, which Finish and ToPoly
 * then refit and tidy.
 */
#include "geometry/records/poly_builder.hpp"

#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/records/arc_centre_fixup.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kv {

namespace {

constexpr std::array<std::int32_t, 5> ArcHeader(lPOINT centre, std::int32_t radius, bool ccw) {
    return {ARC_MARK, centre.x, centre.y, radius, ccw ? AF_ARC | AF_CCW : AF_ARC};
}

// The first word alone decides the length, so a plain vertex must not have an x equal to ARC_MARK,
// and an index must stand at the start of an entry.
std::int32_t WordsOfEntry(std::int32_t first) {
    return first == ARC_MARK ? 7 : 2;
}

} // namespace

std::int32_t ArcTravelPoints(const lPOLY_EDGE& edge, std::array<lPOINT, 7>& out) {
    const bool ccw = (edge.flags & EF_CCW) != 0;
    lARC clockwise = edge;
    // The split runs clockwise, so the ends of a counter-clockwise edge are swapped unless the
    // edge is marked as normalized; the points are put back into travel order at the end.
    if (ccw && (edge.flags & EF_NORMALIZED) == 0) {
        std::swap(clockwise.start, clockwise.end);
    }
    if ((clockwise.mask & kFullCircleMask) != kFullCircleMask) {
        clockwise.ComputeQuadrantMask();
    }
    const lPOINT* last = clockwise.SplitPoints(out.data(), true);
    // SplitPoints returns the last point written, not one past it, hence the + 1. The points are
    // relative to the centre until the loop shifts them.
    const auto n = static_cast<std::int32_t>(last - out.data()) + 1;
    for (std::int32_t i = 0; i < n; ++i) {
        out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)] + clockwise.centre;
    }
    if (ccw) {
        std::reverse(out.begin(), out.begin() + n);
    }
    return n;
}

void POLY_BUILDER::Start(const lPOINT* point) {
    if (point != nullptr) {
        start = *point;
        pen = *point;
    } else {
        pen = kNoPoint;
    }
}

void POLY_BUILDER::Restart(const lPOINT* point) {
    // Only the used size is reset, so the storage is reused. The flags must go too, or PF_ARCS or
    // PF_OPEN from the previous polygon would reach the next one through MoveWordsTo.
    buffer.used = 0;
    start = {0, 0};
    flags = 0;
    Start(point);
}

void POLY_BUILDER::AppendWords(std::span<const std::int32_t> words) {
    // Contours are read a vertex at a time: while there is room, a vertex
    // costs a copy and no call.
    const std::size_t bytes = words.size_bytes();
    // Comparing with the free room avoids a sum that could overflow; it relies on used not
    // exceeding capacity.
    if (bytes != 0 && bytes <= buffer.capacity - buffer.used) {
        std::memcpy(buffer.data.get() + buffer.used, words.data(), bytes);
        buffer.used += bytes;
        return;
    }
    AppendToByteBuffer(buffer, words.data(), bytes);
}

std::int32_t POLY_BUILDER::WordAt(std::int32_t index) const {
    std::int32_t w = 0;
    std::memcpy(&w, buffer.data.get() + static_cast<std::size_t>(index) * 4, 4);
    return w;
}

std::span<const std::int32_t> POLY_BUILDER::Words() const {
    if (buffer.used == 0) {
        return {};
    }
    // The buffer's storage comes from new[] and is aligned for its words.
    return {reinterpret_cast<const std::int32_t*>(buffer.data.get()), buffer.used / 4};
}

void POLY_BUILDER::AddPoint(std::int32_t x, std::int32_t y) {
    const std::array<std::int32_t, 2> words{x, y};
    AppendWords(words);
}

void POLY_BUILDER::MoveTo(std::int32_t x, std::int32_t y) {
    // Writes the old position, not the new one. Starting at (0, 0), moves to (10, 0) and (10, 10)
    // write (0, 0) and (10, 0), and the pen holds (10, 10).
    AddPoint(pen.x, pen.y);
    pen = {x, y};
}

void POLY_BUILDER::AddSegmentFromPen(const END_PTS& segment) {
    AddPoint(pen.x, pen.y);
    // A pen that is not at the segment's start is taken to be at its end, without a check.
    pen = pen == segment.start ? segment.end : segment.start;
}

void POLY_BUILDER::AddArcHeader(const std::array<std::int32_t, 5>& header) {
    AppendWords(header);
    flags |= PF_ARCS;
}

void POLY_BUILDER::AppendArcPoints(const std::array<std::int32_t, 5>& header, const lPOINT* points,
                                   std::int32_t n) {
    // Each point gets its own header, because an entry covers only the piece up to the next
    // vertex.
    for (std::int32_t i = 0; i < n; ++i) {
        AddArcHeader(header);
        AddPoint(points[i].x, points[i].y);
    }
}

void POLY_BUILDER::AddArc(const lARC& source, int direction, bool keepEnd) {
    if (source.radius <= 0) {
        return;
    }
    lARC arc = source;
    const bool full = (arc.mask & kFullCircleMask) == kFullCircleMask;
    if (!full) {
        arc.ComputeQuadrantMask();
    }
    std::array<lPOINT, 7> points{};
    const lPOINT* last = arc.SplitPoints(points.data(), true);
    auto n = static_cast<std::int32_t>(last - points.data()) + 1;
    for (std::int32_t i = 0; i < n; ++i) {
        points[static_cast<std::size_t>(i)] = points[static_cast<std::size_t>(i)] + arc.centre;
    }
    bool reverse = direction != 0;
    // An arc whose first split point is the pen is kept clockwise; otherwise the pen is taken to
    // be at the other end and the points are reversed.
    if (direction < 0) {
        reverse = full ? (source.mask & kTwinMaskBit) != 0 : !(points[0] == pen);
    }
    if (reverse) {
        std::reverse(points.begin(), points.begin() + n);
    }
    const auto header = ArcHeader(arc.centre, arc.radius, reverse);
    // A full circle has to be entered where the pen stands, so an extra piece leads from the pen
    // to the first split point.
    if (full && HasPen() && !(pen == points[0])) {
        AppendArcPoints(header, &pen, 1);
    }
    // Read before n drops, since the pen still needs the end that is left unwritten.
    const lPOINT arcEnd = points[static_cast<std::size_t>(n - 1)];
    if (!keepEnd) {
        --n;
    }
    AppendArcPoints(header, points.data(), n);
    if (HasPen()) {
        // An end already written must not be written again by the next call, so the pen is
        // dropped; otherwise it waits at the arc's end.
        pen = keepEnd ? kNoPoint : arcEnd;
    }
}

void POLY_BUILDER::AddArcRecord(const lARC& arc) {
    const bool ccw = (arc.mask & kTwinMaskBit) != 0;
    // Marking a counter-clockwise record as normalized keeps ArcTravelPoints from swapping its
    // ends. The final point is not written, so the caller must add the next vertex.
    lPOLY_EDGE edge{arc, EF_ARC | (ccw ? EF_CCW | EF_NORMALIZED : 0U)};
    std::array<lPOINT, 7> points{};
    const std::int32_t n = ArcTravelPoints(edge, points);
    AppendArcPoints(ArcHeader(arc.centre, arc.radius, ccw), points.data(), n - 1);
}

// Both ends are written and the pen is not used, so consecutive edges leave their shared point in
// the buffer twice.
void POLY_BUILDER::AddEdge(const lPOLY_EDGE& edge) {
    if (!edge.IsArc()) {
        if (edge.start == edge.end) {
            return;
        }
        AddPoint(edge.start.x, edge.start.y);
        AddPoint(edge.end.x, edge.end.y);
        return;
    }
    std::array<lPOINT, 7> points{};
    const std::int32_t n = ArcTravelPoints(edge, points);
    AppendArcPoints(ArcHeader(edge.centre, edge.radius, (edge.flags & EF_CCW) != 0), points.data(),
                    n - 1);
    const lPOINT end = points[static_cast<std::size_t>(n - 1)];
    AddPoint(end.x, end.y);
}

void POLY_BUILDER::AddVertexEntry(VERTEX_REF vertex) {
    const std::int32_t* w = vertex.poly->words + vertex.index;
    if (w[0] == ARC_MARK) {
        flags |= PF_ARCS;
    }
    AppendWords({w, static_cast<std::size_t>(WordsOfEntry(w[0]))});
}

// The new point takes over the vertex's arc header, so the arc now starts at (x, y) on the same
// circle.
void POLY_BUILDER::AddPointWithArcOf(std::int32_t x, std::int32_t y, VERTEX_REF vertex) {
    const std::int32_t* w = vertex.poly->words + vertex.index;
    if (w[0] == ARC_MARK) {
        AddArcHeader({w[0], w[1], w[2], w[3], w[4]});
    }
    AddPoint(x, y);
}

void POLY_BUILDER::AddWordRange(const lPOLY& poly, std::int32_t from, std::int32_t to) {
    const auto range = [&](std::int32_t a, std::int32_t b) {
        if (b > a) {
            AppendWords({poly.words + a, static_cast<std::size_t>(b - a)});
            if (std::find(poly.words + a, poly.words + b, ARC_MARK) != poly.words + b) {
                flags |= PF_ARCS;
            }
        }
    };
    // Equal bounds copy the whole polygon, starting at from: with 10 words and both bounds 4,
    // words 4 to 9 come first, then 0 to 3.
    if (to <= from) {
        range(from, poly.used);
        range(0, to);
    } else {
        range(from, to);
    }
}

void POLY_BUILDER::AddHorizontalObround(std::int32_t d, std::int32_t w) {
    const auto r = static_cast<std::int32_t>(static_cast<std::uint32_t>(w) >> 1);
    // Halving one side and subtracting for the other keeps an odd distance exact: d = 5 gives -2
    // and 3.
    const std::int32_t left = -(d / 2);
    const std::int32_t right = d - d / 2;
    pen = {left, r};
    AddPoint(pen.x, pen.y);
    pen = {right, r};
    // The pen already stands at the arc's start, which makes the direction clockwise. Afterwards
    // it stands at the arc's end, which the next AddPoint writes.
    AddArc({{0, r}, {0, -r}, {right, 0}, r, 0}, -1, false);
    AddPoint(pen.x, pen.y);
    pen = {left, -r};
    AddArc({{0, -r}, {0, r}, {left, 0}, r, 0}, -1, false);
}

void POLY_BUILDER::AddVerticalObround(std::int32_t d, std::int32_t w) {
    const auto r = static_cast<std::int32_t>(static_cast<std::uint32_t>(w) >> 1);
    const std::int32_t bottom = -(d / 2);
    const std::int32_t top = d - d / 2;
    pen = {-r, bottom};
    AddPoint(pen.x, pen.y);
    pen = {-r, top};
    AddArc({{-r, 0}, {r, 0}, {0, top}, r, 0}, -1, false);
    AddPoint(pen.x, pen.y);
    pen = {r, bottom};
    AddArc({{r, 0}, {-r, 0}, {0, bottom}, r, 0}, -1, false);
}

lPOINT POLY_BUILDER::PointAt(std::int32_t index) const {
    // In an arc entry the point follows the five header words.
    const std::int32_t at = WordAt(index) == ARC_MARK ? index + 5 : index;
    return {WordAt(at), WordAt(at + 1)};
}

bool POLY_BUILDER::NextIndex(std::int32_t& index) const {
    const std::int32_t next = index + WordsOfEntry(WordAt(index));
    if (next >= WordCount()) {
        return false;
    }
    index = next;
    return true;
}

bool POLY_BUILDER::RotateStartToPoint(std::int32_t x, std::int32_t y) {
    if (buffer.used == 0) {
        return true;
    }
    std::int32_t index = 0;
    do {
        if (PointAt(index) == lPOINT{x, y}) {
            if (index > 0) {
                // The index counts words and the buffer bytes. Rotating at the start of an entry
                // keeps each arc header with its point.
                RotateByteBuffer(buffer, static_cast<std::size_t>(index) * 4);
            }
            return true;
        }
    } while (NextIndex(index));
    return false;
}

lPOINT POLY_BUILDER::StartPoint() const {
    if (HasPen()) {
        return start;
    }
    return buffer.used == 0 ? kNoPoint : PointAt(0);
}

lPOINT POLY_BUILDER::LastPoint() const {
    if (HasPen()) {
        return pen;
    }
    if (buffer.used == 0) {
        return kNoPoint;
    }
    // Plain and arc entries both end with their point, so the last two words serve for either
    // kind.
    return {WordAt(WordCount() - 2), WordAt(WordCount() - 1)};
}

bool BUILDER_CURSOR::Step() {
    if (index < 0) {
        if (builder->buffer.used == 0) {
            return false;
        }
        index = 0;
        return true;
    }
    return builder->NextIndex(index);
}

void POLY_BUILDER::Reverse() {
    if (buffer.used == 0) {
        return;
    }
    lPOLY poly;
    MoveWordsTo(poly);
    poly.RecomputeBBox();
    std::memset(buffer.data.get(), 0, buffer.used);
    buffer.used = 0;
    pen = kNoPoint;
    std::vector<std::int32_t> starts;
    std::int32_t index = 0;
    do {
        starts.push_back(index);
        index = poly.NextVertex(index);
    } while (index != 0);
    // The count starts below the last vertex, which leaves out the closing edge. Vertices A, B, C,
    // D give the edges D to C, C to B and B to A; a single vertex leaves the buffer empty.
    for (std::size_t k = starts.size() - 1; k-- > 0;) {
        lPOLY_EDGE edge = poly.GetEdgeUnnormalized(starts[k]);
        edge.Reverse();
        if (edge.IsArc()) {
            flags |= PF_ARCS;
        }
        AddEdge(edge);
    }
}

void POLY_BUILDER::BorrowInto(lPOLY& poly) {
    poly.SetBorrowedWords({reinterpret_cast<std::int32_t*>(buffer.data.get()), buffer.used / 4});
}

bool POLY_BUILDER::MoveWordsTo(lPOLY& poly) const {
    // The target's open flag is read before its storage is released and joined with the builder's
    // flags at the end; its other flags are replaced.
    const std::uint32_t open = poly.flags & PF_OPEN;
    poly.ReleaseStorage();
    if (buffer.used == 0) {
        return false;
    }
    std::int32_t n = 0;
    for (std::int32_t index = 0; index < WordCount(); index += WordsOfEntry(WordAt(index))) {
        ++n;
    }
    poly.SetVertexWords(Words(), n);
    poly.flags = open | flags;
    return true;
}

// The polygon is changed even when the result is false, so callers must not count on its old
// content.
bool POLY_BUILDER::Finish(lPOLY& poly) const {
    if (!MoveWordsTo(poly)) {
        return false;
    }
    PolyArcCentreFixUp(poly);
    poly.Normalize(4, 3);
    if (lPOLY::IsDegenerate(&poly)) {
        return false;
    }
    if (!poly.IsOpen()) {
        CleanPolygonEdges(poly, 0, 10);
    }
    return true;
}

lPOLY POLY_BUILDER::ToPoly(std::uint32_t options) const {
    lPOLY poly;
    if (MoveWordsTo(poly)) {
        PolyArcCentreFixUp(poly);
        if ((options & 16U) != 0) {
            poly.Clean((options & 2U) != 0);
        }
        // Tested after Clean, because cleaning can empty the polygon.
        if (!lPOLY::IsDegenerate(&poly)) {
            poly.ArcsToChordsWhereDegenerate();
        }
    }
    return poly;
}

// Only the member that matches kind is written; the other keeps its old content. The index moves
// to the next vertex, so repeated calls walk the outline.
void EdgeToSegmentOrArc(SEGMENT_OR_ARC& record, const lPOLY& poly, std::int32_t& index) {
    const lPOLY_EDGE edge = poly.GetEdgeNormalizedAndAdvance(index);
    if (edge.IsArc()) {
        record.kind = 2;
        record.arc = edge;
    } else {
        record.kind = 1;
        record.segment = {edge.start, edge.end};
    }
}

} // namespace kv
