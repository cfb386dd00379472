#include "foundation/reporting/progress.hpp"
#include "foundation/threads/worker_indices.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/polygon/boolean_engine.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/polygon/engine_context.hpp"
#include "geometry/polygon/union_progress.hpp"
#include "geometry/polygon/winding_sums.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/search/point_location.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <unordered_map>

namespace kv {

namespace {

// On-boundary answer of the location walk, never a winding number.
constexpr int kOnBoundary = 0x40000000;
// Tolerance within which a test point counts as on the other boundary, and
// the distance of the side probes from it. Crossings are rounded to integers,
// so a run's points can lie up to about 0.71 off the other boundary while
// still on it; the probes go far enough out to clear that.
constexpr double kBoundaryTolerance = 0.74;
constexpr double kProbeDistance = 2.0;
constexpr double kProbeTolerance = 1e-6;

constinit thread_local bool g_classifying = false;

class CLASSIFY_SCOPE {
public:
    CLASSIFY_SCOPE() : saved_(g_classifying) { g_classifying = true; }
    ~CLASSIFY_SCOPE() { g_classifying = saved_; }
    CLASSIFY_SCOPE(const CLASSIFY_SCOPE&) = delete;
    CLASSIFY_SCOPE& operator=(const CLASSIFY_SCOPE&) = delete;

private:
    bool saved_;
};

double AngleOf(lPOINT p, lPOINT c) {
    return std::atan2(static_cast<double>(p.y) - c.y, static_cast<double>(p.x) - c.x);
}

// The arc's sweep from the angles of its ends about its centre.
double SweepBetween(const PIECE_EDGE& e, double startAngle, double endAngle) {
    double d = e.arc == kPieceCounterClockwise ? endAngle - startAngle : startAngle - endAngle;
    d = std::fmod(d, kTwoPi);
    if (d <= 0.0) {
        d += kTwoPi;
    }
    return d;
}

double Sweep(const PIECE_EDGE& e) {
    return SweepBetween(e, AngleOf(e.s, e.centre), AngleOf(e.e, e.centre));
}

double MeanRadius(const PIECE_EDGE& e) {
    const auto r = [&](lPOINT p) {
        return std::hypot(static_cast<double>(p.x) - e.centre.x,
                          static_cast<double>(p.y) - e.centre.y);
    };
    return 0.5 * (r(e.s) + r(e.e));
}

// The point of an arc piece at the fraction t of its sweep.
DPOINT ArcPointAt(const PIECE_EDGE& e, double startAngle, double sweep, double radius, double t) {
    const double part = t * sweep;
    const double a = startAngle + (e.arc == kPieceCounterClockwise ? part : -part);
    return {e.centre.x + radius * std::cos(a), e.centre.y + radius * std::sin(a)};
}

PIECE_EDGE PieceOf(const lPOLY& poly, std::int32_t index, lPOINT s, lPOINT e) {
    PIECE_EDGE piece;
    piece.s = s;
    piece.e = e;
    if (poly.IsArcEntry(index)) {
        const std::int32_t* w = poly.words + index;
        piece.centre = {w[1], w[2]};
        piece.radius = w[3];
        piece.arc = (w[4] & AF_CCW) != 0 ? kPieceCounterClockwise : kPieceClockwise;
    }
    return piece;
}

// The cut points of one edge in order along it, without its own ends. A cut
// that snapped to a point beside an end (the other operand's vertex one unit
// away) moves that end onto it, so that both operands' runs meet at the very
// same point.
struct EDGE_CUTS {
    std::int32_t index = 0;
    lPOLY_EDGE edge;
    bool atStart = false;
    bool atEnd = false;
    lPOINT startMove = kNoPoint;
    lPOINT endMove = kNoPoint;
    std::vector<lPOINT> inner;
};

// Filled in place from the edge's crossing records: the room of its cut
// points is kept from edge to edge.
void CutsOfEdge(std::span<const CROSSING_REC> records, const lPOLY& poly, std::int32_t index,
                EDGE_CUTS& cuts) {
    cuts.index = index;
    cuts.edge = poly.GetEdgeUnnormalized(index);
    cuts.atStart = false;
    cuts.atEnd = false;
    cuts.startMove = kNoPoint;
    cuts.endMove = kNoPoint;
    cuts.inner.clear();
    const lPOLY_EDGE& edge = cuts.edge;
    if (records.empty()) {
        return;
    }
    const lPOINT s = edge.StartPoint();
    const lPOINT e = edge.EndPoint();
    const double end = edge.IsArc() ? PositionAlong(edge, e) : 1.0;
    const auto atStart = [&cuts, s](lPOINT p) {
        cuts.atStart = true;
        if (!(p == s)) {
            cuts.startMove = p;
        }
    };
    const auto atEnd = [&cuts, e](lPOINT p) {
        cuts.atEnd = true;
        if (!(p == e)) {
            cuts.endMove = p;
        }
    };
    for (const CROSSING_REC& r : records) {
        const lPOINT p = r.point;
        // Measured from the crossing as computed: its rounding may bring it
        // beside an end it does not lie at, and moving that end onto it could
        // make the edge cross the other boundary where no crossing was found.
        const auto near = [&r](lPOINT vertex) {
            return PointsNearD(MergeDistance(r), r.x, r.y, vertex.x, vertex.y);
        };
        if (p == s || (near(s) && !near(e))) {
            atStart(p);
        } else if (p == e || near(e)) {
            atEnd(p);
        } else if (r.along <= 0.0) {
            atStart(p);
        } else if (r.along >= end) {
            // Past the end of an arc: the nearer end.
            if (!edge.IsArc() || r.along - end < kTwoPi - r.along) {
                atEnd(p);
            } else {
                atStart(p);
            }
        } else if (cuts.inner.empty() || !(cuts.inner.back() == p)) {
            cuts.inner.push_back(p);
        }
    }
}

// Room for cutting polygons into runs, kept from polygon to polygon.
struct RUN_ROOM {
    std::vector<EDGE_CUTS> edges;
    std::vector<lPOINT> starts;
    std::vector<PIECE_EDGE> pieces;
    std::vector<std::uint8_t> cutBefore;
};

// The pieces of a polygon and whether a cut comes before each. A vertex that
// both its edges move, each onto a different cut beside it, becomes both cuts
// joined by a straight piece: moving it onto one only would lose the other
// edge's cut, and the other operand's run ending there would lead nowhere.
void RunsOfPolygon(POLY_BOOLEAN& engine, const lPOLY& poly, int side, bool fillLeft,
                   RUN_ROOM& room) {
    // The polygon's records, taken edge by edge as its indices rise.
    std::span<const CROSSING_REC> records = CrossingsOfPolygon(engine.tables.side[side], poly);
    std::vector<EDGE_CUTS>& edges = room.edges;
    std::size_t count = 0;
    std::int32_t index = 0;
    do {
        if (count == edges.size()) {
            edges.emplace_back();
        }
        std::size_t from = 0;
        while (from < records.size() && records[from].first.index < index) {
            ++from;
        }
        std::size_t to = from;
        while (to < records.size() && records[to].first.index == index) {
            ++to;
        }
        CutsOfEdge(records.subspan(from, to - from), poly, index, edges[count++]);
        records = records.subspan(to);
        index = poly.NextVertex(index);
    } while (index != 0);
    // Where each edge starts, once: its own moved start, else its
    // predecessor's moved end, else its vertex.
    std::vector<lPOINT>& starts = room.starts;
    starts.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const EDGE_CUTS& c = edges[i];
        const EDGE_CUTS& before = edges[i == 0 ? count - 1 : i - 1];
        starts.push_back(!(c.startMove == kNoPoint)      ? c.startMove
                         : !(before.endMove == kNoPoint) ? before.endMove
                                                         : c.edge.StartPoint());
    }
    const auto startOf = [&starts, count](std::size_t i) { return starts[i == count ? 0 : i]; };
    const auto endOf = [&](std::size_t i) {
        const EDGE_CUTS& c = edges[i];
        return !(c.endMove == kNoPoint) ? c.endMove : startOf(i + 1);
    };
    std::vector<PIECE_EDGE>& pieces = room.pieces;
    std::vector<std::uint8_t>& cutBefore = room.cutBefore;
    pieces.clear();
    cutBefore.clear();
    bool pending = false;
    const auto add = [&](const PIECE_EDGE& piece) {
        if (piece.s == piece.e) {
            return;
        }
        pieces.push_back(piece);
        cutBefore.push_back(pending ? 1 : 0);
        pending = false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const EDGE_CUTS& cuts = edges[i];
        pending = pending || cuts.atStart;
        lPOINT at = startOf(i);
        for (const lPOINT p : cuts.inner) {
            add(PieceOf(poly, cuts.index, at, p));
            at = p;
            pending = true;
        }
        const lPOINT end = endOf(i);
        add(PieceOf(poly, cuts.index, at, end));
        pending = pending || cuts.atEnd;
        const lPOINT next = startOf(i + 1);
        if (!(end == next)) {
            PIECE_EDGE join;
            join.s = end;
            join.e = next;
            add(join);
            pending = true;
        }
    }
    if (pieces.empty()) {
        return;
    }
    if (pending) {
        cutBefore.front() = 1;
    }
    const auto first = std::find(cutBefore.begin(), cutBefore.end(), 1);
    const std::size_t n = pieces.size();
    const std::size_t start = first == cutBefore.end() ? 0 : std::size_t(first - cutBefore.begin());
    // The place of the k-th piece from the first cut.
    const auto placeOf = [n, start](std::size_t k) {
        return start + k < n ? start + k : start + k - n;
    };
    for (std::size_t k = 0; k < n;) {
        std::size_t end = k + 1;
        while (end < n && cutBefore[placeOf(end)] == 0) {
            ++end;
        }
        RUN run;
        run.poly = &poly;
        run.side = static_cast<std::int8_t>(side);
        run.fillLeft = fillLeft;
        run.closed = first == cutBefore.end();
        run.edges.reserve(end - k);
        for (; k < end; ++k) {
            run.edges.push_back(pieces[placeOf(k)]);
        }
        engine.runs.push_back(std::move(run));
    }
}

bool IsOutlineOf(const GROUP_EDGE_TREES& g, const lPOLY* poly) {
    return g.group != nullptr && g.group->polys == poly;
}

bool Region(BOOLEAN_OP op, bool a, bool b) {
    switch (op) {
    case BOOLEAN_OP::Union:
        return a || b;
    case BOOLEAN_OP::Difference:
        return a && !b;
    case BOOLEAN_OP::Intersection:
        return a && b;
    case BOOLEAN_OP::RepairByWindingCount:
    case BOOLEAN_OP::RepairByEdgeSense:
    case BOOLEAN_OP::RepairByPositiveWinding:
        break;
    }
    return a;
}

const PIECE_EDGE& TestPiece(const RUN& run) {
    return *std::max_element(
        run.edges.begin(), run.edges.end(),
        [](const PIECE_EDGE& a, const PIECE_EDGE& b) { return a.Length() < b.Length(); });
}

struct SIDE_PROBES {
    DPOINT left;
    DPOINT right;
};

SIDE_PROBES ProbesBeside(const PIECE_EDGE& piece) {
    const DPOINT m = piece.MidPoint();
    DPOINT t{0.0, 0.0};
    if (piece.arc == kPieceStraight) {
        t = piece.Tangent(0);
    } else {
        const double dx = m.x - piece.centre.x;
        const double dy = m.y - piece.centre.y;
        const double len = std::hypot(dx, dy);
        const double sense = piece.arc == kPieceCounterClockwise ? 1.0 : -1.0;
        t = len > 0.0 ? DPOINT{-dy / len * sense, dx / len * sense} : piece.Tangent(0);
    }
    const double d = std::min(kProbeDistance, std::max(0.25, piece.Length() / 4.0));
    return {{m.x - t.y * d, m.y + t.x * d}, {m.x + t.y * d, m.y - t.x * d}};
}

bool InsideAt(GROUP_EDGE_TREES& g, DPOINT p) {
    return g.group != nullptr && LocateInGroup(g, p.x, p.y, 1) != 0;
}

// A run never crosses the other boundary, so any of its points off that
// boundary tells on which side the whole run lies. Where the two boundaries
// run close together for a stretch, a point further along may still be clear
// of it: the middles of the longest pieces are tried, then their quarters,
// then their eighths, since an arc that follows the other's arc for most of
// its sweep, and leaves it only near an end, would otherwise be judged by
// probes where both run together. Where the first clear point lies, or
// kOnBoundary when every point tried lies on the other boundary.
// A piece with its length, and an arc's angles and radius, worked out once
// for all the probes along it.
struct MEASURED_PIECE {
    const PIECE_EDGE* piece = nullptr;
    double length = 0.0;
    double startAngle = 0.0;
    double sweep = 0.0;
    double radius = 0.0;

