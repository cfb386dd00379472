#include "geometry/polygon/offset_receiver.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/polygon/voronoi_kit_data.hpp"
#include "geometry/primitives/exact.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace kv {

namespace {

// A level that meets the diagram this nearly (relative to the distance)
// passes through a vertex or touches an edge: the crossings cannot be told
// apart, so the level is moved by a few times this and traced again.
constexpr double kLevelTolerance = 1e-9;
constexpr int kLevelNudges = 8;
// Below this cosine the level runs along an edge instead of crossing it.
constexpr double kGrazingCosine = 1e-12;
// Board-unit length under which a circular piece is delivered as a segment.
constexpr double kShortPiece = 1e-5;

DPOINT Add(DPOINT a, DPOINT b) {
    return {a.x + b.x, a.y + b.y};
}
DPOINT Minus(DPOINT a, DPOINT b) {
    return {a.x - b.x, a.y - b.y};
}
DPOINT Mul(DPOINT a, double k) {
    return {a.x * k, a.y * k};
}
double Dot(DPOINT a, DPOINT b) {
    return a.x * b.x + a.y * b.y;
}
double Cross(DPOINT a, DPOINT b) {
    return a.x * b.y - a.y * b.x;
}
double Length(DPOINT a) {
    return std::hypot(a.x, a.y);
}
DPOINT Unit(DPOINT a) {
    return Mul(a, 1.0 / Length(a));
}
DPOINT Left(DPOINT a) {
    return {-a.y, a.x};
}
std::size_t Ix(std::int32_t i) {
    return static_cast<std::size_t>(i);
}
DPOINT KitPointD(KIT_SEGMENT::point_type p) {
    return {static_cast<double>(p.x()), static_cast<double>(p.y())};
}
// The sign of the turn from one segment to the next, exact: the diagram
// treats a straight-on vertex exactly, and so must the tracer.
double KitTurnSign(const KIT_SEGMENT& in, const KIT_SEGMENT& out) {
    return SignOf(kv::Cross(std::int64_t{in.high().x()} - in.low().x(),
                            std::int64_t{in.high().y()} - in.low().y(),
                            std::int64_t{out.high().x()} - out.low().x(),
                            std::int64_t{out.high().y()} - out.low().y()));
}

// The geometry of a cell's site and of the level curve in it.
struct SITE {
    bool isPoint;
    DPOINT a; // the point, or the segment's start
    DPOINT u; // the segment's unit direction
    // A point site: the boundary turns left there (turn 1, its cell lies on
    // the right), right (-1), or goes straight on (0); the level arc turns the
    // same way.
    double turn;
    DPOINT inward; // a point site: unit normal of the incoming segment on the cell's side
    std::int32_t segment;
};

class LEVEL_TRACER {
public:
    LEVEL_TRACER(const VORONOI_KIT::DATA& data, double level, int side)
        : data_(data), level_(level), side_(side), tolerance_(kLevelTolerance * (level + 1.0)) {}

    // False when the level cannot be followed here (it grazes a vertex or an
    // edge); the caller moves it a little.
    bool Trace(std::vector<OFFSET_CURVE>& out);

private:
    struct HIT {
        std::size_t cell;
        double param;
        std::int32_t crossing;
        bool entering;
    };
    struct PIECE {
        std::size_t cell;
        std::int32_t from;
        std::int32_t to;
    };

    SITE SiteOf(const KIT_CELL& cell) const;
    bool LevelPassesVertex() const;
    bool CrossEdge(const KIT_EDGE& edge);
    bool AddHits(const KIT_EDGE& half, DPOINT x, std::int32_t crossing);
    bool Segment(const KIT_EDGE& edge, DPOINT& e0, DPOINT& e1) const;
    bool LinearCrossings(const KIT_EDGE& edge, std::vector<DPOINT>& at) const;
    bool CurvedCrossings(const KIT_EDGE& edge, std::vector<DPOINT>& at) const;
    bool PairHits(std::vector<PIECE>& pieces);
    bool Chain(const std::vector<PIECE>& pieces, std::vector<OFFSET_CURVE>& out) const;
    OFFSET_CURVE CurveOf(const std::vector<PIECE>& pieces,
                         const std::vector<std::int32_t>& loop) const;
    void MergeArcRuns(OFFSET_CURVE& curve, std::vector<std::int32_t>& arcs) const;
    bool OnSide(const SITE& site, DPOINT x) const;
    DPOINT Tangent(const SITE& site, DPOINT x) const;
    double Param(const SITE& site, DPOINT x) const;
    DPOINT Gradient(const SITE& site, DPOINT x) const;
    std::size_t IndexOf(const KIT_CELL& cell) const {
        return static_cast<std::size_t>(&cell - &data_.diagram.cells()[0]);
    }

