/*
 * Repairs, breaks and selects traces by running geometry engines over lists of draws. The repairs
 * share one path: RepairSelectedTraces gathers the selected draws, an engine turns them into
 * result edges and cuts the list down to the draws being replaced, and WriteTraceResults swaps the
 * old for the new. TrimPickedPair measures two draws and picks the limits for
 * ConnectOrClipSelectedTraces. SelectIntersectingTraces leaves the geometry alone and changes the
 * selection, one active layer at a time.
 */
#include "edit/traces/trace_repair.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_edges.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "board/walks/sorted_dbp_list.hpp"
#include "convert/draw_splitting.hpp"
#include "convert/result_edges.hpp"
#include "convert/store_order.hpp"
#include "convert/trace_trimming.hpp"
#include "edit/traces/layer_draws.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "foundation/text/format.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/search/edge_distance.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

bool IsDraw(const REGION& region) {
    return region.kind == kStraight || region.kind == kArc;
}

// The selected straight and arc draws, in walk order.
bool CollectSelectedDraws(CListE<DBP>& draws) {
    // Regions of other kinds answer ACT_STOP, so none of their elements reaches the list.
    return ForEachSelectedElement(
        [](REGION& region) { return IsDraw(region) ? ACT_KEEP : ACT_STOP; },
        [&draws] {
            draws.AddTail(Board().currentDbp);
            return ACT_KEEP;
        });
}

// The results filed selected in place of the draws left in the list, the
// selection cleared, the counts in the status line. Duplicates deleted count
// as a change of the job even when nothing was added or moved.
bool WriteTraceResults(CListE<DBP>& replaced, const EdgeList& result) {
    AddResultEdges(result, kNewSelectedBank);
    int changed = 0;
    int added = 0;
    // Holds each source draw once, however many edges came from it. The pointers are just counted,
    // never followed, so the set stays usable after the deletion.
    std::set<const ELEMENT_RECORD*> changedDraws;
    for (const EDGE& edge : result.edges) {
        // An edge that still names an element comes from an existing draw; one without is new
        // geometry.
        ++(edge.element.element != nullptr ? changed : added);
        if (edge.element.element != nullptr) {
            changedDraws.insert(edge.element.element);
        }
    }
    SORTED_DBP_LIST deleted;
    for (const DBP& element : ElementsOf(replaced)) {
        deleted.Add(element);
    }
    const int removed = DeleteListedSelectedElements(deleted);
    // Leaves before the selection is cleared and before any commit.
    if (removed < 0) {
        return false;
    }
    // Follows the deletion, which works on selected elements, and precedes the commit, so that the
    // results alone end up selected.
    DeselectAll();
    // Deleted draws with no new geometry were duplicates.
    const int duplicates = removed - static_cast<int>(changedDraws.size());
    std::string status = CountText(changed, "trace", "changed", false);
    if (added > 0) {
        status += ", " + CountTextLower(added, "trace", false, false) + " added";
    }
    if (duplicates > 0) {
        status += FormatString(", %d duplicates removed", duplicates);
    }
    SetStatusText(status);
    // With nothing changed, added or removed there is no commit and no notice to the document, yet
    // the step still counts as done.
    if (changed + added + removed > 0) {
        CommitNewElementsTo(true, true, false);
        DocumentService().NotifyJobChanged(false, true);
    }
    return true;
}

// One edit step over the selected draws: the engine fills the result and
// leaves in the list the draws it replaces.
bool RepairSelectedTraces(const std::function<void(CListE<DBP>&, EdgeList&)>& engine) {
    // Stays false when the guarded block is left before the command has returned its result.
    bool done = false;
    RunGuarded([&] {
        const CWorkingScope working("Working", false, false);
        EditCommandScope command;
        done = command.Run([&] {
            CListE<DBP> draws;
            if (!CollectSelectedDraws(draws)) {
                return false;
            }
            EdgeList result;
            // The list goes in as the whole selection and comes back as the draws to delete, so
            // the engine must take out those that stay as they are.
            engine(draws, result);
            return WriteTraceResults(draws, result);
        });
    });
    return done;
}

} // namespace

bool ConnectOrClipSelectedTraces(std::uint32_t connectDistance, std::uint32_t largestClip,
                                 double largestClipFraction) {
    // Asked before the edit step opens, so a refusal leaves nothing to undo.
    if (!CheckSelectionStepRepeat()) {
        return false;
    }
    return RepairSelectedTraces([&](CListE<DBP>& draws, EdgeList& result) {
        TrimTraceEnds(draws, connectDistance, largestClip, largestClipFraction, result);
    });
}

bool TrimPickedPair() {
    CListE<DBP> draws;
    // With exactly two draws, the head and the tail of the list are the pair.
    if (!CollectSelectedDraws(draws) || draws.count != 2) {
        return false;
    }
    const lPOLY_EDGE first = MakeElementEdge(draws.head->item).edge;
    const lPOLY_EDGE second = MakeElementEdge(draws.tail->item).edge;
    // A start other than the no-point marker means that the two draws meet. Joining is then off
    // with distance 0, and the fraction 1.0 lets a clip take any share of a draw.
    if (IntersectEdges(first, second).start != kNoPoint) {
        return ConnectOrClipSelectedTraces(0, kTrimNoLimit, 1.0);
    }
    // Just over the gap, so that the ends on both sides of it qualify.
    const std::uint32_t gap = SegmentLengthRounded(EdgeToEdgeNearestPoints(first, second));
    // The ends must be closer than the distance, so the gap itself would not do: a gap of 500 is
    // passed as 502. Both clip limits are 0, which leaves joining alone.
    return ConnectOrClipSelectedTraces(gap + 2, 0, 0.0);
}

bool BreakSelectedTraces() {
    // Recorded before the step runs, whatever its outcome.
    FileService().RecordMacroStatementCode(kMacroBreakIntersectingTraces, {});
    return RepairSelectedTraces(
        [](CListE<DBP>& draws, EdgeList& result) { SplitAtIntersections(result, draws); });
}

int SelectIntersectingTraces() {
    FileService().RecordMacroStatementCode(kMacroSelectIntersectingTraces, {});
    int count = -1;
    RunGuarded([&] {
        const CWorkingScope working("Working", false, false);
        DeselectAll();
        // Sets up the layer range before ActiveLayerDraws is asked for the draws.
        ComputeActiveLayerRange();
        SORTED_DBP_LIST crossed;
        // Each layer gets its own list, so draws on different layers are not tested against each
        // other.
        for (const auto& [layer, draws] : ActiveLayerDraws()) {
            CListE<DBP> list;
            for (const DBP& draw : draws) {
                list.AddTail(draw);
            }
            // Shrinks the list in place; what remains goes into one list for all layers, and the
            // selection is made once at the end.
            KeepCrossedElements(list);
            for (const DBP& draw : ElementsOf(list)) {
                crossed.Add(draw);
            }
        }
        count = SelectListedDraws(crossed);
    });
    return count;
}

} // namespace kv