    // A straight piece is measured only when `ranked` among others.
    MEASURED_PIECE(const PIECE_EDGE& e, bool ranked) : piece(&e) {
        if (e.arc == kPieceStraight) {
            length = ranked ? e.Length() : 0.0;
            return;
        }
        startAngle = AngleOf(e.s, e.centre);
        sweep = SweepBetween(e, startAngle, AngleOf(e.e, e.centre));
        radius = MeanRadius(e);
        length = radius * sweep;
    }

    DPOINT At(double t) const {
        return piece->arc == kPieceStraight ? piece->PointAt(t)
                                            : ArcPointAt(*piece, startAngle, sweep, radius, t);
    }
};

// `pieces` is room kept from run to run.
template <typename LOCATE>
int LocateClearTestPoint(LOCATE locate, const RUN& run, std::vector<MEASURED_PIECE>& pieces) {
    constexpr std::size_t kPieces = 8;
    // Each piece measured once: a large pour's uncrossed run has thousands
    // of pieces.
    pieces.clear();
    for (const PIECE_EDGE& e : run.edges) {
        pieces.emplace_back(e, run.edges.size() > 1);
    }
    const std::size_t n = std::min(kPieces, pieces.size());
    std::partial_sort(
        pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(n), pieces.end(),
        [](const MEASURED_PIECE& a, const MEASURED_PIECE& b) { return a.length > b.length; });
    const LocateToleranceScope tolerance(kBoundaryTolerance);
    for (const double t : {0.5, 0.25, 0.75, 0.125, 0.875, 0.375, 0.625}) {
        for (std::size_t i = 0; i < n; ++i) {
            const int located = locate(pieces[i].At(t));
            if (located != kOnBoundary) {
                return located;
            }
        }
    }
    return kOnBoundary;
}

void ClassifyAgainstOther(POLY_BOOLEAN& engine, RUN& run, std::vector<MEASURED_PIECE>& pieces) {
    GROUP_EDGE_TREES& other = *engine.operand[1 - run.side];
    bool otherLeft = false;
    bool otherRight = false;
    assert(other.group != nullptr);
    const int located = LocateClearTestPoint(
        [&other](DPOINT p) { return LocateInGroup(other, p.x, p.y, kOnBoundary); }, run, pieces);
    if (located == kOnBoundary) {
        const PIECE_EDGE& piece = TestPiece(run);
        // The operands run together here: each side of the piece decides.
        const SIDE_PROBES probes = ProbesBeside(piece);
        const LocateToleranceScope tolerance(kProbeTolerance);
        otherLeft = InsideAt(other, probes.left);
        otherRight = InsideAt(other, probes.right);
        run.onBoundary = true;
    } else {
        otherLeft = otherRight = located != 0;
    }
    const bool zero = run.side == 0;
    const bool left = zero ? Region(engine.op, run.fillLeft, otherLeft)
                           : Region(engine.op, otherLeft, run.fillLeft);
    const bool right = zero ? Region(engine.op, !run.fillLeft, otherRight)
                            : Region(engine.op, otherRight, !run.fillLeft);
    run.keep = left != right;
    run.reversed = right;
}

// Repairs keep the boundary of the area of nonzero (or positive) winding: by
// winding count with that area on the left, by edge sense in the run's own
// direction.
void ClassifyByWinding(POLY_BOOLEAN& engine, RUN& run) {
    GROUP_EDGE_TREES& g = *engine.operand[0];
    const SIDE_PROBES probes = ProbesBeside(TestPiece(run));
    const LocateToleranceScope tolerance(kProbeTolerance);
    const bool positive = engine.op == BOOLEAN_OP::RepairByPositiveWinding;
    const auto filled = [&](DPOINT p) {
        const std::int32_t w = engine.windingAt ? engine.windingAt(p) : WindingSumAt(g, p.x, p.y);
        return positive ? w > 0 : w != 0;
    };
    const bool left = filled(probes.left);
    const bool right = filled(probes.right);
    run.onBoundary = true;
    run.keep = left != right;
    run.reversed = right && engine.op != BOOLEAN_OP::RepairByEdgeSense;
}

// A run of one group among many is judged against the others alone, as a
// pair's runs are against the other operand: a point of it clear of their
// boundaries tells whether they cover it. Where boundaries run together all
// along, the summed winding beside it decides.
void ClassifyAgainstOthers(POLY_BOOLEAN& engine, RUN& run, std::vector<MEASURED_PIECE>& pieces) {
    const int located = LocateClearTestPoint(
        [&engine, &run](DPOINT p) { return engine.othersAt(run, p).value_or(kOnBoundary); }, run,
        pieces);
    if (located == kOnBoundary) {
        ClassifyByWinding(engine, run);
        return;
    }
    run.onBoundary = false;
    run.keep = located == 0;
    run.reversed = false;
}

bool SameGeometry(const RUN& a, const RUN& b) {
    if (a.edges.size() != b.edges.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        const PIECE_EDGE& p = a.edges[i];
        const PIECE_EDGE& q = b.edges[i];
        if (!(p.s == q.s) || !(p.e == q.e) ||
            (p.arc == kPieceStraight) != (q.arc == kPieceStraight)) {
            return false;
        }
    }
    return true;
}

// A stretch both operands share in the same direction bounds the result once.
void DropSharedDuplicates(POLY_BOOLEAN& engine) {
    std::vector<RUN*> shared;
    for (RUN& run : engine.runs) {
        if (run.keep && run.onBoundary) {
            shared.push_back(&run);
        }
    }
    std::stable_sort(shared.begin(), shared.end(), [](const RUN* a, const RUN* b) {
        const int c = ComparePoints(a->Start(), b->Start());
        return c != 0 ? c < 0 : ComparePoints(a->End(), b->End()) < 0;
    });
    for (std::size_t i = 0; i < shared.size(); ++i) {
        for (std::size_t j = i + 1; j < shared.size() && shared[j]->Start() == shared[i]->Start() &&
                                    shared[j]->End() == shared[i]->End();
             ++j) {
            if (shared[i]->keep && shared[j]->keep && SameGeometry(*shared[i], *shared[j])) {
                shared[j]->keep = false;
            }
        }
    }
}

// Angle turned clockwise from the way back to the way out, in (0, 2 pi];
// the smallest is the sharpest left turn.
double TurnMeasure(DPOINT back, const PIECE_EDGE& out) {
    const DPOINT t = out.Tangent(0);
    double m = std::atan2(back.y, back.x) - std::atan2(t.y, t.x);
    m = std::fmod(m, kTwoPi);
    if (m <= 1e-12) {
        m += kTwoPi;
    }
    return m - 1e-9 * std::clamp(out.Curvature(), -1.0, 1.0);
}

// The points a walk has passed, distinct, each with its place in the walk:
// a long contour would otherwise be searched again at every step.
struct PASSED {
    std::vector<lPOINT> points;
    std::unordered_map<std::uint64_t, std::size_t> place;

