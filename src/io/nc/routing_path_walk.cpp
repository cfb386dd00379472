#include "io/nc/routing_path_walk.hpp"

#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "camcommon/output_format.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kv {

namespace {

// One 180th of a turn in pseudo-angle units (a full turn is 2^32): tangents
// closer than this meet smoothly.
constexpr std::uint32_t kWalkCornerTurn = 23860929;

std::uint32_t TurnBetween(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t d = a - b;
    return std::min(d, 0U - d);
}

[[noreturn]] void ThrowCompensationFailed(const ROUTING_PATH& path) {
    const lPOINT start = path.path.PointOf(0);
    ThrowError("The tool-centre path of the rout path of T%02d starting at X%s Y%s cannot be "
               "made: the tool does not fit inside it.",
               path.tool, FormatLengthDouble(start.x), FormatLengthDouble(start.y));
}

// The walk starts a fresh G code run for the path; the feed of the tool
// carries over.
void PrepareOutputFormat(OUTPUT_FORMAT& format, int pendingCode) {
    const double feed = format.lastFeed;
    format.ResetModal();
    format.lastFeed = feed;
    format.pendingCode = pendingCode;
}

// A plunge at a corner of the part marks it; a join point at or near a
// corner moves to the middle of its edge, without lead.
void RelocatePlungeFromCorner(const lPOLY& poly, std::int32_t vertex, LEAD_EDGES& leads) {
    const lPOINT join = leads.leadIn.EndPoint();
    const lPOLY_EDGE edge = poly.GetEdgeUnnormalized(vertex);
    const lPOINT start = edge.StartPoint();
    const lPOINT end = edge.EndPoint();
    const double toStart = join.DistanceTo(start.x, start.y);
    const double toEnd = join.DistanceTo(end.x, end.y);
    const bool atStart = toStart <= toEnd;
    if (std::min(toStart, toEnd) * 100.0 > edge.Length() * 4.0) {
        return;
    }
    const std::uint32_t before = poly.EndTangentAngle(atStart ? poly.PrevVertex(vertex) : vertex);
    const std::uint32_t after = poly.StartTangentAngle(atStart ? vertex : poly.NextVertex(vertex));
    if (TurnBetween(before, after) <= kWalkCornerTurn) {
        return;
    }
    const lPOINT middle = edge.MidPoint();
    leads.leadIn = lPOLY_EDGE::Straight(middle, middle);
    leads.leadOut = leads.leadIn;
}

// The edges in cutting order: arcs whole, or in pieces of at most a quarter
// turn; a lone full circle in two halves, so that every move has an end
// apart from its start.
std::vector<lPOLY_EDGE> CuttingEdges(const lPOLY& poly, bool fullArcs) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, fullArcs);
    std::vector<lPOLY_EDGE> edges;
    for (const lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        if (fullArcs || !node->edge.IsArc()) {
            edges.push_back(node->edge);
            continue;
        }
        lPOLY_EDGE_LIST pieces;
        SplitArcEdgeAtAxisPoints(node->edge, pieces);
        for (const lPOLY_EDGE_NODE* piece = pieces.first; piece != nullptr; piece = piece->next) {
            edges.push_back(piece->edge);
        }
    }
    if (edges.size() == 1 && edges.front().IsFullCircle()) {
        const lPOLY_EDGE circle = edges.front();
        const lPOINT middle = circle.MidPoint();
        edges.front().MoveEndOnCircle(1, middle);
        lPOLY_EDGE second = circle;
        second.MoveEndOnCircle(0, middle);
        edges.push_back(second);
    }
    return edges;
}

// The first edge passing the join point; on a closed path the one after it
// when the join point is exactly its end.
std::size_t StartEdgeIndex(const std::vector<lPOLY_EDGE>& edges, lPOINT join, bool closed) {
    const double tolerance = 0.05 * UnitsPerMil();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (edges[i].IsPointNear(join.x, join.y, tolerance)) {
            return closed && edges[i].EndPoint() == join ? (i + 1) % edges.size() : i;
        }
    }
    return 0;
}

struct EDGE_WALK {
    const std::vector<lPOLY_EDGE>& edges;
    std::size_t first;
    lPOINT join;
    bool endFlag;
    const RoutMove& move;

    std::size_t Next(std::size_t i) const { return (i + 1) % edges.size(); }

    lPOLY_EDGE StartEdge() const {
        lPOLY_EDGE start = edges[first];
        start.SetEndPoint(0, join);
        return start;
    }

