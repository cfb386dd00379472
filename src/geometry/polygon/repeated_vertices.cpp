/*
 * Breaks a polygon that passes the same point more than once into separate loops. A splitter
 * tables the edges or vertices at such points, walks the boundary from a table entry, and at a
 * junction with entries left picks the way on by its angle to the way back. Entries are marked
 * used or erased as they are taken, so one walk limits the choices of those after it. Two
 * splitters walk edges and cut a loop off when the walk returns to a junction; another walks
 * vertex indices and sorts its loops by orientation into outlines and holes.
 */
#include "geometry/polygon/repeated_vertices.hpp"

#include "geometry/arcs/arc.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/point_insertion.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/self_crossings.hpp"
#include "geometry/polygon/sliver_tests.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/vertex_index.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kv {

namespace {

double DirectionOf(const END_PTS& tangent) {
    return std::atan2(static_cast<double>(tangent.end.y) - tangent.start.y,
                      static_cast<double>(tangent.end.x) - tangent.start.x);
}

// The direction in which the edge leaves its start.
double Leaving(const lPOLY_EDGE& edge) {
    const lPOINT s = edge.StartPoint();
    return DirectionOf(edge.TangentLineAt(s.x, s.y));
}

// Appends the records of a sorted list whose point at least one other record
// shares, in order.
template <typename Record>
void AppendSharedPoints(const std::vector<Record>& sorted, std::vector<Record>& out) {
    // Takes one run of equal points, i up to j, at a time and skips runs of one: points A A B C C
    // C leave A A C C C. Equal points must be neighbours, hence the sort beforehand.
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j].point == sorted[i].point) {
            ++j;
        }
        if (j - i >= 2) {
            out.insert(out.end(), sorted.begin() + static_cast<std::ptrdiff_t>(i),
                       sorted.begin() + static_cast<std::ptrdiff_t>(j));
        }
        i = j;
    }
}

// An edge that starts where another edge starts too, sorted by that point.
struct JUNCTION_EDGE {
    lPOINT point;
    lPOLY_EDGE_NODE* node;
    bool used = false;
};

// The junction edges of a list, each handed out once. The entries are laid down in the constructor
// and not added to or moved afterwards, so references to them stay good while their used marks
// change. They point to nodes of the caller's list.
class JUNCTION_TABLE {
public:
    explicit JUNCTION_TABLE(lPOLY_EDGE_LIST& edges) {
        std::vector<JUNCTION_EDGE> all;
        for (lPOLY_EDGE_NODE* n = edges.first; n != nullptr; n = n->next) {
            all.push_back({n->edge.StartPoint(), n});
        }
        // Brings equal points together for the run search and for the binary search in
        // Continuation. Being stable, it leaves edges that share a point in list order, which
        // decides ties.
        std::stable_sort(all.begin(), all.end(),
                         [](const JUNCTION_EDGE& a, const JUNCTION_EDGE& b) {
                             return PointLess(a.point, b.point);
                         });
        AppendSharedPoints(all, entries_);
        left_ = entries_.size();
    }

    std::size_t Left() const { return left_; }

    // An unused entry must remain, as the search result is used unchecked; the caller loops only
    // while two or more are left.
    JUNCTION_EDGE& TakeFirst() {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [](const JUNCTION_EDGE& e) { return !e.used; });
        Use(*it);
        return *it;
    }

    // The unused edge leaving the end of `arriving` first met turning from
    // the way back: counter-clockwise for a clockwise polygon, else clockwise.
    lPOLY_EDGE_NODE* Continuation(const lPOLY_EDGE& arriving, bool cw) {
        const lPOINT q = arriving.EndPoint();
        lPOLY_EDGE back = arriving;
        back.Reverse();
        const double reference = Leaving(back);
        auto it = std::lower_bound(
            entries_.begin(), entries_.end(), q,
            [](const JUNCTION_EDGE& e, lPOINT p) { return PointLess(e.point, p); });
        JUNCTION_EDGE* best = nullptr;
        double bestMeasure = 0.0;
        for (; it != entries_.end() && it->point == q; ++it) {
            if (it->used) {
                continue;
            }
            // d is the counter-clockwise turn from the way back. With the reference at 0 and edges
            // leaving at pi/2 and 3 pi/2, a clockwise polygon measures them as they are and takes
            // the first; otherwise they measure 3 pi/2 and pi/2 and the second is taken.
            double d = std::fmod(Leaving(it->node->edge) - reference, kTwoPi);
            d = d < 0.0 ? d + kTwoPi : d;
            // The outer fmod turns a full 2 pi into 0, so an edge leaving exactly along the way
            // back measures 0 and wins in both senses.
            const double measure = cw ? d : std::fmod(kTwoPi - d, kTwoPi);
            if (best == nullptr || measure < bestMeasure) {
                best = &*it;
                bestMeasure = measure;
            }
        }
        if (best == nullptr) {
            return nullptr;
        }
        Use(*best);
        return best->node;
    }

