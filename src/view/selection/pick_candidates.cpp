/*
 * Finds the elements nearest a pick point and settles which one is taken. CollectPickCandidates
 * prepares the search kept in ThePickState, sets up measuring routines by element kind and walks
 * the requested banks and layers with them. A routine measures the walk's CurrentGeometry() and
 * offers the distance, so the list holds only elements tied at the best one. ChooseCandidate then
 * sorts that tie and cycles through it; it must run after the collecting, as the candidates reach
 * it only through the shared state.
 */
#include "view/selection/pick_candidates.hpp"

#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "geometry/records/poly_group.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/element_walker.hpp"
#include "view/selection/pick_state.hpp"

#include <algorithm>
#include <tuple>

namespace kv::view {

namespace {

bool InVisibleWindow(lPOINT p) {
    return TheView().visibleWindow.ContainsPoint(p);
}

bool BoxMeetsVisibleWindow(const lRECT& box) {
    return !TheView().visibleWindow.IsDisjoint(box);
}

// The line measure that breaks a tie of end distances, of a draw or arc
// candidate from its record moved by its offset.
std::uint32_t TieMeasureOfCandidate(const PICK_CANDIDATE& candidate, lPOINT p) {
    // The casts below rely on the region's kind, so the candidate must be a draw or an arc;
    // OfferEnd checks this before calling.
    const REGION& region = *candidate.element.region;
    const lPOINT o = candidate.blockOffset;
    if (region.kind == kStraight) {
        END_PTS segment = static_cast<const STRAIGHT_RECORD*>(candidate.element.element)->segment;
        segment.start = segment.start + o;
        segment.end = segment.end + o;
        return DrawPerpendicularDistance(segment, p);
    }
    lARC arc = static_cast<const ARC_RECORD*>(candidate.element.element)->arc;
    // Only the centre is moved, because an arc's start and end are stored relative to it.
    arc.centre = arc.centre + o;
    return ArcLineDistance(arc, p);
}

class CANDIDATE_COLLECTOR {
public:
    CANDIDATE_COLLECTOR(PICK_SEARCH& state, const PICK_REQUEST& request)
        : state_(state), request_(request) {}

    // The routines capture this collector, so it must outlive the walk that calls them.
    WALK_ROUTINES Routines() {
        WALK_ROUTINES routines;
        if ((request_.kinds & kPickPads) != 0) {
            routines[kFlash] = [this] { Offer(ManhattanDistance(Geometry().flash, Point())); };
        }
        if ((request_.kinds & kPickTraces) != 0) {
            routines[kStraight] = [this] { MeasureDraw(); };
            routines[kArc] = [this] { MeasureArc(); };
        }
        if ((request_.kinds & kPickAreas) != 0) {
            routines[kRegionKind] = [this] { MeasurePolygon(); };
        }
        routines[kRoutingPath] = [this] { MeasurePath(); };
        return routines;
    }

private:
    static const CURRENT_GEOMETRY& Geometry() { return CurrentGeometry(); }
    lPOINT Point() const { return request_.point; }

    bool Accepted() const { return !request_.hook || request_.hook(); }

    // Keeps the list tied at the smallest distance: with best 40, a distance of 25 empties the
    // list and becomes the best, another 25 is appended and 30 is dropped. The hook is asked last,
    // so a refused element never lowers the best. kNoPickDistance needs its own test because best
    // may hold that value too, and then the comparison would let it through.
    void Offer(std::uint32_t d) {
        if (d == kNoPickDistance || d > state_.best || !Accepted()) {
            return;
        }
        if (d < state_.best) {
            state_.best = d;
            state_.candidates.clear();
        }
        Append();
    }

    void Append() {
        state_.candidates.push_back({{Geometry().region, Geometry().record}, Geometry().offset});
    }

    // The end rule, a tie broken against the last candidate by the line
    // measure.
    void OfferEnd(std::uint32_t d, std::uint32_t tieMeasure) {
        if (request_.traceRule == TraceRule::kEndsUntied) {
            Offer(d);
            return;
        }
        if (d == kNoPickDistance || d > state_.best || !Accepted()) {
            return;
        }
        // The empty list counts as a win: best may still be the request's limit, and an element
        // exactly at that limit has no candidate to be compared with.
        if (d < state_.best || state_.candidates.empty()) {
            state_.best = d;
            state_.candidates.clear();
            Append();
            return;
        }
        // At the same distance, a pad, area or path already in the list is kept and the draw or
        // arc is not added.
        const PICK_CANDIDATE& previous = state_.candidates.back();
        if (previous.element.region->kind != kStraight && previous.element.region->kind != kArc) {
            return;
        }
        // With equal end distances and line measures of 8 for the last candidate and 3 for the new
        // one, the new one replaces the list; the other way round it is dropped, and equal
        // measures keep both. A draw whose perpendicular misses the point measures kNoPickDistance
        // and so loses to one that has a measure.
        const std::uint32_t last = TieMeasureOfCandidate(previous, Point());
        if (tieMeasure > last) {
            return;
        }
        if (tieMeasure < last) {
            state_.candidates.clear();
        }
        Append();
    }

    // No rule gives a draw or arc less than the Euclidean distance to its
    // box, so boxes farther than the best are passed by unmeasured.
    bool BeyondBest(const lRECT& box) const {
        return state_.best != kNoPickDistance &&
               box.DistanceToPoint(Point().x, Point().y) > state_.best;
    }