    const VORONOI_KIT::DATA& data_;
    double level_;
    int side_; // +1 left of the directed boundary, -1 right
    double tolerance_;
    std::vector<DPOINT> crossings_;
    std::vector<HIT> hits_;
};

SITE LEVEL_TRACER::SiteOf(const KIT_CELL& cell) const {
    SITE site{};
    const auto segment = static_cast<std::int32_t>(cell.source_index());
    const KIT_SEGMENT& s = data_.segments[Ix(segment)];
    site.segment = segment;
    if (cell.contains_segment()) {
        site.isPoint = false;
        site.a = KitPointD(s.low());
        site.u = Unit(Minus(KitPointD(s.high()), site.a));
        return site;
    }
    site.isPoint = true;
    site.a = data_.PointOf(cell);
    bool atStart = cell.source_category() == boost::polygon::SOURCE_CATEGORY_SEGMENT_START_POINT;
    std::int32_t in = atStart ? data_.previous[Ix(segment)] : segment;
    std::int32_t out = atStart ? segment : data_.next[Ix(segment)];
    if (in < 0 || out < 0) {
        throw VORONOI_KIT_ERROR("offsets need closed boundaries");
    }
    const KIT_SEGMENT& sIn = data_.segments[Ix(in)];
    DPOINT uIn = Unit(Minus(KitPointD(sIn.high()), KitPointD(sIn.low())));
    site.u = uIn;
    site.turn = KitTurnSign(sIn, data_.segments[Ix(out)]);
    // The cell lies on the outer side of the corner: right of a left turn.
    int cellSide = site.turn > 0 ? -1 : 1;
    site.inward = Mul(Left(uIn), cellSide);
    return site;
}

bool LEVEL_TRACER::OnSide(const SITE& site, DPOINT x) const {
    if (!site.isPoint || site.turn == 0.0) {
        return (Cross(site.u, Minus(x, site.a)) > 0 ? 1 : -1) == side_;
    }
    return (site.turn > 0 ? -1 : 1) == side_;
}

// The direction of the level curve: along the segment; round a point in the
// sense of the boundary's turn (a straight-on vertex as if it turned away
// from the level's side).
DPOINT LEVEL_TRACER::Tangent(const SITE& site, DPOINT x) const {
    if (!site.isPoint) {
        return site.u;
    }
    bool ccw = site.turn > 0 || (site.turn == 0.0 && side_ < 0);
    DPOINT r = Minus(x, site.a);
    return ccw ? Left(r) : Mul(Left(r), -1.0);
}

// A straight-on vertex's cell is the normal through it, without width: the
// level enters and leaves it at one place, where its param is 0.
double LEVEL_TRACER::Param(const SITE& site, DPOINT x) const {
    if (!site.isPoint) {
        return Dot(site.u, Minus(x, site.a));
    }
    if (site.turn == 0.0) {
        return 0.0;
    }
    DPOINT r = Minus(x, site.a);
    DPOINT n = site.inward;
    double angle = std::atan2(Cross(n, r), Dot(n, r)) * (site.turn > 0 ? 1.0 : -1.0);
    return angle < -std::numbers::pi / 2 ? angle + 2 * std::numbers::pi : angle;
}

// The unit vector from the site's nearest point to x.
DPOINT LEVEL_TRACER::Gradient(const SITE& site, DPOINT x) const {
    if (site.isPoint) {
        return Unit(Minus(x, site.a));
    }
    DPOINT n = Left(site.u);
    return Dot(n, Minus(x, site.a)) >= 0 ? n : Mul(n, -1.0);
}

bool LEVEL_TRACER::LevelPassesVertex() const {
    for (const auto& vertex : data_.diagram.vertices()) {
        DPOINT v{vertex.x(), vertex.y()};
        const KIT_CELL& cell = *vertex.incident_edge()->cell();
        double clearance = 0.0;
        if (cell.contains_point()) {
            clearance = Length(Minus(v, data_.PointOf(cell)));
        } else {
            const KIT_SEGMENT& s = data_.SegmentOf(cell);
            DPOINT a = KitPointD(s.low());
            clearance = std::abs(Cross(Unit(Minus(KitPointD(s.high()), a)), Minus(v, a)));
        }
        if (std::abs(clearance - level_) <= tolerance_) {
            return true;
        }
    }
    return false;
}

// The ends of a linear edge; an infinite one is cut where the level can no
// longer reach it (the input lies within the kit's range of the origin).
bool LEVEL_TRACER::Segment(const KIT_EDGE& edge, DPOINT& e0, DPOINT& e1) const {
    if (edge.is_finite()) {
        e0 = {edge.vertex0()->x(), edge.vertex0()->y()};
        e1 = {edge.vertex1()->x(), edge.vertex1()->y()};
        return true;
    }
    const KIT_EDGE& ray = edge.vertex0() ? edge : *edge.twin();
    if (!ray.vertex0()) {
        return false;
    }
    const KIT_CELL& c1 = *ray.cell();
    const KIT_CELL& c2 = *ray.twin()->cell();
    DPOINT direction{};
    if (c1.contains_point() && c2.contains_point()) {
        DPOINT p1 = data_.PointOf(c1);
        DPOINT p2 = data_.PointOf(c2);
        direction = {p1.y - p2.y, p2.x - p1.x};
    } else {
        DPOINT origin = c1.contains_segment() ? data_.PointOf(c2) : data_.PointOf(c1);
        const KIT_SEGMENT& s = c1.contains_segment() ? data_.SegmentOf(c1) : data_.SegmentOf(c2);
        DPOINT d = Minus(KitPointD(s.high()), KitPointD(s.low()));
        bool flip = (KitPointD(s.low()).x == origin.x && KitPointD(s.low()).y == origin.y) ^
                    c1.contains_point();
        direction = flip ? DPOINT{d.y, -d.x} : DPOINT{-d.y, d.x};
    }
    e0 = {ray.vertex0()->x(), ray.vertex0()->y()};
    double reach = Length(e0) + level_ + 4.0 * kKitHalfRange;
    e1 = Add(e0, Mul(Unit(direction), reach));
    return true;
}

bool LEVEL_TRACER::LinearCrossings(const KIT_EDGE& edge, std::vector<DPOINT>& at) const {
    DPOINT e0{};
    DPOINT e1{};
    if (!Segment(edge, e0, e1)) {
        throw VORONOI_KIT_ERROR("a diagram edge without ends");
    }
    DPOINT d = Minus(e1, e0);
    double dd = Dot(d, d);
    if (dd == 0.0) {
        return true;
    }
    const KIT_CELL& c1 = *edge.cell();
    const KIT_CELL& c2 = *edge.twin()->cell();
    if (c1.contains_point() || c2.contains_point()) {
        DPOINT p = c1.contains_point() ? data_.PointOf(c1) : data_.PointOf(c2);
        double tMin = Dot(Minus(p, e0), d) / dd;
        double nearest = Length(Minus(Add(e0, Mul(d, tMin)), p));
        if (std::abs(nearest - level_) <= tolerance_) {
            return false;
        }
        if (nearest > level_) {
            return true;
        }
        double half = std::sqrt((level_ * level_ - nearest * nearest) / dd);
        for (double t : {tMin - half, tMin + half}) {
            if (t > 0.0 && t < 1.0) {
                at.push_back(Add(e0, Mul(d, t)));
            }
        }
        return true;
    }
    const KIT_SEGMENT& s = data_.SegmentOf(c1);
    DPOINT a = KitPointD(s.low());
    DPOINT n = Left(Unit(Minus(KitPointD(s.high()), a)));
    double s0 = std::abs(Dot(n, Minus(e0, a)));
    double s1 = std::abs(Dot(n, Minus(e1, a)));
    if (std::abs(s1 - s0) <= tolerance_) {
        return std::abs(s0 - level_) > tolerance_;
    }
    double t = (level_ - s0) / (s1 - s0);
    if (t > 0.0 && t < 1.0) {
        at.push_back(Add(e0, Mul(d, t)));
    }
    return true;
}

// A parabola between a point and a segment, solved in the segment's frame:
// the points at height `level` above the segment's line.
bool LEVEL_TRACER::CurvedCrossings(const KIT_EDGE& edge, std::vector<DPOINT>& at) const {
    if (!edge.is_finite()) {
        throw VORONOI_KIT_ERROR("an infinite curved edge");
    }
    const KIT_CELL& c1 = *edge.cell();
    const KIT_CELL& c2 = *edge.twin()->cell();
    DPOINT p = c1.contains_point() ? data_.PointOf(c1) : data_.PointOf(c2);
    const KIT_SEGMENT& s = c1.contains_segment() ? data_.SegmentOf(c1) : data_.SegmentOf(c2);
    DPOINT a = KitPointD(s.low());
    DPOINT u = Unit(Minus(KitPointD(s.high()), a));
    DPOINT n = Left(u);
    double h = Dot(n, Minus(p, a));
    if (h < 0) {
        n = Mul(n, -1.0);
        h = -h;
    }
    double px = Dot(u, Minus(p, a));
    double x0 = Dot(u, Minus(DPOINT{edge.vertex0()->x(), edge.vertex0()->y()}, a));
    double x1 = Dot(u, Minus(DPOINT{edge.vertex1()->x(), edge.vertex1()->y()}, a));
    double lowest = h / 2.0;
    if (std::abs(lowest - level_) <= tolerance_) {
        return px <= std::min(x0, x1) || px >= std::max(x0, x1);
    }
    if (level_ < lowest) {
        return true;
    }
    double half = std::sqrt(h * (2.0 * level_ - h));
    for (double x : {px - half, px + half}) {
        if (x > std::min(x0, x1) && x < std::max(x0, x1)) {
            at.push_back(Add(Add(a, Mul(u, x)), Mul(n, level_)));
        }
    }
    return true;
}

bool LEVEL_TRACER::CrossEdge(const KIT_EDGE& edge) {
    std::vector<DPOINT> at;
    bool clear = edge.is_curved() ? CurvedCrossings(edge, at) : LinearCrossings(edge, at);
    if (!clear) {
        return false;
    }
    for (DPOINT x : at) {
        auto crossing = static_cast<std::int32_t>(crossings_.size());
        crossings_.push_back(x);
        if (!AddHits(edge, x, crossing) || !AddHits(*edge.twin(), x, crossing)) {
            return false;
        }
    }
    return true;
}

// Records where the level meets the edge's cell, entering or leaving it.
bool LEVEL_TRACER::AddHits(const KIT_EDGE& half, DPOINT x, std::int32_t crossing) {
    const KIT_CELL& cell = *half.cell();
    SITE site = SiteOf(cell);
    if (!OnSide(site, x)) {
        return true;
    }
    DPOINT inward{};
    if (half.is_secondary()) {
        const KIT_CELL& other = *half.twin()->cell();
        const KIT_CELL& segmentCell = cell.contains_segment() ? cell : other;
        const KIT_CELL& pointCell = cell.contains_segment() ? other : cell;
        const KIT_SEGMENT& s = data_.SegmentOf(segmentCell);
        DPOINT along = Minus(KitPointD(s.high()), KitPointD(s.low()));
        DPOINT p = data_.PointOf(pointCell);
        bool atStart = p.x == KitPointD(s.low()).x && p.y == KitPointD(s.low()).y;
        inward = atStart ? along : Mul(along, -1.0);
        if (cell.contains_point()) {
            inward = Mul(inward, -1.0);
        }
    } else {
        inward = Minus(Gradient(SiteOf(*half.twin()->cell()), x), Gradient(site, x));
    }
    DPOINT tangent = Tangent(site, x);
    double along = Dot(tangent, inward);
    if (std::abs(along) <= kGrazingCosine * Length(tangent) * Length(inward)) {
        return false;
    }
    hits_.push_back({IndexOf(cell), Param(site, x), crossing, along > 0});
    return true;
}

// Inside one cell the level runs from an entry to the next exit; at one
// place (a cell without width) the entry comes first.
bool LEVEL_TRACER::PairHits(std::vector<PIECE>& pieces) {
    std::sort(hits_.begin(), hits_.end(), [](const HIT& l, const HIT& r) {
        if (l.cell != r.cell) {
            return l.cell < r.cell;
        }
        return l.param != r.param ? l.param < r.param : l.entering && !r.entering;
    });
    for (std::size_t i = 0; i < hits_.size(); i += 2) {
        if (i + 1 >= hits_.size() || hits_[i].cell != hits_[i + 1].cell || !hits_[i].entering ||
            hits_[i + 1].entering) {
            return false;
        }
        pieces.push_back({hits_[i].cell, hits_[i].crossing, hits_[i + 1].crossing});
    }
    return true;
}

bool LEVEL_TRACER::Chain(const std::vector<PIECE>& pieces, std::vector<OFFSET_CURVE>& out) const {
    std::vector<std::int32_t> startingAt(crossings_.size(), -1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (startingAt[Ix(pieces[i].from)] >= 0) {
            return false;
        }
        startingAt[Ix(pieces[i].from)] = static_cast<std::int32_t>(i);
    }
    std::vector<bool> used(pieces.size(), false);
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (used[first]) {
            continue;
        }
        std::vector<std::int32_t> loop;
        auto piece = static_cast<std::int32_t>(first);
        do {
            if (piece < 0 || used[Ix(piece)]) {
                return false;
            }
            used[Ix(piece)] = true;
            loop.push_back(piece);
            piece = startingAt[Ix(pieces[Ix(piece)].to)];
        } while (piece != static_cast<std::int32_t>(first));
        out.push_back(CurveOf(pieces, loop));
    }
    return true;
}