private:
    void Use(JUNCTION_EDGE& e) {
        e.used = true;
        --left_;
    }

    std::vector<JUNCTION_EDGE> entries_;
    std::size_t left_ = 0;
};

// The chain as a clean polygon; none when it is degenerate or a sliver.
std::optional<lPOLY> PolygonFromEdgeChain(const lPOLY_EDGE_LIST& chain,
                                          std::optional<lPOINT> point) {
    lPOLY poly;
    BuildPolyFromEdgeList(poly, chain, false);
    poly.Normalize(6, 3);
    if (lPOLY::IsDegenerate(&poly) || (poly.count <= 3 && IsSliverPolygon(poly, 2, 3))) {
        return std::nullopt;
    }
    // The point goes in after the clean-up and both tests, so it does not raise the count that the
    // sliver test looks at.
    if (point) {
        InsertPointsOnEdges(poly, std::span<const lPOINT>(&*point, 1));
    }
    return poly;
}

// The junctions passed by one walk; a return to one cuts off the loop since.
class JUNCTIONS {
public:
    JUNCTIONS(lPOLY_EDGE_LIST& chain, bool reinsertPoint, POLY_LIST& loops)
        : chain_(chain), reinsertPoint_(reinsertPoint), loops_(loops) {}

    // Expects the edge arriving at q to be the last in the chain already. If q was passed before,
    // the edges added since that arrival form a closed loop, which is taken off the chain, and the
    // walk goes on as if it had come to q just once. With arrivals at A, B, C and again B, the
    // edges B to C and C to B come off, and the passed points are A, B once more.
    void Record(lPOINT q) {
        for (std::size_t k = passed_.size(); k-- > 0;) {
            if (!(passed_[k].first == q)) {
                continue;
            }
            lPOLY_EDGE_LIST loop;
            lPOLY_EDGE edge{};
            while (chain_.last != passed_[k].second && chain_.PopBack(edge)) {
                loop.PushFront(edge);
            }
            if (auto poly =
                    PolygonFromEdgeChain(loop, reinsertPoint_ ? std::optional(q) : std::nullopt)) {
                loops_.push_back(std::move(*poly));
            }
            // Entry k and those after it go, since the later ones point to chain nodes that were
            // just popped. The point is entered again below.
            passed_.resize(k);
            break;
        }
        passed_.emplace_back(q, chain_.last);
    }

private:
    lPOLY_EDGE_LIST& chain_;
    bool reinsertPoint_;
    POLY_LIST& loops_;
    std::vector<std::pair<lPOINT, lPOLY_EDGE_NODE*>> passed_;
};

// An edge of the polygon leaving a junction: the edge that starts at vertex
// pos, walked forwards, or the one before it walked back from its end.
struct DIRECTED_EDGE {
    std::int32_t pos;
    bool reversed;
    lPOINT start;
};

lPOLY_EDGE EdgeOf(const lPOLY& poly, const DIRECTED_EDGE& d) {
    lPOLY_EDGE edge = poly.GetEdgeUnnormalized(d.pos);
    if (d.reversed) {
        edge.Reverse();
    }
    return edge;
}

// The direction, at the end of the edge, that points back along it; turns at a junction are
// measured from here.
double ArrivingBack(const lPOLY_EDGE& edge) {
    lPOLY_EDGE back = edge;
    back.Reverse();
    return Leaving(back);
}