    static std::uint64_t Key(lPOINT p) {
        return (std::uint64_t{static_cast<std::uint32_t>(p.x)} << 32U) |
               static_cast<std::uint32_t>(p.y);
    }
    void Push(lPOINT p) {
        place.emplace(Key(p), points.size());
        points.push_back(p);
    }
    // Where the point was passed, if it was.
    std::optional<std::size_t> Find(lPOINT p) const {
        const auto found = place.find(Key(p));
        return found == place.end() ? std::nullopt : std::optional(found->second);
    }
    void Truncate(std::size_t n) {
        while (points.size() > n) {
            place.erase(Key(points.back()));
            points.pop_back();
        }
    }
};

struct TRACER {
    POLY_BOOLEAN& engine;
    std::vector<RUN*> byStart;
    PASSED passed;

    explicit TRACER(POLY_BOOLEAN& e) : engine(e) {
        for (RUN& run : engine.runs) {
            if (run.keep) {
                byStart.push_back(&run);
            }
        }
        std::stable_sort(byStart.begin(), byStart.end(), [](const RUN* a, const RUN* b) {
            return PointLess(a->Start(), b->Start());
        });
    }

    RUN* Continuation(const RUN& arriving) {
        const lPOINT p = arriving.End();
        auto it = std::lower_bound(byStart.begin(), byStart.end(), p,
                                   [](const RUN* r, lPOINT q) { return PointLess(r->Start(), q); });
        const DPOINT in = arriving.edges.back().Tangent(1);
        const DPOINT back{-in.x, -in.y};
        RUN* best = nullptr;
        double bestMeasure = 0.0;
        for (; it != byStart.end() && (*it)->Start() == p; ++it) {
            if ((*it)->used) {
                continue;
            }
            const double m = TurnMeasure(back, (*it)->edges.front());
            if (best == nullptr || m < bestMeasure) {
                best = *it;
                bestMeasure = m;
            }
        }
        return best;
    }

