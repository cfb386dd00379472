/*
 * Widens the gap between selected pads and a neighbour by adding clear regions over the pads. One
 * path takes exactly two elements: it finds the shortest segment between their outlines, lengthens
 * it to the wanted gap and shaves at its moved ends. The other sorts the selection into pads and
 * one trace, then clears where the pads overlap the trace's widened outline. Both read the
 * outlines while the selection still stands, deselect, and add the clear regions inside one edit
 * command.
 */
#include "app/document/pad_shave_commands.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/group_trees.hpp"
#include "view/navigate/pad_shaving.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kv {

namespace {

// The clear level right above the layer's top once committed with
// renumbering.
constexpr std::int32_t kShaveClearLevel = -2;
// The clearing pieces grow by a twentieth of the gap, at most this much.
constexpr double kLargestPieceGrowthInch = 0.1;

std::int32_t LayerOfElement(const DBP& element) {
    return GetRegionPosition(element.region).layer;
}

bool IsTrace(const DBP& element) {
    return element.region->kind == kStraight || element.region->kind == kArc;
}

// The pair with the pad first; empty when the selection is not two shown
// pads, or a pad and a trace, on one layer.
std::optional<std::pair<DBP, DBP>> ShaveablePair() {
    const SELECTED_PAIR selected = CollectUpToTwoShownElements();
    if (selected.foundCount != 2) {
        return std::nullopt;
    }
    DBP a = selected.slots[0];
    DBP b = selected.slots[1];
    if (a.region->kind != kFlash) {
        std::swap(a, b);
    }
    if (a.region->kind != kFlash || (b.region->kind != kFlash && !IsTrace(b)) ||
        LayerOfElement(a) != LayerOfElement(b)) {
        return std::nullopt;
    }
    return std::make_pair(a, b);
}

// The shortest segment between the outlines, starting on the first.
END_PTS ShortestSegmentFrom(const lPOLYGROUP& first, const lPOLYGROUP& second) {
    pkPOLY_D a(first);
    pkPOLY_D b(second);
    // GroupToGroupDistance leaves its closest pair in shared search state that SearchBestPair
    // reads, so the two calls must stay together in this order.
    GroupToGroupDistance(a, b);
    END_PTS segment = SearchBestPair();
    // The pair may come in either direction; when its end lies nearer to the first outline than
    // its start does, the ends are exchanged.
    if (DistanceToGroupBoundary(a, segment.end.x, segment.end.y) <
        DistanceToGroupBoundary(a, segment.start.x, segment.start.y)) {
        std::swap(segment.start, segment.end);
    }
    return segment;
}

double SegmentLength(const END_PTS& segment) {
    return std::hypot(static_cast<double>(segment.end.x) - segment.start.x,
                      static_cast<double>(segment.end.y) - segment.start.y);
}

bool CommitShavings() {
    return CommitNewElementsRedraw(true, true, true) > 0;
}

} // namespace

bool CanShavePadsToGap() {
    return ShaveablePair().has_value();
}

bool ShavePadsToGap(std::int32_t gap) {
    // A posted command or a script reaches here with any selection.
    const std::optional<std::pair<DBP, DBP>> pair = ShaveablePair();
    if (!pair) {
        BeepWarning();
        return false;
    }
    const auto [pad, other] = *pair;
    const GroupListPtr padOutline = ElementToPolyGroups(pad);
    const GroupListPtr otherOutline = ElementToPolyGroups(other);
    // Exactly one group is required, of the trace as well; an empty outline ends here with the
    // same message.
    if (CountPolyGroups(padOutline.get()) != 1 || CountPolyGroups(otherOutline.get()) != 1) {
        ErrorBoxText("Pad shape is too complex");
        return false;
    }
    const END_PTS segment = ShortestSegmentFrom(*padOutline, *otherOutline);
    const double distance = SegmentLength(segment);
    if (distance >= gap) {
        ErrorBoxText("Gap is already large enough (" + FormatLengthDouble(distance) + ")");
        return false;
    }
    const bool twoPads = other.region->kind == kFlash;
    // With a trace only the pad's end of the segment is used, so the lengthening is doubled to
    // give the pad the whole shortfall: gap 100 at distance 60 asks for 40 between two pads and 80
    // for a pad and a trace.
    const std::int32_t amount = RoundToInt((gap - distance) * (twoPads ? 1 : 2));
    END_PTS moved = segment;
    if (!LengthenSegment(moved, amount)) {
        return false;
    }
    // The layer is read before DeselectAll, and the shaving below works from the outlines, not
    // from the elements.
    const std::int32_t layer = LayerOfElement(pad);
    DeselectAll();
    EditCommandScope command;
    return command.Run([&] {
        bool shaved = view::ShavePad(padOutline.get(), layer, segment.start, moved.start);
        if (twoPads) {
            // The call stands left of ||, so the second pad is shaved even when the first already
            // succeeded.
            shaved = view::ShavePad(otherOutline.get(), layer, segment.end, moved.end) || shaved;
        }
        return shaved && CommitShavings();
    });
}