    void MeasureDraw() {
        const END_PTS& s = Geometry().straight;
        if (BeyondBest(lRECT::FromCorners(s))) {
            return;
        }
        switch (request_.traceRule) {
        case TraceRule::kLine:
            Offer(DrawLineDistance(s, Point()));
            break;
        case TraceRule::kPerpendicular:
            Offer(DrawPerpendicularDistance(s, Point()));
            break;
        default:
            // Under both end rules a draw with neither end in the visible window is not offered,
            // even if its line passes the pick point.
            if (InVisibleWindow(s.start) || InVisibleWindow(s.end)) {
                OfferEnd(DrawEndDistance(s, Point()), DrawPerpendicularDistance(s, Point()));
            }
            break;
        }
    }

    void MeasureArc() {
        const lARC& arc = Geometry().arc;
        if (BeyondBest(arc.BBox())) {
            return;
        }
        if (request_.traceRule == TraceRule::kLine ||
            request_.traceRule == TraceRule::kPerpendicular) {
            Offer(ArcLineDistance(arc, Point()));
            return;
        }
        if (InVisibleWindow(arc.start + arc.centre) || InVisibleWindow(arc.end + arc.centre)) {
            OfferEnd(ArcVertexDistance(arc, Point()), ArcLineDistance(arc, Point()));
        }
    }

    void MeasurePolygon() {
        const lPOLYGROUP* group = Geometry().polygons;
        if (group == nullptr || group->polys == nullptr) {
            return;
        }
        // Only the first polygon's box is tested against the window. The best so far goes along as
        // the bound, so polygons farther away are skipped without measuring their edges.
        if (BoxMeetsVisibleWindow(group->polys->box.Translated(Geometry().offset))) {
            Offer(GroupEdgeDistance(*group, Geometry().offset, Point(), state_.best));
        }
    }

    // The tool-centre path with its leads.
    void MeasurePath() {
        const ROUTING_PATH* path = Geometry().path;
        if (path == nullptr || path->path.count == 0) {
            return;
        }
        if (!BoxMeetsVisibleWindow(path->Extent().Translated(Geometry().offset))) {
            return;
        }
        // The point is moved into the path's own coordinates, which avoids moving the whole path
        // by the copy's offset.
        const lPOINT p = Point() - Geometry().offset;
        Offer(static_cast<std::uint32_t>(
            DistanceToRoutingPath(*path, p.x, p.y, true, kDistanceNearest)));
    }

    PICK_SEARCH& state_;
    const PICK_REQUEST& request_;
};

} // namespace

bool SelectedElLess(const SELECTED_EL& a, const SELECTED_EL& b) {
    return std::tie(a.layer, a.sublayer, a.kind, a.dcode) <
           std::tie(b.layer, b.sublayer, b.kind, b.dcode);
}

bool SelectedElSameKey(const SELECTED_EL& a, const SELECTED_EL& b) {
    // Derived from the ordering, so a key field added to SelectedElLess counts here as well.
    return !SelectedElLess(a, b) && !SelectedElLess(b, a);
}

SELECTED_EL SelectedElOf(const PICK_CANDIDATE& candidate, std::size_t index) {
    const POSITION position = GetRegionPosition(candidate.element.region);
    // The index leads from the sorted record back to its candidate.
    return {index,
            static_cast<std::int32_t>(position.bank),
            position.layer,
            position.sublayer,
            candidate.element.region->kind,
            static_cast<std::int32_t>(candidate.element.region->dcode)};
}

void CollectPickCandidates(const PICK_REQUEST& request) {
    ThePickState().pickPoint = request.point;
    PICK_SEARCH& state = ThePickState().search;
    // A further pass keeps the earlier best as its limit and ignores the request's maxDistance.
    if (!request.keepCandidates) {
        state.candidates.clear();
        state.best = request.maxDistance;
    }
    // Tested after the reset, so a pick with no kinds allowed leaves an empty list and not the
    // last pick's candidates.
    if (request.kinds == 0) {
        return;
    }
    CANDIDATE_COLLECTOR collector(state, request);
    const WALK_ROUTINES routines = collector.Routines();
    for (const std::uint32_t bank : {kSelectedBank, kUnselectedBank}) {
        if (request.bank != kPickBothBanks && request.bank != bank) {
            continue;
        }
        request.layers.ForEach([&](int layer) {
            WalkLayerEntry(Board().banks[bank].entries[static_cast<std::size_t>(layer)], routines,
                           request.walkMode);
        });
    }
}

std::optional<PICK_CANDIDATE> ChooseCandidate(const std::optional<SELECTED_EL>& previous) {
    PICK_SEARCH& state = ThePickState().search;
    state.steppingIndex = -1;
    if (state.candidates.empty()) {
        return std::nullopt;
    }
    if (state.candidates.size() == 1) {
        return state.candidates.front();
    }
    std::vector<SELECTED_EL> sorted;
    sorted.reserve(state.candidates.size());
    for (std::size_t i = 0; i < state.candidates.size(); ++i) {
        sorted.push_back(SelectedElOf(state.candidates[i], i));
    }
    // The sort is stable, so candidates with the same key stay in the order the walk met them.
    std::stable_sort(sorted.begin(), sorted.end(), SelectedElLess);
    std::size_t chosen = 0;
    // A previous record without a kind counts as no previous pick, and the first of the order is
    // taken.
    if (previous && previous->kind != kNoKind) {
        const auto found = std::find_if(sorted.begin(), sorted.end(), [&](const SELECTED_EL& el) {
            return SelectedElSameKey(el, *previous);
        });
        if (found != sorted.end()) {
            // The remainder wraps the step: of three, a match at index 1 gives 2 and a match at
            // index 2 gives 0.
            chosen = static_cast<std::size_t>(found - sorted.begin() + 1) % sorted.size();
        }
    }
    return state.candidates[sorted[chosen].candidate];
}

} // namespace kv::view