// The boundary turns clockwise at vertex v.
bool CornerTurnsRight(const lPOLY& poly, std::int32_t v) {
    const lPOLY_EDGE in = poly.GetEdgeUnnormalized(poly.PrevVertex(v));
    const lPOLY_EDGE out = poly.GetEdgeUnnormalized(v);
    const lPOINT p = out.StartPoint();
    const END_PTS a = in.TangentLineAt(p.x, p.y);
    const END_PTS b = out.TangentLineAt(p.x, p.y);
    const double ax = static_cast<double>(a.end.x) - a.start.x;
    const double ay = static_cast<double>(a.end.y) - a.start.y;
    const double bx = static_cast<double>(b.end.x) - b.start.x;
    const double by = static_cast<double>(b.end.y) - b.start.y;
    // The cross product of the two tangents. Arriving along (1, 0) and leaving along (0, -1) gives
    // -1, a clockwise turn; going straight on or straight back gives 0 and does not count as one.
    return ax * by - ay * bx < 0.0;
}

// The two directed edges leaving every vertex whose point the polygon passes
// more than once (a run of equal consecutive vertices counts once), sorted
// by start point, then by position.
std::vector<DIRECTED_EDGE> JunctionEdges(const lPOLY& poly) {
    std::vector<std::pair<lPOINT, std::int32_t>> vertices;
    std::int32_t v = 0;
    do {
        const std::int32_t next = poly.NextVertex(v);
        // Of a run of equal vertices only the last is kept, the one whose own edge leads away from
        // the point.
        if (!(poly.PointOf(v) == poly.PointOf(next))) {
            vertices.emplace_back(poly.PointOf(v), v);
        }
        v = next;
    } while (v != 0);
    std::stable_sort(vertices.begin(), vertices.end(),
                     [](const auto& a, const auto& b) { return PointLess(a.first, b.first); });
    std::vector<DIRECTED_EDGE> edges;
    for (std::size_t i = 0; i < vertices.size();) {
        std::size_t j = i;
        while (j < vertices.size() && vertices[j].first == vertices[i].first) {
            ++j;
        }
        for (std::size_t k = i; j - i >= 2 && k < j; ++k) {
            edges.push_back({vertices[k].second, false, vertices[k].first});
            edges.push_back({poly.PrevVertex(vertices[k].second), true, vertices[k].first});
        }
        i = j;
    }
    // SharpestLeft searches by start point and needs this order; position and direction settle
    // what is left, so the result does not depend on how std::sort treats ties.
    std::sort(edges.begin(), edges.end(), [](const DIRECTED_EDGE& a, const DIRECTED_EDGE& b) {
        return PointLess(a.start, b.start) ||
               (a.start == b.start &&
                (a.pos < b.pos || (a.pos == b.pos && a.reversed < b.reversed)));
    });
    return edges;
}

void RemoveDirected(std::vector<DIRECTED_EDGE>& edges, std::int32_t pos, bool reversed) {
    const auto it =
        std::find_if(edges.begin(), edges.end(), [pos, reversed](const DIRECTED_EDGE& d) {
            return d.pos == pos && d.reversed == reversed;
        });
    if (it != edges.end()) {
        edges.erase(it);
    }
}