OFFSET_CURVE LEVEL_TRACER::CurveOf(const std::vector<PIECE>& pieces,
                                   const std::vector<std::int32_t>& loop) const {
    OFFSET_CURVE curve;
    std::vector<std::int32_t> arcs;
    curve.reserve(loop.size());
    arcs.reserve(loop.size());
    for (std::int32_t p : loop) {
        const KIT_CELL& cell = data_.diagram.cells()[pieces[Ix(p)].cell];
        SITE site = SiteOf(cell);
        OFFSET_VERTEX v{
            crossings_[Ix(pieces[Ix(p)].from)], OFFSET_VERTEX::kStraight, {0, 0}, false};
        std::int32_t arc = data_.ArcOf(site.segment);
        if (site.isPoint) {
            // A vertex between two chords of one arc belongs to that arc.
            bool atStart =
                cell.source_category() == boost::polygon::SOURCE_CATEGORY_SEGMENT_START_POINT;
            auto s = static_cast<std::int32_t>(cell.source_index());
            std::int32_t other = atStart ? data_.previous[Ix(s)] : data_.next[Ix(s)];
            if (data_.ArcOf(s) != data_.ArcOf(other)) {
                arc = -1;
            } else {
                arc = data_.ArcOf(s);
            }
            v.kind = OFFSET_VERTEX::kAboutVertex;
            v.centre = site.a;
            v.counterClockwise = site.turn > 0 || (site.turn == 0.0 && side_ < 0);
        }
        curve.push_back(v);
        arcs.push_back(arc);
    }
    MergeArcRuns(curve, arcs);
    return curve;
}