    // Walks from the run; every return to a point already passed closes a
    // loop. A run that leads nowhere (a stretch judged kept on one side of a
    // thin sliver only) is dropped and the walk steps back to try another.
    void Walk(RUN* first) {
        std::vector<RUN*> path;
        passed.Truncate(0);
        RUN* run = first;
        passed.Push(run->Start());
        while (run != nullptr) {
            run->used = true;
            path.push_back(run);
            const lPOINT p = run->End();
            if (const std::optional<std::size_t> k = passed.Find(p)) {
                engine.contours.emplace_back(path.begin() + static_cast<std::ptrdiff_t>(*k),
                                             path.end());
                path.resize(*k);
                passed.Truncate(*k + 1);
                if (path.empty()) {
                    return;
                }
            } else {
                passed.Push(p);
            }
            run = Continuation(*path.back());
            while (run == nullptr && !path.empty()) {
                path.pop_back();
                passed.Truncate(passed.points.size() - 1);
                if (!path.empty()) {
                    run = Continuation(*path.back());
                }
            }
        }
    }

    void Run() {
        for (RUN* run : byStart) {
            if (!run->used) {
                Walk(run);
            }
        }
    }
};

} // namespace

void PIECE_EDGE::Reverse() {
    std::swap(s, e);
    if (arc != kPieceStraight) {
        arc = arc == kPieceCounterClockwise ? kPieceClockwise : kPieceCounterClockwise;
    }
}

