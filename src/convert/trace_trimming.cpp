#include "convert/trace_trimming.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/elements/element_edges.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_storage.hpp"
#include "convert/draw_splitting.hpp"
#include "convert/store_order.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace kv {

namespace {

// Two free ends whose draws meet within this angle range (degrees between
// the directions leaving the meeting point) are moved to it; sharper ones
// get a connector.
constexpr double kSmallestJoinAngle = 88;
constexpr double kLargestJoinAngle = 272;

constexpr lRECT kWholePlane{
    std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
    std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()};

std::int32_t JoinedBit(int end) {
    return end == 0 ? kStartJoined : kEndJoined;
}

lPOINT EndOf(const lPOLY_EDGE& edge, int end) {
    return end == 0 ? edge.StartPoint() : edge.EndPoint();
}

double DistanceD(lPOINT a, lPOINT b) {
    return std::hypot(static_cast<double>(std::int64_t{a.x} - b.x),
                      static_cast<double>(std::int64_t{a.y} - b.y));
}

// The end of the edge nearer to p (the start on a tie).
int NearerEnd(const lPOLY_EDGE& edge, lPOINT p) {
    return DistanceD(edge.StartPoint(), p) <= DistanceD(edge.EndPoint(), p) ? 0 : 1;
}

// The point of the pair nearer to q; the no-point marker when there is none.
lPOINT NearerPoint(const END_PTS& points, lPOINT q) {
    if (!HasPoint(points.start)) {
        return points.end;
    }
    if (HasPoint(points.end) && DistanceD(points.end, q) < DistanceD(points.start, q)) {
        return points.end;
    }
    return points.start;
}

// The length between an end of the edge and a point of its carrier, the
// short way round on an arc's circle.
double PieceLength(const lPOLY_EDGE& edge, int end, lPOINT p) {
    const lPOINT e = EndOf(edge, end);
    if (!edge.IsArc()) {
        return DistanceD(e, p);
    }
    const lPOINT c = edge.centre;
    const auto angle = [c](lPOINT q) {
        return std::atan2(static_cast<double>(std::int64_t{q.y} - c.y),
                          static_cast<double>(std::int64_t{q.x} - c.x));
    };
    const double turn = std::fabs(angle(p) - angle(e));
    return edge.radius * std::min(turn, 2 * std::numbers::pi - turn);
}

// The aperture's narrower side, by which a clip test reaches past an end.
std::int32_t ApertureWidth(const DBP& element) {
    if (element.element == nullptr) {
        return 0;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(RegionShape(*element.region), true);
    return std::max(0, std::min(extent.width, extent.height));
}

bool WithinClipLimits(double removed, double length, std::uint32_t largestClip,
                      double largestFraction) {
    const bool lengthOk = largestClip == kTrimNoLimit || removed <= largestClip;
    return lengthOk && length > 0 && removed / length <= largestFraction;
}

// One end of one edge being worked on: the edge as it will be written, and
// which of its ends is joined by it.
struct TRIM_SLOT {
    std::size_t record = 0;
    int end = 0;
    lPOINT to = kNoPoint;
};

// The run's records, ranked by their place in the store; a record's index
// is its rank, so "earlier" means the pair is seen once. The tree files
// each record by its box when it was filed; a record whose geometry changes
// is filed again, and an entry whose box no longer matches its record's is
// skipped.
class TRACE_TRIMMER {
public:
    TRACE_TRIMMER(std::vector<EDGE> records, std::uint32_t connectDistance,
                  std::uint32_t largestClip, double largestFraction)
        : records_(std::move(records)), connect_(connectDistance), largestClip_(largestClip),
          largestFraction_(largestFraction), finished_(records_.size(), false) {
        lRECT box = kEmptyRect;
        for (const EDGE& record : records_) {
            box.Include(record.edge.BBox());
            widths_.push_back(ApertureWidth(record.element));
        }
        tree_.Reset(box, static_cast<std::int64_t>(records_.size()));
        for (std::size_t i = 0; i < records_.size(); ++i) {
            File(i);
        }
    }

    void Run(std::vector<DBP>& deleted, EdgeList& result) {
        MarkJoinedEnds(deleted);
        MarkFinished();
        if (largestClip_ != 0) {
            ForEachFreeEnd([this](std::size_t a, int end) { ClipBothAtCrossing(a, end); });
        }
        if (connect_ != 0) {
            ForEachFreeEnd([this](std::size_t a, int end) { ConnectFreeEnd(a, end); });
        }
        if (largestClip_ != 0) {
            MarkFinished();
            ForEachFreeEnd([this](std::size_t a, int end) { ClipOneAtCrossing(a, end); });
        }
        for (const EDGE& connector : connectors_) {
            result.AddTail(connector);
        }
        for (const EDGE& record : records_) {
            if ((record.spare & kEdgeChanged) != 0) {
                result.AddTail(record);
                deleted.push_back(record.element);
            }
        }
    }

private:
    std::vector<EDGE> records_;
    std::uint32_t connect_;
    std::uint32_t largestClip_;
    double largestFraction_;
    std::vector<bool> finished_;
    std::vector<std::int32_t> widths_;
    QT1P<std::size_t> tree_;
    std::vector<EDGE> connectors_;

    void File(std::size_t i) { tree_.InsertBoxed(i, records_[i].edge.BBox()); }

    bool BothJoined(std::size_t i) const {
        return (records_[i].spare & (kStartJoined | kEndJoined)) == (kStartJoined | kEndJoined);
    }
    bool IsFree(std::size_t i, int end) const { return (records_[i].spare & JoinedBit(end)) == 0; }

    // Every current record whose box meets the box; fn returns true to stop.
    template <typename Fn>
    void VisitRecords(const lRECT& box, Fn&& fn) {
        VisitItemsInBox(tree_.root.get(), box, [&](BBNODE<std::size_t>& node) {
            return node.box == records_[node.item].edge.BBox() && fn(node.item);
        });
    }

    void MarkFinished() {
        for (std::size_t i = 0; i < records_.size(); ++i) {
            finished_[i] = finished_[i] || BothJoined(i);
        }
    }

    template <typename Fn>
    void ForEachFreeEnd(Fn&& fn) {
        for (std::size_t a = 0; a < records_.size(); ++a) {
            for (int end = 0; end < 2; ++end) {
                if (!finished_[a] && IsFree(a, end)) {
                    fn(a, end);
                }
            }
        }
    }

    void MarkJoinedEnds(std::vector<DBP>& deleted) {
        for (std::size_t a = 0; a < records_.size(); ++a) {
            EDGE& ra = records_[a];
            const lPOINT as = ra.edge.StartPoint();
            const lPOINT ae = ra.edge.EndPoint();
            VisitRecords(ra.edge.BBox(), [&](std::size_t b) {
                if (b >= a) {
                    return false;
                }
                EDGE& rb = records_[b];
                const lPOINT bs = rb.edge.StartPoint();
                const lPOINT be = rb.edge.EndPoint();
                const bool startMeets = as == bs || as == be;
                const bool endMeets = ae == bs || ae == be;
                if (startMeets && endMeets && ra.edge.IsArc() == rb.edge.IsArc()) {
                    ra.spare |= kStartJoined | kEndJoined;
                    const bool sameArc = !ra.edge.IsArc() || ra.edge.Equals(rb.edge);
                    if (ra.element.region->dcode == rb.element.region->dcode && sameArc) {
                        deleted.push_back(ra.element);
                    }
                    return true;
                }
                const auto meet = [&](lPOINT p, std::int32_t bitA, lPOINT q, std::int32_t bitB) {
                    if (p == q) {
                        ra.spare |= bitA;
                        rb.spare |= bitB;
                    }
                };
                meet(as, kStartJoined, bs, kStartJoined);
                meet(as, kStartJoined, be, kEndJoined);
                meet(ae, kEndJoined, bs, kStartJoined);
                meet(ae, kEndJoined, be, kEndJoined);
                return BothJoined(a);
            });
        }
    }

    // Writes the slot's end into its record, which is filed again.
    void Apply(const TRIM_SLOT& slot) {
        EDGE& record = records_[slot.record];
        MoveEdgeEnd(record.edge, slot.end, slot.to);
        record.spare |= kEdgeChanged | JoinedBit(slot.end);
        File(slot.record);
    }

    // A free end and an earlier draw both stop at, or overshoot, their
    // crossing; each reaches past its ends by its aperture width.
    void ClipBothAtCrossing(std::size_t a, int end) {
        const lPOINT e = EndOf(records_[a].edge, end);
        lPOLY_EDGE grownA = records_[a].edge;
        grownA.Lengthen(widths_[a]);
        lRECT box = grownA.BBox();
        box.Inflate(widths_[a]);
        double best = 1.0;
        std::optional<std::pair<TRIM_SLOT, TRIM_SLOT>> found;
        VisitRecords(box, [&](std::size_t b) {
            if (b >= a || BothJoined(b)) {
                return false;
            }
            lPOLY_EDGE grownB = records_[b].edge;
            grownB.Lengthen(widths_[b]);
            const lPOINT p = NearerPoint(IntersectEdges(grownA, grownB), e);
            if (!HasPoint(p) || NearerEnd(records_[a].edge, p) != end) {
                return false;
            }
            const int endB = NearerEnd(records_[b].edge, p);
            if (!IsFree(b, endB)) {
                return false;
            }
            const double removedA = PieceLength(records_[a].edge, end, p);
            const double removedB = PieceLength(records_[b].edge, endB, p);
            const double lengthA = records_[a].edge.Length();
            const double lengthB = records_[b].edge.Length();
            if (!WithinClipLimits(removedA, lengthA, largestClip_, largestFraction_) ||
                !WithinClipLimits(removedB, lengthB, largestClip_, largestFraction_)) {
                return false;
            }
            const double score = removedA / lengthA + removedB / lengthB;
            if (score < best) {
                best = score;
                found = std::pair{TRIM_SLOT{a, end, p}, TRIM_SLOT{b, endB, p}};
            }
            return false;
        });
        if (found) {
            Apply(found->first);
            Apply(found->second);
        }
    }

    void ConnectFreeEnd(std::size_t a, int end) {
        const lPOINT e = EndOf(records_[a].edge, end);
        const bool anywhere = connect_ == kTrimNoLimit;
        lRECT box = kWholePlane;
        if (!anywhere) {
            box = lRECT::FromCorners({e, e});
            box.InflateD(static_cast<double>(connect_) + 1);
        }
        std::uint64_t best = anywhere ? kTrimNoLimit : std::uint64_t{connect_} + 1;
        std::optional<std::size_t> partner;
        VisitRecords(box, [&](std::size_t b) {
            if (b >= a || BothJoined(b)) {
                return false;
            }
            for (int endB = 0; endB < 2; ++endB) {
                const auto distance = static_cast<std::uint64_t>(
                    std::llround(DistanceD(e, EndOf(records_[b].edge, endB))));
                if (IsFree(b, endB) && distance < best &&
                    !EdgesIntersect(records_[a].edge, records_[b].edge)) {
                    best = distance;
                    partner = b;
                }
            }
            return false;
        });
        if (partner) {
            JoinTwoEnds(a, *partner);
        }
    }

    // The nearest pair of free ends of the two, examined from A's end and
    // B's end on; a later pair wins only when strictly nearer.
    std::pair<int, int> NearestFreeEnds(std::size_t a, std::size_t b) const {
        std::pair<int, int> ends{-1, -1};
        double best = std::numeric_limits<double>::infinity();
        for (const auto& [endA, endB] : {std::pair{1, 1}, {1, 0}, {0, 1}, {0, 0}}) {
            if (!IsFree(a, endA) || !IsFree(b, endB)) {
                continue;
            }
            const double d =
                DistanceD(EndOf(records_[a].edge, endA), EndOf(records_[b].edge, endB));
            if (d < best) {
                best = d;
                ends = {endA, endB};
            }
        }
        return ends;
    }

    void JoinTwoEnds(std::size_t a, std::size_t b) {
        const auto [endA, endB] = NearestFreeEnds(a, b);
        const lPOINT ea = EndOf(records_[a].edge, endA);
        const lPOINT eb = EndOf(records_[b].edge, endB);
        lPOLY_EDGE movedA = records_[a].edge;
        lPOLY_EDGE movedB = records_[b].edge;
        if (endA == 1) {
            movedA.Reverse();
        }
        if (endB == 1) {
            movedB.Reverse();
        }
        const lPOINT p =
            NearerPoint(IntersectCurves(lCURVE::FromEdge(movedA), lCURVE::FromEdge(movedB)), ea);
        if (HasPoint(p) && JoinsAtCorner(movedA, movedB, ea, eb, p)) {
            Apply({a, endA, p});
            Apply({b, endB, p});
            return;
        }
        connectors_.push_back(
            {lPOLY_EDGE::Straight(ea, eb), {records_[a].element.region, nullptr}, 0});
        records_[a].spare |= JoinedBit(endA);
        records_[b].spare |= JoinedBit(endB);
    }

    // Both edges, oriented to start at the ends to join, moved to the
    // crossing of their carriers meet there at a wide enough angle. Neither
    // end may move further than the connect distance: nearly parallel draws
    // cross far away, and moving them there would cut one back to a stub.
    bool JoinsAtCorner(lPOLY_EDGE a, lPOLY_EDGE b, lPOINT ea, lPOINT eb, lPOINT p) const {
        if (connect_ != kTrimNoLimit &&
            std::max(DistanceD(ea, p), DistanceD(eb, p)) > static_cast<double>(connect_)) {
            return false;
        }
        MoveEdgeEnd(a, 0, p);
        MoveEdgeEnd(b, 0, p);
        if (a.IsDegenerate() || b.IsDegenerate()) {
            return false;
        }
        const double angle =
            AngleBetweenDirections({a.TangentAt(p.x, p.y), b.TangentAt(p.x, p.y)}) * 180 /
            std::numbers::pi;
        return angle >= kSmallestJoinAngle && angle <= kLargestJoinAngle;
    }

    // A free end that overshoots a crossing with any other draw by the
    // smallest share of its length within the limits is pulled back to it.
    void ClipOneAtCrossing(std::size_t a, int end) {
        const lPOLY_EDGE& edge = records_[a].edge;
        const lPOINT e = EndOf(edge, end);
        const double length = edge.Length();
        double best = largestFraction_;
        std::optional<TRIM_SLOT> found;
        VisitRecords(edge.BBox(), [&](std::size_t b) {
            if (b == a) {
                return false;
            }
            const lPOINT p = NearerPoint(IntersectEdges(records_[b].edge, edge), e);
            if (!HasPoint(p) || NearerEnd(edge, p) != end) {
                return false;
            }
            const double removed = PieceLength(edge, end, p);
            if (largestClip_ != kTrimNoLimit && removed > largestClip_) {
                return false;
            }
            const double fraction = removed / length;
            if (fraction != 0 && fraction <= best) {
                best = fraction;
                found = TRIM_SLOT{a, end, p};
            }
            return false;
        });
        if (found) {
            Apply(*found);
        }
    }
};

} // namespace

void TrimTraceEnds(CListE<DBP>& elements, std::uint32_t connectDistance, std::uint32_t largestClip,
                   double largestClipFraction, EdgeList& result) {
    std::vector<DBP> draws;
    for (const DBP& element : ElementsOf(elements)) {
        const std::uint8_t kind = element.region->kind;
        if (kind == kStraight || kind == kArc) {
            draws.push_back(element);
        }
    }
    const STORE_ORDER order(draws);
    std::sort(draws.begin(), draws.end(),
              [&](const DBP& a, const DBP& b) { return order.Less(a, b); });
    std::vector<EDGE> records;
    for (const DBP& draw : draws) {
        EDGE record = MakeElementEdge(draw);
        if (!record.edge.IsFullCircle()) {
            records.push_back(record);
        }
    }
    elements.RemoveAll();
    std::vector<DBP> deleted;
    TRACE_TRIMMER(std::move(records), connectDistance, largestClip, largestClipFraction)
        .Run(deleted, result);
    for (const DBP& element : deleted) {
        elements.AddTail(element);
    }
}

} // namespace kv
