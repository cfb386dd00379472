/*
 * Finds the element at a point and loads it into an ELEMENT_REC. A pick fills a PICK_REQUEST,
 * collects the candidates, and lets ChooseCandidate take one, load the record and set its current
 * end or edge. PickedPoint then derives a point on the element, which some picks bring into view.
 * Collecting has to come before choosing, because the results travel between the two through
 * shared pick state and not through arguments.
 */
#include "view/selection/element_picking.hpp"

#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/rotation.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/element_walker.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/selection/selection_job_state.hpp"

namespace kv::view {

namespace {

// Describes the former pick by bank, layer, sub-layer, kind and D-code, without its coordinates. A
// null pointer or a record of no kind gives no key.
std::optional<SELECTED_EL> KeyOf(const ELEMENT_REC* previous) {
    if (previous == nullptr || previous->kind == kNoKind) {
        return std::nullopt;
    }
    return SELECTED_EL{0,
                       static_cast<std::int32_t>(previous->bank),
                       previous->layer,
                       previous->sublayer,
                       previous->kind,
                       static_cast<std::int32_t>(previous->dcode)};
}

// The text block that holds the REGION, if any.
const TEXT_BLOCK_NODE* EnclosingTextBlock(const REGION* region) {
    // Climbs from owner node to the owner of the enclosing region, so a region nested several
    // levels deep still finds its innermost text block. A node without an enclosing region ends
    // the climb.
    for (NODE* node = region->owner; node != nullptr;) {
        if (node->type == kTextBlockNode) {
            return static_cast<const TEXT_BLOCK_NODE*>(node);
        }
        node = node->ownerRegion != nullptr ? node->ownerRegion->owner : nullptr;
    }
    return nullptr;
}

// Makes the record stand for the whole block. Its segment shrinks to a single point, the origin,
// and its D-code comes from the region that holds the block. The record keeps a pointer to the
// block node, so the node must outlive that use.
void FillAsTextBlock(ELEMENT_REC& target, const TEXT_BLOCK_NODE& block) {
    target.kind = kTextBlock;
    target.dcode = block.ownerRegion != nullptr ? block.ownerRegion->dcode : kNoDCode;
    target.net = kNoNet;
    target.segment = END_PTS{block.origin, block.origin};
    target.blockHeader = &block;
}

} // namespace

// Takes the element under test from the current geometry, so it only makes sense when called
// during a walk. The element test runs only if the region has passed.
bool CriteriaHook(Job& job) {
    const CURRENT_GEOMETRY& g = CurrentGeometry();
    return RegionPassesCriteria(job, *g.region) &&
           ElementMatchesCriterion(job,
                                   {{g.region, g.record}, TheWalkState().currentBlock != nullptr});
}

PICK_REQUEST GeneralPickRequest(Job& job, lPOINT point, std::uint32_t maxDistance,
                                std::uint32_t bank, bool traceEnds, unsigned walkMode) {
    PICK_REQUEST request;
    request.point = point;
    request.maxDistance = maxDistance;
    request.bank = bank;
    request.traceRule = traceEnds ? TraceRule::kEnds : TraceRule::kLine;
    request.walkMode = walkMode;
    // A kind must be allowed by the criterion and by the tool: masks 011 and 110 leave 010. The
    // criterion is read for this mask now, not when the candidates are collected.
    request.kinds = static_cast<std::uint8_t>(
        CriterionPickKinds(GetCriterionCode(CurrentState(job))) & ThePickState().search.toolKinds);
    request.layers = GetActiveLayers(job);
    // The hook holds a reference to the job, so the request must not outlive it.
    request.hook = [&job] { return CriteriaHook(job); };
    return request;
}

// Without a candidate the target is left untouched, so a caller that has not cleared its record
// keeps the former pick.
std::optional<PICK_CANDIDATE> ChooseCandidate(ELEMENT_REC& target, const ELEMENT_REC* previous,
                                              bool traceEnds) {
    const std::optional<PICK_CANDIDATE> chosen = ChooseCandidate(KeyOf(previous));
    if (!chosen) {
        return std::nullopt;
    }
    LoadElementRecord(chosen->element, target, true);
    target.currentEnd = 0;
    target.blockOffset = chosen->blockOffset;
    const lPOINT pickPoint = ThePickState().pickPoint;
    // A hit on a region inside a text block yields the block itself. The return skips the choice
    // of an end or edge below.
    if (const TEXT_BLOCK_NODE* block = EnclosingTextBlock(chosen->element.region)) {
        FillAsTextBlock(target, *block);
        return chosen;
    }
    switch (target.kind) {
    case kStraight:
    case kArc:
        SetCurrentEndNearest(target, pickPoint, false);
        break;
    case kRegionKind:
    case kRoutingPath:
    case kComponent:
        SelectNearestEdge(target, pickPoint, traceEnds);
        break;
    default:
        break;
    }
    return chosen;
}

lPOINT PickedPoint(ELEMENT_REC& rec, bool traceEnds) {
    if (rec.kind == kComponent) {
        return ElementRecordCenter(rec);
    }
    // The answer is then the current end or edge that ChooseCandidate has set.
    if (traceEnds) {
        return CurrentPoint(rec);
    }
    const lPOINT pick = ThePickState().pickPoint;
    const lPOINT o = rec.blockOffset;
    // Segments and arcs are measured in block coordinates and the result is shifted back. With
    // offset (100, 50) and pick point (130, 55), local is (30, 5); a nearest point of (30, 0) is
    // returned as (130, 50).
    const lPOINT local{pick.x - o.x, pick.y - o.y};
    const ScopedTransformState saved;
    switch (rec.kind) {
    case kStraight:
        return SegmentNearestPoint(rec.segment, local.x, local.y) + o;
    case kArc:
        return ArcNearestPoint(rec.arc, local.x, local.y) + o;
    case kRegionKind:
    case kRoutingPath: {
        // The edge is copied before the next call updates rec, so the point is measured against
        // the edge chosen earlier. Asking for the point therefore also changes the record here.
        const END_PTS edge = CurrentSegment(rec);
        SetCurrentEndNearest(rec, pick, false);
        return SegmentNearestPoint(edge, pick.x, pick.y);
    }
    default:
        return CurrentPoint(rec);
    }
}

std::optional<PICK_CANDIDATE> PickElementAt(Job& job, ELEMENT_REC& rec, std::uint32_t bank,
                                            bool traceEnds, bool centre,
                                            std::uint32_t maxDistance) {
    const ScopedTransformState saved;
    CollectPickCandidates(
        GeneralPickRequest(job, ThePickState().search.clickPoint, maxDistance, bank, traceEnds, 7));
    // A copy, because rec is the output while the former pick is still needed as input.
    const ELEMENT_REC previous = CopyOfElementRecord(rec);
    const std::optional<PICK_CANDIDATE> chosen = ChooseCandidate(rec, &previous, traceEnds);
    if (chosen && centre) {
        const lPOINT p = PickedPoint(rec, traceEnds);
        ShowPointInView(TheView(), p.x, p.y, true);
    }
    return chosen;
}

bool PickPad(Job& job, ELEMENT_REC& rec, bool leaveOutNegativeAndScratch) {
    // The old content goes before any test, so a false result does not preserve the former pick.
    DestroyElementRecord(rec);
    if ((ThePickState().search.toolKinds & kPickPads) == 0) {
        return false;
    }
    const CurrentJobScope current(job);
    // Built directly and not through GeneralPickRequest, so the criteria hook is not installed and
    // the criterion's kinds do not narrow the pick.
    PICK_REQUEST request;
    request.point = ThePickState().search.clickPoint;
    request.kinds = kPickPads;
    request.layers = SET_OF_SMALL_INTS(AllLayersMode() ? IsLayerShown : IsVisibleCurrentLayer, 0);
    if (leaveOutNegativeAndScratch) {
        request.layers.Filter([](int layer) {
            // Either flag makes the masked value nonzero and drops the layer.
            return (LayerDesc(layer).cfg.state & (kLayerNegative | kLayerScratch)) == 0;
        });
        request.walkMode = 0;
    }
    CollectPickCandidates(request);
    return ChooseCandidate(rec, nullptr, false).has_value();
}

bool PickTraceOrArc(Job& job, ELEMENT_REC& rec, bool traceEnds, bool tracesOnly) {
    DestroyElementRecord(rec);
    if ((ThePickState().search.toolKinds & kPickTraces) == 0) {
        return false;
    }
    PICK_REQUEST request =
        GeneralPickRequest(job, ThePickState().search.clickPoint, kNoPickDistance, kPickBothBanks,
                           traceEnds, kWalkNegativeLayers);
    // Replaces the mask made from criterion and tool. The tool was already tested above, and the
    // criteria hook stays in the request.
    request.kinds = kPickTraces;
    if (tracesOnly) {
        request.regionKinds = PickRegionKind(kStraight);
    }
    CollectPickCandidates(request);
    if (!ChooseCandidate(rec, nullptr, traceEnds)) {
        return false;
    }
    const lPOINT p = PickedPoint(rec, traceEnds);
    ShowPointInView(TheView(), p.x, p.y, true);
    return true;
}

bool PickRoutingPath(Job& job, ELEMENT_REC& rec, lPOINT point, bool centre, bool traceEnds) {
    // Copied before the destroy, since ChooseCandidate needs the former pick's key after rec has
    // been given up.
    const ELEMENT_REC previous = CopyOfElementRecord(rec);
    DestroyElementRecord(rec);
    if ((ThePickState().search.toolKinds & kPickAreas) == 0) {
        return false;
    }
    PICK_REQUEST request = GeneralPickRequest(job, point, kNoPickDistance, kPickBothBanks,
                                              traceEnds, kWalkEnterBlocks);
    request.kinds = kPickAreas;
    request.regionKinds = PickRegionKind(kRoutingPath);
    {
        // The criterion gives way for the pick only; nothing is recorded.
        CURRENT_STATE& state = CurrentState(job);
        struct CriterionRestore {
            CURRENT_STATE& state;
            std::uint8_t saved;
            ~CriterionRestore() { state.criterion = saved; }
        } restore{state, state.criterion};
        // Has to be in force while the candidates are collected, because that is when the hook
        // runs. The kinds mask no longer depends on the criterion, having been replaced above.
        state.criterion = kCriterionIndexAny;
        CollectPickCandidates(request);
    }
    if (!ChooseCandidate(rec, &previous, traceEnds)) {
        return false;
    }
    if (centre) {
        const lPOINT p = PickedPoint(rec, traceEnds);
        ShowPointInView(TheView(), p.x, p.y, true);
    }
    return true;
}

bool PickComponent(Job& job, ELEMENT_REC& rec) {
    DestroyElementRecord(rec);
    const CurrentJobScope current(job);
    PICK_REQUEST request =
        GeneralPickRequest(job, ThePickState().search.clickPoint, kNoPickDistance, kPickBothBanks,
                           false, kWalkEnterBlocks | kWalkClearLevels | kWalkNegativeLayers);
    // Kinds and layers of the general request are replaced, so the tool's mask does not limit a
    // component pick; the hook remains.
    request.kinds = kPickAreas;
    request.regionKinds = PickRegionKind(kComponent);
    request.layers = SET_OF_SMALL_INTS(AllLayersMode() ? IsLayerShown : IsVisibleCurrentLayer, 0);
    CollectPickCandidates(request);
    return ChooseCandidate(rec, nullptr, false).has_value();
}

bool PickTraceAtEnds(Job& job, bool allVisible, ELEMENT_REC& rec, lPOINT* outPoint) {
    if ((ThePickState().search.toolKinds & kPickTraces) == 0) {
        return false;
    }
    PICK_REQUEST request;
    request.point = ThePickState().search.clickPoint;
    request.kinds = kPickTraces;
    request.traceRule = TraceRule::kEndsUntied;
    request.layers =
        allVisible ? SET_OF_SMALL_INTS(IsLayerShown, 0)
                   : SET_OF_SMALL_INTS(
                         [&job](int layer) {
                             return IsVisibleCurrentLayer(layer) && layer == job.board.currentLayer;
                         },
                         0);
    CollectPickCandidates(request);
    // The first pass looks at ends only. If its best is 40 and the second pass, which keeps those
    // candidates, finds a line at 25, best drops to 25 and the line rule applies; if best stays
    // 40, the ends win. A best of 0 skips the second pass and leaves traceEnds true.
    const std::uint32_t nearestEnd = ThePickState().search.best;
    if (nearestEnd != 0) {
        request.traceRule = TraceRule::kPerpendicular;
        request.keepCandidates = true;
        CollectPickCandidates(request);
    }
    // Settled: ends count when no line came nearer than the nearest end.
    const bool traceEnds = ThePickState().search.best == nearestEnd;
    const bool found = ChooseCandidate(rec, nullptr, traceEnds).has_value();
    if (found && outPoint != nullptr) {
        *outPoint = PickedPoint(rec, traceEnds);
    }
    // Cleared whether or not a trace was found; only the early return above leaves it alone.
    Board().currentDbp = DBP{nullptr, nullptr};
    return found;
}

bool FindClosestActiveElement(Job& job, bool centre) {
    ClearStatusText();
    ELEMENT_REC& picked = PickedElement(job);
    // The job's stored pick serves as both former pick and result, so successive calls build on
    // each other. A miss leaves it as it was.
    if (!PickElementAt(job, picked, kPickBothBanks, AlignAtEndpoints(CamSettings()), centre,
                       kNoPickDistance)) {
        BeepWarning();
        // The suffix names the restrictions in force, as in "Nothing found (Only L3, Only Pads)",
        // since they may be why nothing matched.
        SetStatusText("Nothing found" + FilterSuffix(job));
        return false;
    }
    MakeElementCurrent(job, picked);
    return true;
}

} // namespace kv::view