// The pieces along the chords of one input arc become one arc about its
// centre, its ends moved onto that circle.
void LEVEL_TRACER::MergeArcRuns(OFFSET_CURVE& curve, std::vector<std::int32_t>& arcs) const {
    const std::size_t n = curve.size();
    std::size_t begin = 0;
    while (begin < n && arcs[begin] >= 0 && arcs[begin] == arcs[(begin + n - 1) % n]) {
        ++begin;
    }
    OFFSET_CURVE merged;
    for (std::size_t k = 0; k < n;) {
        std::size_t i = (begin + k) % n;
        std::int32_t arc = begin == n ? arcs[0] : arcs[i];
        std::size_t run = 1;
        while (arc >= 0 && k + run < n && arcs[(i + run) % n] == arc) {
            ++run;
        }
        if (arc < 0) {
            merged.push_back(curve[i]);
            ++k;
            continue;
        }
        const KIT_ARC& a = data_.arcs[Ix(arc)];
        DPOINT centre = data_.ToKit(a.centre.x, a.centre.y);
        double radius = a.radius * data_.scale - side_ * a.direction * level_;
        if (radius <= 0.0) {
            // The level passes beyond the centre of an arc it would shrink
            // to nothing: what the chords leave there is no arc about it.
            for (std::size_t k2 = 0; k2 < run; ++k2) {
                OFFSET_VERTEX v = curve[(i + k2) % n];
                v.kind = OFFSET_VERTEX::kStraight;
                merged.push_back(v);
            }
            k += run;
            continue;
        }
        auto project = [&](DPOINT p) { return Add(centre, Mul(Unit(Minus(p, centre)), radius)); };
        auto kind = radius > a.radius * data_.scale ? OFFSET_VERTEX::kAboutArcOut
                                                    : OFFSET_VERTEX::kAboutArcIn;
        DPOINT start = project(curve[i].position);
        merged.push_back({start, kind, centre, a.direction > 0});
        if (run == n) {
            // The whole curve is one circle: two halves.
            merged.push_back({Minus(Mul(centre, 2.0), start), kind, centre, a.direction > 0});
        } else {
            DPOINT& end = curve[(i + run) % n].position;
            end = project(end);
        }
        k += run;
    }
    curve = std::move(merged);
}