    // Round a closed path back to the join point, or to the end of an open one.
    void WithoutLead(bool closed) const {
        const std::size_t n = edges.size();
        if (n == 1) {
            move(StartEdge(), endFlag);
            return;
        }
        if (!closed) {
            for (std::size_t i = first; i < n; ++i) {
                move(i == first ? StartEdge() : edges[i], i + 1 == n && endFlag);
            }
            return;
        }
        move(StartEdge(), false);
        std::size_t moves = 1;
        for (std::size_t i = Next(first); i != first && moves <= n + 4; i = Next(i), ++moves) {
            if (edges[i].EndPoint() == join) {
                move(edges[i], endFlag);
                return;
            }
            move(edges[i], false);
        }
        if (edges[first].StartPoint() != join) {
            lPOLY_EDGE rest = edges[first];
            rest.SetEndPoint(1, join);
            move(rest, endFlag);
        }
    }

    // Lead-in, round past the join point to the start of the lead-out (the
    // overlap), lead-out.
    void WithLead(const LEAD_EDGES& leads) const {
        move(leads.leadIn, false);
        move(StartEdge(), false);
        double remaining = -edges[first].Length();
        for (const lPOLY_EDGE& edge : edges) {
            remaining += edge.Length();
        }
        const lPOINT outStart = leads.leadOut.StartPoint();
        const std::size_t limit = 2 * edges.size() + 4;
        std::size_t i = Next(first);
        for (std::size_t step = 0; step < limit; ++step, i = Next(i)) {
            remaining -= edges[i].Length();
            if (remaining <= 1.0 && edges[i].IsPointNear(outStart.x, outStart.y, 1.0)) {
                lPOLY_EDGE cut = edges[i];
                cut.SetEndPoint(1, outStart);
                move(cut, false);
                break;
            }
            move(edges[i], false);
        }
        move(leads.leadOut, endFlag);
    }
};

} // namespace

void WalkRoutingPath(const ROUTING_PATH& path, bool endFlag, const RoutMove& move,
                     const RoutPlunge& plunge, const RoutRetract& retract, std::uint8_t options,
                     const ROUT_WALK_CONTEXT& context) {
    const int compensation = GetCompensation(path);
    const bool displaced = compensation == kCompensationNone || (options & kRoutDisplaced) != 0;
    if (displaced && !IsCompensationValid(path)) {
        ThrowCompensationFailed(path);
    }
    lPOLY poly = displaced ? GetCompensatedPath(path) : path.path;
    const int code = displaced ? kRoutCodeNone : kRoutCodeNone + compensation;
    if (context.format != nullptr) {
        PrepareOutputFormat(*context.format, code);
    }

    if ((options & kRoutArcsToChords) != 0) {
        ARC_CHORD_PARAMS params;
        params.method = kChordBySagitta;
        params.sagitta = context.sagitta;
        const bool belowToolRadius = (options & kRoutChordsBelowToolRadius) != 0;
        const std::int32_t toolRadius = RoundToInt(GetToolDiameter(path) / 2.0);
        if (!belowToolRadius || toolRadius > 0) {
            PolygonArcsToChords(poly, params, belowToolRadius ? toolRadius : 0);
        }
    }

    LEAD_EDGES leads{path.leadIn, path.leadOut};
    if (!displaced) {
        std::int32_t vertex = 0;
        leads = MakeLeadEdges(path.lead, poly, GetToolDiameter(path), vertex);
        if ((options & kRoutRelocatePlunge) != 0 && !poly.IsOpen() && path.lead.kind == kNoLead &&
            code == kRoutCodeRight && poly.ComputeOrientation() == 1) {
            RelocatePlungeFromCorner(poly, vertex, leads);
        }
    }

    if (plunge) {
        plunge(leads.leadIn.StartPoint());
    }
    const std::vector<lPOLY_EDGE> edges =
        CuttingEdges(poly, (options & (kRoutArcsToChords | kRoutFullArcs)) != 0);
    if (!edges.empty()) {
        const lPOINT join = leads.leadIn.EndPoint();
        const bool closed = !poly.IsOpen();
        const EDGE_WALK walk{edges, StartEdgeIndex(edges, join, closed), join, endFlag, move};
        if (path.lead.kind == kNoLead) {
            walk.WithoutLead(closed);
        } else {
            walk.WithLead(leads);
        }
    }
    if (retract) {
        retract(leads.leadOut.EndPoint(), endFlag);
    }
}

} // namespace kv