PADS_AND_TRACE ClassifyPadsAndTrace() {
    PADS_AND_TRACE selection;
    bool first = true;
    ForEachSelectedElementRaw([&](REGION* region) {
        // Blocks and clear regions are passed over and do not count for the layer or the refusals.
        if (IsBlockKind(region->kind) || IsRegionClear(region)) {
            return true;
        }
        const std::int32_t layer = GetRegionPosition(region).layer;
        if (first) {
            selection.layer = layer;
            first = false;
        } else if (layer != selection.layer) {
            selection.refusal = "Selection should be in one layer only";
            return false;
        }
        if (region->kind == kFlash) {
            // A flash region can hold several pads of one D-code; each record becomes its own
            // entry.
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                selection.pads.push_back({region, record});
            }
            return true;
        }
        // The trace must be the one record of its region, so a straight region with two segments
        // is refused, as is a second straight region.
        const bool single = region->records != nullptr && region->records->next == nullptr;
        if (region->kind == kStraight && single && selection.trace.region == nullptr) {
            selection.trace = {region, region->records};
            return true;
        }
        selection.refusal = "Selection should contain pads and one trace only";
        return false;
    });
    if (selection.refusal.empty() && selection.pads.empty()) {
        selection.refusal = "There are no pads in the selection";
    } else if (selection.refusal.empty() && selection.trace.region == nullptr) {
        selection.refusal = "There is no trace in the selection";
    }
    return selection;
}

bool ShavePadsFromTrace(const PADS_AND_TRACE& selection, std::int32_t gap) {
    GroupListPtr reach = ElementToPolyGroups(selection.trace);
    OffsetPolygonList(reach, 2 * gap, false, nullptr);
    // Integer division gives no growth for a gap below 20 units; a gap of 1000 gives 50 unless the
    // 0.1 inch cap is smaller.
    const std::int32_t growth =
        std::min(gap / 20, RoundToInt(kLargestPieceGrowthInch * UnitsToDatabaseFactor(kUnitsInch)));
    GroupListPtr pieces;
    for (const DBP& pad : selection.pads) {
        const GroupListPtr outline = ElementToPolyGroups(pad);
        for (const lPOLYGROUP* group = outline.get(); group != nullptr; group = group->next) {
            for (const lPOLYGROUP* near = reach.get(); near != nullptr; near = near->next) {
                GroupListPtr piece = IntersectGroups(*group, *near);
                OffsetPolygonList(piece, growth, false, nullptr);
                PrependPolyGroupListCopy(pieces, piece.get());
            }
        }
    }
    // An empty list is answered before anything is deselected, so the selection stays as it was.
    if (IsPolyGroupListEmpty(pieces.get())) {
        InfoBoxText("Pads are already at specified gap. No changes made");
        return false;
    }
    DeselectAll();
    EditCommandScope command;
    return command.Run([&] {
        // OpenRegion sets where the polygons go, so it has to come before AddPolygonListElements;
        // release() hands the list over, and the smart pointer no longer frees it.
        OpenRegion({kNewUnselectedBank, selection.layer, kShaveClearLevel}, kRegionKind, kNoDCode);
        lPOLYGROUP* head = pieces.release();
        AddPolygonListElements(head);
        return CommitShavings();
    });
}

} // namespace kv