// The junction edge at the end of `arriving` reached first turning clockwise
// from the way back: the sharpest left turn.
std::optional<DIRECTED_EDGE> SharpestLeft(const lPOLY& poly, std::vector<DIRECTED_EDGE>& edges,
                                          const DIRECTED_EDGE& cur, const lPOLY_EDGE& arriving) {
    const lPOINT q = arriving.EndPoint();
    auto it = std::lower_bound(edges.begin(), edges.end(), q, [](const DIRECTED_EDGE& d, lPOINT p) {
        return PointLess(d.start, p);
    });
    // Either the point is no junction or its entries are spent; the caller then goes on along the
    // boundary.
    if (it == edges.end() || !(it->start == q)) {
        return std::nullopt;
    }
    const double reference = ArrivingBack(arriving);
    auto best = it;
    double bestMeasure = -1.0;
    for (auto e = it; e != edges.end() && e->start == q; ++e) {
        // The edge just walked is passed over, yet because best starts at the first entry, it is
        // still taken when nothing else leaves the point.
        if (e->pos == cur.pos) {
            continue;
        }
        double m = std::fmod(reference - Leaving(EdgeOf(poly, *e)), kTwoPi);
        // The measure lies above 0 and up to 2 pi, so an edge going exactly back comes last.
        // Arriving eastwards, the way back is at pi: leaving north at pi/2 measures pi/2, leaving
        // south at -pi/2 measures 3 pi/2, and north, the left turn, wins.
        m = m <= 0.0 ? m + kTwoPi : m;
        if (bestMeasure < 0.0 || m < bestMeasure) {
            best = e;
            bestMeasure = m;
        }
    }
    const DIRECTED_EDGE chosen = *best;
    edges.erase(best);
    return chosen;
}

// A vertex whose point the polygon passes more than once, with the direction
// in which the boundary leaves it.
struct JUNCTION_VERTEX {
    lPOINT point;
    std::int32_t pos;
    double direction;
    bool used = false;
};

// The repeated vertices with their leaving directions. The entries stay put once the constructor
// is done, so pointers from Find and At remain usable; whoever takes an entry marks it used.
class VERTEX_JUNCTIONS {
public:
    explicit VERTEX_JUNCTIONS(const lPOLY& poly) {
        if (poly.count < 4) {
            return;
        }
        VERTEX_INDEX vertices;
        vertices.DuplicatePositions(poly);
        std::vector<JUNCTION_VERTEX> all;
        for (std::int32_t i = 0; i < vertices.n; ++i) {
            const std::int32_t pos = vertices.idx[static_cast<std::size_t>(i)];
            all.push_back({poly.PointOf(pos), pos, Leaving(poly.GetEdgeUnnormalized(pos))});
        }
        std::sort(all.begin(), all.end(), [](const JUNCTION_VERTEX& a, const JUNCTION_VERTEX& b) {
            return PointLess(a.point, b.point) || (a.point == b.point && a.direction < b.direction);
        });
        AppendSharedPoints(all, entries_);
    }

    const std::vector<JUNCTION_VERTEX>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

    JUNCTION_VERTEX* Find(std::int32_t pos) {
        const auto it =
            std::find_if(entries_.begin(), entries_.end(),
                         [pos](const JUNCTION_VERTEX& e) { return e.pos == pos && !e.used; });
        return it == entries_.end() ? nullptr : &*it;
    }

    // The unused entries at the point.
    std::vector<JUNCTION_VERTEX*> At(lPOINT q) {
        std::vector<JUNCTION_VERTEX*> found;
        auto it = std::lower_bound(
            entries_.begin(), entries_.end(), q,
            [](const JUNCTION_VERTEX& e, lPOINT p) { return PointLess(e.point, p); });
        for (; it != entries_.end() && it->point == q; ++it) {
            if (!it->used) {
                found.push_back(&*it);
            }
        }
        return found;
    }

private:
    std::vector<JUNCTION_VERTEX> entries_;
};