bool LEVEL_TRACER::Trace(std::vector<OFFSET_CURVE>& out) {
    if (LevelPassesVertex()) {
        return false;
    }
    for (const KIT_EDGE& edge : data_.diagram.edges()) {
        if (&edge < edge.twin() && !CrossEdge(edge)) {
            return false;
        }
    }
    std::vector<PIECE> pieces;
    std::vector<OFFSET_CURVE> curves;
    if (!PairHits(pieces) || !Chain(pieces, curves)) {
        return false;
    }
    out.insert(out.end(), curves.begin(), curves.end());
    return true;
}

// A level that cannot be followed is moved a little and traced again.
void TraceLevel(VORONOI_KIT::DATA& data, double level, int side) {
    for (int nudge = 0; nudge <= kLevelNudges; ++nudge) {
        double moved =
            level * (1.0 + 4.0 * kLevelTolerance * nudge) + 4.0 * kLevelTolerance * nudge;
        LEVEL_TRACER tracer(data, moved, side);
        if (tracer.Trace(data.offsets)) {
            return;
        }
    }
    throw VORONOI_KIT_ERROR("the offset curves could not be followed through the diagram");
}

} // namespace

void VORONOI_KIT::ComputeOffsets(double distance, bool leftSide, bool rightSide) {
    if (!data_ || !data_->hasDiagram) {
        throw VORONOI_KIT_ERROR("offsets asked without a diagram");
    }
    DATA& data = *data_;
    data.offsets.clear();
    if (!(distance > 0.0)) {
        return;
    }
    try {
        for (int side : {1, -1}) {
            if (side > 0 ? leftSide : rightSide) {
                TraceLevel(data, distance * data.scale, side);
            }
        }
    } catch (const VORONOI_KIT_ERROR&) {
        FreeData();
        throw;
    }
}

void VORONOI_KIT::WalkOffsets(iOFFSETS_TO_POLYGONS& receiver) const {
    if (!data_) {
        throw VORONOI_KIT_ERROR("offsets walked without data");
    }
    const DATA& data = *data_;
    for (const OFFSET_CURVE& curve : data.offsets) {
        receiver.Reset();
        for (std::size_t i = 0; i < curve.size(); ++i) {
            const OFFSET_VERTEX& v = curve[i];
            DPOINT p = data.ToBoard(v.position.x, v.position.y);
            const OFFSET_VERTEX& w = curve[(i + 1) % curve.size()];
            DPOINT q = data.ToBoard(w.position.x, w.position.y);
            if (v.kind == OFFSET_VERTEX::kStraight ||
                std::hypot(q.x - p.x, q.y - p.y) <= kShortPiece) {
                receiver.AddSegment(p.x, p.y, q.x, q.y);
            } else {
                DPOINT m = data.ToBoard(v.centre.x, v.centre.y);
                receiver.AddArc(p.x, p.y, q.x, q.y, m.x, m.y, v.counterClockwise);
            }
        }
        receiver.EndCurve();
    }
}

} // namespace kv