double PIECE_EDGE::Length() const {
    if (arc == kPieceStraight) {
        return std::hypot(static_cast<double>(e.x) - s.x, static_cast<double>(e.y) - s.y);
    }
    return MeanRadius(*this) * Sweep(*this);
}

DPOINT PIECE_EDGE::MidPoint() const {
    return PointAt(0.5);
}

DPOINT PIECE_EDGE::PointAt(double t) const {
    if (arc == kPieceStraight) {
        return {static_cast<double>(s.x) + t * (static_cast<double>(e.x) - s.x),
                static_cast<double>(s.y) + t * (static_cast<double>(e.y) - s.y)};
    }
    const double start = AngleOf(s, centre);
    return ArcPointAt(*this, start, SweepBetween(*this, start, AngleOf(e, centre)),
                      MeanRadius(*this), t);
}

DPOINT PIECE_EDGE::Tangent(int which) const {
    DPOINT t{0.0, 0.0};
    if (arc == kPieceStraight) {
        t = {static_cast<double>(e.x) - s.x, static_cast<double>(e.y) - s.y};
    } else {
        const lPOINT p = which == 0 ? s : e;
        const double dx = static_cast<double>(p.x) - centre.x;
        const double dy = static_cast<double>(p.y) - centre.y;
        t = arc == kPieceCounterClockwise ? DPOINT{-dy, dx} : DPOINT{dy, -dx};
    }
    const double len = std::hypot(t.x, t.y);
    return len > 0.0 ? DPOINT{t.x / len, t.y / len} : t;
}