double Wrapped(double angle) {
    double a = std::fmod(angle, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

// Where the walk leaves the junction it reached by the edge ending at v:
// with reorder the first direction met turning counter-clockwise from the
// tangent back, otherwise the direction nearest the chord back on either side.
JUNCTION_VERTEX& ContinuationAt(const lPOLY& poly, std::vector<JUNCTION_VERTEX*> candidates,
                                std::int32_t v, bool reorder) {
    const lPOLY_EDGE arriving = poly.GetEdgeUnnormalized(poly.PrevVertex(v));
    const lPOINT s = arriving.StartPoint();
    const lPOINT e = arriving.EndPoint();
    const double reference =
        reorder ? ArrivingBack(arriving)
                : std::atan2(static_cast<double>(s.y) - e.y, static_cast<double>(s.x) - e.x);
    // There has to be a candidate, as the first is taken unchecked; Trace calls this only with a
    // non-empty list.
    JUNCTION_VERTEX* best = candidates.front();
    double bestMeasure = -1.0;
    for (JUNCTION_VERTEX* c : candidates) {
        const double d = Wrapped(c->direction - reference);
        // Without reorder, a direction 3 pi/2 round from the chord counts as pi/2 away on its
        // other side; with reorder the full 3 pi/2 stands.
        const double measure = reorder ? d : std::min(d, kTwoPi - d);
        if (bestMeasure < 0.0 || measure < bestMeasure) {
            best = c;
            bestMeasure = measure;
            if (measure == 0.0) {
                break;
            }
        }
    }
    return *best;
}

struct HOLE_LOOP {
    lPOLY poly;
    std::vector<lPOINT> points;
};

// A loop that cleans up to something of area; its orientation.
std::optional<std::uint8_t> UsableLoop(lPOLY& loop) {
    // The copy is dropped on return and only its orientation gets out. Trace reads 0 as an outline
    // and 1 as a hole.
    lPOLY copy;
    std::uint8_t orientation = 0;
    loop.flags &= ~PF_NORMALISED;
    if (!NormalisedOrientation(loop, copy, orientation)) {
        return std::nullopt;
    }
    return orientation;
}

// Shared by all walks over one polygon: the used marks in the table and the loops found so far
// carry over from one Trace to the next.
struct LOOP_WALK {
    const lPOLY& poly;
    VERTEX_JUNCTIONS& table;
    bool reorder;
    std::vector<lPOLY>& outlines;
    std::vector<HOLE_LOOP>& holes;

    lPOLY Stretch(std::int32_t from, std::int32_t to) const {
        VERTEX_INDEX r;
        r.InitRangeList(poly, 4);
        r.AppendRangeIndex(from);
        r.AppendRangeIndex(to);
        return lPOLY(r);
    }

    // Follows the boundary from the start entry, which the caller has marked used, and changes to
    // another entry at each junction that still has one, until it is back at the start's point.
    // The range list holds pairs, the first and last vertex index of each stretch walked, so
    // between junctions it ends in an open first index. Reaching a junction at vertices 3 and 7
    // from 0 and leaving it by 7 turns [0] into [0, 3, 7].
    void Trace(JUNCTION_VERTEX& start) {
        const lPOINT p0 = start.point;
        VERTEX_INDEX r;
        r.InitRangeList(poly, 2 * poly.count + 4);
        r.AppendRangeIndex(start.pos);
        std::vector<lPOINT> pending{p0};
        std::int32_t v = start.pos;
        // The limit ends a walk that does not meet its starting point again.
        for (std::int32_t step = 0; step <= 2 * poly.count; ++step) {
            v = poly.NextVertex(v);
            const lPOINT q = poly.PointOf(v);
            if (q == p0) {
                break;
            }
            std::vector<JUNCTION_VERTEX*> here = table.At(q);
            if (here.empty()) {
                continue;
            }
            if (q == pending.back()) {
                // Back at the junction entered last, so the stretch since then is closed by
                // itself. Oriented like an outline, it stays in the walk; otherwise its open first
                // index is taken off again, and a stretch oriented the other way becomes a hole.
                // For a junction at 3 and 7 left by 3, [0, 3, 3] on arrival at 7 tests 3 to 7 and
                // falls back to [0, 3].
                lPOLY sub = Stretch(r.idx[static_cast<std::size_t>(r.used - 1)], v);
                const std::optional<std::uint8_t> orientation = UsableLoop(sub);
                // An empty optional does not equal 0 either, so a stretch that cleans up to
                // nothing takes the second branch and is dropped.
                if (orientation == std::uint8_t{0}) {
                    r.AppendRangeIndex(v);
                } else {
                    --r.used;
                    if (orientation) {
                        holes.push_back({std::move(sub), {q}});
                    }
                }
            } else {
                r.AppendRangeIndex(v);
                pending.push_back(q);
            }
            JUNCTION_VERTEX& next = ContinuationAt(poly, std::move(here), v, reorder);
            next.used = true;
            v = next.pos;
            r.AppendRangeIndex(v);
        }
        r.AppendRangeIndex(v);
        lPOLY loop(r);
        const std::optional<std::uint8_t> orientation = UsableLoop(loop);
        if (orientation == std::uint8_t{1}) {
            holes.push_back({std::move(loop), pending});
        } else if (orientation) {
            outlines.push_back(std::move(loop));
        }
    }
};

} // namespace

void SplitAtRepeatedVerticesDifference(const lPOLY& polygon, POLY_LIST& out) {
    if (polygon.count < 4) {
        return;
    }
    lPOLY_EDGE_LIST edges;
    MakeEdgeList(edges, polygon, false);
    JUNCTION_TABLE table(edges);
    if (table.Left() == 0) {
        return;
    }
    // An unknown direction is treated like counter-clockwise. The flag sets the turning sense and
    // also whether junction points are put back into the pieces.
    const bool cw = (polygon.flags & PF_DIR_KNOWN) != 0 && (polygon.flags & PF_CW) != 0;
    POLY_LIST pieces;
    while (table.Left() >= 2) {
        const JUNCTION_EDGE& start = table.TakeFirst();
        const lPOINT s = start.point;
        lPOLY_EDGE_NODE* current = start.node;
        lPOLY_EDGE_LIST walk;
        POLY_LIST loops;
        JUNCTIONS junctions(walk, cw, loops);
        while (current != nullptr) {
            const lPOLY_EDGE edge = current->edge;
            walk.AddEdge(edge);
            lPOLY_EDGE_NODE* following = edges.NextOf(current);
            edges.RemoveNode(current);
            // With the list now empty, the neighbour found before the removal is no longer in it
            // and must not be followed.
            if (edges.first == nullptr) {
                following = nullptr;
            }
            // The start point ends the walk before it could be recorded, so what is left in walk
            // is the last loop.
            if (edge.EndPoint() == s) {
                break;
            }
            lPOLY_EDGE_NODE* chosen = table.Continuation(edge, cw);
            if (chosen == nullptr) {
                current = following;
                continue;
            }
            current = chosen;
            junctions.Record(edge.EndPoint());
        }
        pieces.splice(pieces.end(), loops);
        if (auto poly = PolygonFromEdgeChain(walk, cw ? std::optional(s) : std::nullopt)) {
            pieces.push_back(std::move(*poly));
        }
    }
    // Edges that no walk took are still linked and are tried together as one more piece.
    if (auto poly = PolygonFromEdgeChain(edges, std::nullopt)) {
        pieces.push_back(std::move(*poly));
    }
    out.splice(out.end(), pieces);
}

POLY_LIST SplitAtJunctions(const lPOLY& polygon) {
    POLY_LIST out;
    std::vector<DIRECTED_EDGE> edges = JunctionEdges(polygon);
    // Every step takes a vertex's edge; a walk never needs more than all of them twice.
    const std::int32_t limit = 2 * polygon.count + 2;
    // Every pass erases at least the entry it starts from, so the loop ends.
    while (!edges.empty()) {
        auto first = std::find_if(edges.begin(), edges.end(), [&polygon](const DIRECTED_EDGE& d) {
            return !CornerTurnsRight(polygon, polygon.NextVertex(d.pos));
        });
        if (first == edges.end()) {
            first = std::prev(edges.end());
        }
        DIRECTED_EDGE cur = *first;
        edges.erase(first);
        const lPOINT s = cur.start;
        lPOLY_EDGE_LIST walk;
        POLY_LIST loops;
        JUNCTIONS junctions(walk, true, loops);
        for (std::int32_t step = 0; step < limit; ++step) {
            const lPOLY_EDGE edge = EdgeOf(polygon, cur);
            walk.AddEdge(edge);
            const lPOINT q = edge.EndPoint();
            if (q == s) {
                break;
            }
            const std::optional<DIRECTED_EDGE> chosen = SharpestLeft(polygon, edges, cur, edge);
            if (!chosen) {
                // No entry leaves this point, so the walk keeps its direction along the boundary
                // and there is none to erase for the new edge.
                cur.pos = cur.reversed ? polygon.PrevVertex(cur.pos) : polygon.NextVertex(cur.pos);
                cur.start = q;
                continue;
            }
            // A stretch between two junctions has an entry at each end. The one it was entered by
            // was erased when taken; the other, leading back from q, goes here, so that no later
            // walk takes the stretch backwards.
            RemoveDirected(edges, cur.pos, !cur.reversed);
            junctions.Record(q);
            cur = *chosen;
        }
        RemoveDirected(edges, cur.pos, !cur.reversed);
        out.splice(out.end(), loops);
        if (auto poly = PolygonFromEdgeChain(walk, s)) {
            out.push_back(std::move(*poly));
        }
    }
    return out;
}

POLY_LIST SplitAtSelfContacts(const lPOLY& polygon, std::int32_t distance) {
    POLY_LIST out;
    if (!PolySelfIntersects(polygon, 0)) {
        return out;
    }
    lPOLY copy = polygon;
    copy.next = nullptr;
    if (lPOLY::IsDegenerate(&copy)) {
        return out;
    }
    InsertSelfIntersectionVertices(copy, distance);
    out = SplitAtJunctions(copy);
    // A polygon that meets itself but yields no piece comes back whole, with the vertices just
    // inserted. An empty result therefore means that it did not meet itself or was degenerate.
    if (out.empty()) {
        out.push_back(std::move(copy));
    }
    return out;
}

void SplitAtRepeatedVertices(const lPOLY& polygon, std::list<lPOLYGROUP>& out, bool reorder) {
    VERTEX_JUNCTIONS table(polygon);
    if (table.Empty()) {
        return;
    }
    std::vector<std::int32_t> starts;
    for (const JUNCTION_VERTEX& e : table.Entries()) {
        starts.push_back(e.pos);
    }
    // Clockwise corners go first, each part keeping table order, so walks from them get first pick
    // of the entries.
    if (reorder) {
        std::stable_partition(starts.begin(), starts.end(), [&polygon](std::int32_t pos) {
            return CornerTurnsRight(polygon, pos);
        });
    }
    std::vector<lPOLY> outlines;
    std::vector<HOLE_LOOP> holes;
    LOOP_WALK walk{polygon, table, reorder, outlines, holes};
    for (const std::int32_t pos : starts) {
        // Null when an earlier walk has used the entry, so that start is passed over.
        if (JUNCTION_VERTEX* start = table.Find(pos)) {
            start->used = true;
            walk.Trace(*start);
        }
    }
    std::optional<lPOLY> outline;
    for (lPOLY& loop : outlines) {
        // A loop whose box lies within a hole's box does not become the outline. The hole goes
        // with it, unless the two match by vertices, in which case the hole stays.
        const auto holder = std::find_if(holes.begin(), holes.end(), [&loop](const HOLE_LOOP& h) {
            return loop.box.IsInside(h.poly.box);
        });
        if (holder != holes.end()) {
            if (!PolygonsMatchByVertices(holder->poly, loop)) {
                holes.erase(holder);
            }
            continue;
        }
        // Only the upper 16 flag bits come from the polygon; the lower ones stay the loop's own.
        loop.flags |= polygon.flags & 0xFFFF0000U;
        if (!outline) {
            outline = std::move(loop);
        } else if (!PolygonsMatchByVertices(*outline, loop)) {
            outline.reset();
        }
    }
    // Holes in the order found; the chain after the outline runs the other way.
    std::vector<const lPOLY*> kept;
    for (HOLE_LOOP& h : holes) {
        // Trace collected the points in walking order; they are handed on sorted.
        std::sort(h.points.begin(), h.points.end(), PointLess);
        InsertPointsOnEdges(h.poly, h.points);
        if (!lPOLY::IsDegenerate(&h.poly)) {
            kept.push_back(&h.poly);
        }
    }
    std::list<lPOLYGROUP> groups;
    if (!outline) {
        // Without an outline, each hole becomes a group of its own, last found first: H1, H2, H3
        // give groups H3, H2, H1.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            groups.emplace_back(**it);
        }
    } else {
        lPOLYGROUP& group = groups.emplace_back(*outline);
        for (const lPOLY* h : kept) {
            // A fresh copy goes to the group, since kept only points into the local holes.
            group.AddHole(new lPOLY(*h));
        }
    }
    out.splice(out.end(), groups);
}

} // namespace kv