double PIECE_EDGE::Curvature() const {
    if (arc == kPieceStraight) {
        return 0.0;
    }
    const double r = std::max(MeanRadius(*this), 1.0);
    return arc == kPieceCounterClockwise ? 1.0 / r : -1.0 / r;
}

void RUN::Reverse() {
    std::reverse(edges.begin(), edges.end());
    for (PIECE_EDGE& e : edges) {
        e.Reverse();
    }
}

POLY_BOOLEAN::POLY_BOOLEAN(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b, BOOLEAN_OP operation)
    : operand{a, b}, op(operation), single(operation == BOOLEAN_OP::RepairByWindingCount ||
                                           operation == BOOLEAN_OP::RepairByEdgeSense ||
                                           operation == BOOLEAN_OP::RepairByPositiveWinding) {
    assert(!ClassifyingRuns() && "a keep decision started another polygon operation");
}

POLY_BOOLEAN::~POLY_BOOLEAN() = default;

void BuildRuns(POLY_BOOLEAN& engine) {
    engine.runs.clear();
    RUN_ROOM room;
    const int sides = engine.single ? 1 : 2;
    for (int side = 0; side < sides; ++side) {
        const GROUP_EDGE_TREES& g = *engine.operand[side];
        if (g.group == nullptr) {
            continue;
        }
        for (lPOLY* poly = g.group->polys; poly != nullptr; poly = poly->next) {
            if (lPOLY::IsDegenerate(poly)) {
                continue;
            }
            const bool ccw = poly->Orientation() == 0;
            RunsOfPolygon(engine, *poly, side, IsOutlineOf(g, poly) == ccw, room);
        }
    }
}

namespace {

void FinishClassifiedRuns(POLY_BOOLEAN& engine) {
    DropSharedDuplicates(engine);
    for (RUN& run : engine.runs) {
        if (run.keep && run.reversed) {
            run.Reverse();
        }
    }
}

// Runs of a pair's Boolean judged in batches of this many, on workers once
// there are enough batches to pay for them.
constexpr std::size_t kRunsPerBatch = 1024;
constexpr std::size_t kFewestBatchesOnWorkers = 8;

// Each run of a pair is judged against the other operand alone, whose trees
// are built, and writes only its own verdict, so batches of runs are judged
// on workers. The first failure, or the user's abort, is thrown.
void ClassifyPairRunsOnWorkers(POLY_BOOLEAN& engine, std::size_t workers) {
    const std::size_t batches = (engine.runs.size() + kRunsPerBatch - 1) / kRunsPerBatch;
    std::vector<std::exception_ptr> failures(batches);
    std::atomic<bool> failed{false};
    const ENGINE_WORDS words;
    auto classify = [&](std::size_t batch) {
        if (failed.load(std::memory_order_relaxed)) {
            return;
        }
        const ENGINE_WORDS_SCOPE scope(words);
        const CLASSIFY_SCOPE classifying;
        std::vector<MEASURED_PIECE> pieces;
        const std::size_t end = std::min(engine.runs.size(), (batch + 1) * kRunsPerBatch);
        try {
            CheckProgressAbort();
            for (std::size_t i = batch * kRunsPerBatch; i < end; ++i) {
                ClassifyAgainstOther(engine, engine.runs[i], pieces);
            }
        } catch (...) {
            failures[batch] = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        }
    };
    RunIndicesOnWorkers(batches, workers, classify);
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace

void ClassifyRuns(POLY_BOOLEAN& engine) {
    const CLASSIFY_SCOPE scope;
    if (!engine.othersAt && !engine.single && engine.progress == nullptr &&
        engine.runs.size() >= kFewestBatchesOnWorkers * kRunsPerBatch) {
        if (const std::size_t workers = WorkerCount(); workers > 1) {
            ClassifyPairRunsOnWorkers(engine, workers);
            FinishClassifiedRuns(engine);
            return;
        }
    }
    std::vector<MEASURED_PIECE> pieces;
    for (RUN& run : engine.runs) {
        if (engine.progress != nullptr) {
            engine.progress->Step();
        } else {
            CheckProgressAbort();
        }
        if (engine.othersAt) {
            ClassifyAgainstOthers(engine, run, pieces);
        } else if (engine.single) {
            ClassifyByWinding(engine, run);
        } else {
            ClassifyAgainstOther(engine, run, pieces);
        }
    }
    FinishClassifiedRuns(engine);
}

void TraceResultContours(POLY_BOOLEAN& engine) {
    engine.contours.clear();
    TRACER(engine).Run();
}

bool AllRunsKept(const POLY_BOOLEAN& engine, int side) {
    return std::all_of(engine.runs.begin(), engine.runs.end(),
                       [side](const RUN& r) { return r.side != side || (r.keep && !r.reversed); });
}

bool NoRunKept(const POLY_BOOLEAN& engine, int side) {
    return std::none_of(engine.runs.begin(), engine.runs.end(),
                        [side](const RUN& r) { return r.side == side && r.keep; });
}

bool ClassifyingRuns() {
    return g_classifying;
}

} // namespace kv
