#include "edit/overlap/trace_pad_overlap.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/action_loop.hpp"
#include "edit/overlap/endpoint_extension.hpp"
#include "edit/pads/edge_records.hpp"
#include "edit/pads/pad_reach.hpp"
#include "edit/pads/trace_crossings.hpp"
#include "edit/pads/working_status.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kv {

namespace {

struct OVERLAP_CHOICE {
    OverlapOperation operation;
    std::uint8_t variant;
};

// The page's order.
constexpr std::array<OVERLAP_CHOICE, kOverlapChoiceCount> kChoices{{
    {OverlapOperation::kTransferDuplicates, 0},
    {OverlapOperation::kTransferDangling, 0},
    {OverlapOperation::kTransferCoveredTraces, 0},
    {OverlapOperation::kTransferCoveredTraces, kOverlapOutsideVariant},
    {OverlapOperation::kRetractFromHoles, 0},
    {OverlapOperation::kRetractToPadBorders, 0},
    {OverlapOperation::kRetractToPadBorders, kOverlapOutsideVariant},
    {OverlapOperation::kExtendToPadCentres, 0},
    {OverlapOperation::kExtendToPadCentres, kOverlapFromInsidePads},
    {OverlapOperation::kExtendAtEndpoints, 0},
    {OverlapOperation::kReplaceLinearChains, 0},
}};

// The variant bit an operation reads, if any.
std::uint8_t VariantMaskOf(OverlapOperation operation) {
    switch (operation) {
    case OverlapOperation::kTransferCoveredTraces:
    case OverlapOperation::kRetractToPadBorders:
        return kOverlapOutsideVariant;
    case OverlapOperation::kExtendToPadCentres:
        return kOverlapFromInsidePads;
    default:
        return 0;
    }
}

struct OVERLAP_RUN {
    OVERLAP_SETTINGS settings;
    int destination = 0;
    bool areaFilter = false;
    int found = 0;
};

TRACE_ENDS EndsOfCurrent() {
    const DBP& dbp = Board().currentDbp;
    if (dbp.region->kind == kArc) {
        const lARC& arc = static_cast<const ARC_RECORD*>(dbp.element)->arc;
        return {dbp.element, arc.start, arc.end};
    }
    const END_PTS& segment = static_cast<const STRAIGHT_RECORD*>(dbp.element)->segment;
    return {dbp.element, segment.start, segment.end};
}

bool IsTraceKind(std::uint8_t kind, bool straightOnly) {
    return kind == kStraight || (!straightOnly && kind == kArc);
}

// Walks the traces of the current layer that the filter lets in with the
// verdict; a failed walk ends the run at the guard.
void WalkTraces(const OVERLAP_RUN& run, ActionRegionFilter filter, const ElementAction& verdict) {
    const ActionRegionFilterScope scope(std::move(filter));
    KIND_ACTION_TABLE table{};
    table[kStraight] = verdict;
    table[kArc] = verdict;
    if (!ForEachActiveLayer(table, {.areaFilter = run.areaFilter, .banks = kBoardBanks})) {
        AbortOperation();
    }
}

ActionRegionFilter TracesOfDCode(std::uint32_t dcode, bool straightOnly) {
    return [dcode, straightOnly](REGION* region) {
        return IsTraceKind(region->kind, straightOnly) && region->dcode == dcode;
    };
}

std::vector<TRACE_ENDS> CollectTraces(const OVERLAP_RUN& run, std::uint32_t dcode,
                                      bool straightOnly) {
    std::vector<TRACE_ENDS> traces;
    WalkTraces(run, TracesOfDCode(dcode, straightOnly), [&traces] {
        traces.push_back(EndsOfCurrent());
        return ACT_KEEP;
    });
    return traces;
}

// The trace D-codes of the current layer whose shape the pad test takes, by
// number, each once; error 50 for one whose shape is undefined.
std::vector<std::uint32_t> TraceDCodesOfLayer(bool straightOnly) {
    std::map<std::int32_t, std::uint32_t> byNumber;
    for (const std::uint8_t kind : {kStraight, kArc}) {
        if (!IsTraceKind(kind, straightOnly)) {
            continue;
        }
        for (const REGION* region : DCodeRegionsOfLayer(kBoardBanks, kNoDCode, kind)) {
            byNumber.emplace(BoardDCodes().Record(region->dcode).number, region->dcode);
        }
    }
    std::vector<std::uint32_t> dcodes;
    for (const auto& [number, dcode] : byNumber) {
        CROSSING_PAD pad;
        if (ClassifyPadKindForCrossing(ShapeOfDCode(dcode), false, pad)) {
            dcodes.push_back(dcode);
        }
    }
    return dcodes;
}

void ShowDCodeStatus(std::uint32_t dcode) {
    AbortIfCancelled();
    OverlapWorkingStatus(static_cast<int>(BoardDCodes().Record(dcode).number),
                         Board().action.firstActiveLayer);
}

// A found element moves to the destination layer; without one it is only
// counted.
ACT_V TransferVerdict(OVERLAP_RUN& run) {
    ++run.found;
    ELEMENT_REC& element = Board().currentElement;
    if (run.destination == 0 || element.layer == run.destination) {
        return ACT_KEEP;
    }
    RecordUndoCurrentElement(1);
    element.layer = run.destination;
    return ACT_CHANGED;
}

void TransferListed(OVERLAP_RUN& run, std::uint32_t dcode,
                    const std::unordered_set<const ELEMENT_RECORD*>& listed) {
    if (listed.empty()) {
        return;
    }
    WalkTraces(run, TracesOfDCode(dcode, false), [&run, &listed] {
        return listed.contains(Board().currentDbp.element) ? TransferVerdict(run) : ACT_KEEP;
    });
}

void TransferDuplicates(OVERLAP_RUN& run) {
    SearchDuplicates([&run] { return TransferVerdict(run); });
}

// Traces of one D-code with exactly one end that meets no end of another.
void TransferDangling(OVERLAP_RUN& run) {
    for (const std::uint32_t dcode : TraceDCodesOfLayer(false)) {
        ShowDCodeStatus(dcode);
        const std::vector<TRACE_ENDS> traces = CollectTraces(run, dcode, false);
        std::vector<lPOINT> ends;
        ends.reserve(2 * traces.size());
        for (const TRACE_ENDS& trace : traces) {
            ends.push_back(trace.start);
            ends.push_back(trace.end);
        }
        std::ranges::sort(ends, PointLess);
        const auto endsAt = [&ends](lPOINT p) {
            const auto [first, last] = std::equal_range(ends.begin(), ends.end(), p, PointLess);
            return last - first;
        };
        std::unordered_set<const ELEMENT_RECORD*> dangling;
        for (const TRACE_ENDS& trace : traces) {
            // A zero-length trace holds both its ends at one point.
            const auto own = trace.start == trace.end ? 2 : 1;
            const bool startFree = endsAt(trace.start) == own;
            const bool endFree = endsAt(trace.end) == own;
            if (startFree != endFree) {
                dangling.insert(trace.element);
            }
        }
        TransferListed(run, dcode, dangling);
    }
}

// b continues a on its line, the same way, from a's end.
bool ContinuesOnLine(const TRACE_ENDS& a, const TRACE_ENDS& b) {
    const std::int64_t ax = std::int64_t{a.end.x} - a.start.x;
    const std::int64_t ay = std::int64_t{a.end.y} - a.start.y;
    const std::int64_t bx = std::int64_t{b.end.x} - b.start.x;
    const std::int64_t by = std::int64_t{b.end.y} - b.start.y;
    return b.start == a.end && ax * by == ay * bx && ax * bx + ay * by > 0;
}

// One pass of one D-code: each trace takes the end of every trace that
// continues it on its line, which is deleted. The lengthened traces' new ends
// go into `lengthened`, the deleted traces into `deleted`; the number deleted.
int JoinLinearChains(std::vector<TRACE_ENDS>& traces,
                     std::unordered_map<const ELEMENT_RECORD*, lPOINT>& lengthened,
                     std::unordered_set<const ELEMENT_RECORD*>& deleted) {
    std::ranges::sort(traces, [](const TRACE_ENDS& a, const TRACE_ENDS& b) {
        return PointLess(a.start, b.start) || (a.start == b.start && PointLess(a.end, b.end));
    });
    std::vector<bool> gone(traces.size(), false);
    int joined = 0;
    for (std::size_t i = 0; i < traces.size(); ++i) {
        if (gone[i]) {
            continue;
        }
        TRACE_ENDS& a = traces[i];
        for (bool grew = true; grew;) {
            grew = false;
            const auto from =
                std::ranges::lower_bound(traces, a.end, PointLess, &TRACE_ENDS::start);
            for (auto it = from; it != traces.end() && it->start == a.end; ++it) {
                const auto j = static_cast<std::size_t>(it - traces.begin());
                if (j == i || gone[j] || !ContinuesOnLine(a, *it)) {
                    continue;
                }
                a.end = it->end;
                gone[j] = true;
                deleted.insert(it->element);
                lengthened[a.element] = a.end;
                ++joined;
                grew = true;
                break;
            }
        }
    }
    std::erase_if(traces, [&deleted](const TRACE_ENDS& t) { return deleted.contains(t.element); });
    return joined;
}

// The current straight trace given its new ends, its old form kept for undo,
// and filed again: on the destination layer when one is chosen. The record
// itself changes, so a walk that fails puts it back as it puts back a move.
ACT_V RefileChanged(const OVERLAP_RUN& run, const TRACE_ENDS& ends) {
    RecordUndoCurrentElement(1);
    auto* record = static_cast<STRAIGHT_RECORD*>(Board().currentDbp.element);
    record->segment = {ends.start, ends.end};
    Board().currentElement.segment = record->segment;
    if (run.destination != 0) {
        Board().currentElement.layer = run.destination;
    }
    return ACT_CHANGED;
}

// The traces found made again with their new ends, each counted.
void RefileFound(OVERLAP_RUN& run, ActionRegionFilter filter,
                 const std::unordered_map<const ELEMENT_RECORD*, const TRACE_ENDS*>& found) {
    if (found.empty()) {
        return;
    }
    WalkTraces(run, std::move(filter), [&run, &found] {
        const auto it = found.find(Board().currentDbp.element);
        if (it == found.end()) {
            return ACT_KEEP;
        }
        ++run.found;
        return RefileChanged(run, *it->second);
    });
}

// One pass of each D-code reaches what repeated passes would: a trace takes
// the end of its whole chain before the next trace is looked at.
void ReplaceLinearChains(OVERLAP_RUN& run) {
    StatusMessage("Finding chains (%d)", run.found);
    for (const std::uint32_t dcode : TraceDCodesOfLayer(true)) {
        AbortIfCancelled();
        std::vector<TRACE_ENDS> traces = CollectTraces(run, dcode, true);
        std::unordered_map<const ELEMENT_RECORD*, lPOINT> lengthened;
        std::unordered_set<const ELEMENT_RECORD*> deleted;
        if (JoinLinearChains(traces, lengthened, deleted) == 0) {
            continue;
        }
        WalkTraces(run, TracesOfDCode(dcode, true), [&] {
            const ELEMENT_RECORD* element = Board().currentDbp.element;
            if (deleted.contains(element)) {
                ++run.found;
                return ACT_UNDO_DELETE;
            }
            const auto longer = lengthened.find(element);
            return longer == lengthened.end()
                       ? ACT_KEEP
                       : RefileChanged(run, {element, EndsOfCurrent().start, longer->second});
        });
        StatusMessage("Finding chains (%d)", run.found);
    }
}

// A straight trace of the layer as the pad passes change it.
struct PAD_PASS_TRACE {
    TRACE_ENDS ends;
    std::int32_t halfWidth = 0;
    bool changed = false;
};

// Where the line from `from` through `to` enters the reach, as a point of
// the segment; none when `from` lies within it already or the line misses.
std::optional<lPOINT> EntryPoint(const PAD_REACH& reach, lPOINT centre, lPOINT from, lPOINT to) {
    double t0 = 0.0;
    double t1 = 0.0;
    if (from == to || !LineReachInterval(reach, centre, from, to, t0, t1) || t0 <= 0.0 ||
        t0 >= 1.0) {
        return std::nullopt;
    }
    return lPOINT{static_cast<std::int32_t>(std::lround(from.x + t0 * (to.x - from.x))),
                  static_cast<std::int32_t>(std::lround(from.y + t0 * (to.y - from.y)))};
}

// The test regions of one pad for one trace: the pad less the trace's half
// width plus the margin (the trace's end cap lies within the pad border),
// and the pad grown by the half width and the margin (the cap touches it).
struct PAD_TEST {
    std::optional<PAD_REACH> inner;
    std::optional<PAD_REACH> outer;

    PAD_TEST(const CROSSING_PAD& pad, std::int32_t halfWidth, std::int32_t margin) {
        PAD_REACH reach;
        if (MakePadReach(pad, margin - halfWidth, reach)) {
            inner = reach;
        }
        if (MakePadReach(pad, halfWidth + margin, reach)) {
            outer = reach;
        }
    }
    bool Inside(lPOINT centre, lPOINT p) const {
        return inner && PointInPadReach(*inner, centre, p);
    }
    bool Touches(lPOINT centre, lPOINT p) const {
        return outer && PointInPadReach(*outer, centre, p);
    }
};

// One pad against one trace by the run's operation; true when the trace
// was found (moved or changed).
bool TestTraceAgainstPad(const OVERLAP_RUN& run, const CROSSING_PAD& pad, lPOINT centre,
                         PAD_PASS_TRACE& trace) {
    const std::int32_t margin = run.settings.margin;
    const bool variant = (run.settings.flags & kOverlapOutsideVariant) != 0;
    lPOINT& start = trace.ends.start;
    lPOINT& end = trace.ends.end;
    const PAD_TEST test(pad, trace.halfWidth, margin);
    switch (run.settings.operation) {
    case OverlapOperation::kTransferCoveredTraces: {
        if (test.Inside(centre, start) && test.Inside(centre, end)) {
            return !variant;
        }
        double t0 = 0.0;
        double t1 = 0.0;
        return variant && test.inner && start != end && !test.Touches(centre, start) &&
               !test.Touches(centre, end) &&
               LineReachInterval(*test.inner, centre, start, end, t0, t1) && t1 > 0.0 && t0 < 1.0;
    }
    case OverlapOperation::kRetractFromHoles:
    case OverlapOperation::kRetractToPadBorders: {
        std::optional<PAD_REACH> region = test.inner;
        if (run.settings.operation == OverlapOperation::kRetractFromHoles) {
            // The trace's cap is to clear the hole, whose radius is the
            // pad's half size rounded up.
            const std::int32_t radius = std::min(pad.halfWidth, pad.halfHeight);
            PAD_REACH reach;
            region = MakePadReach({kReachRound, radius, radius}, trace.halfWidth + margin, reach)
                         ? std::optional(reach)
                         : std::nullopt;
        } else if (variant) {
            region = test.outer;
        }
        if (!region) {
            return false;
        }
        bool moved = false;
        for (lPOINT* at : {&start, &end}) {
            const lPOINT other = at == &start ? end : start;
            if (!PointInPadReach(*region, centre, *at)) {
                continue;
            }
            if (const std::optional<lPOINT> entry = EntryPoint(*region, centre, other, *at)) {
                *at = *entry;
                moved = true;
            }
        }
        return moved;
    }
    case OverlapOperation::kExtendToPadCentres: {
        const bool fromInside = (run.settings.flags & kOverlapFromInsidePads) != 0;
        const auto examined = [&](lPOINT p) {
            return test.Touches(centre, p) && (fromInside || !test.Inside(centre, p));
        };
        bool moved = false;
        for (lPOINT* at : {&start, &end}) {
            const lPOINT other = at == &start ? end : start;
            const std::int64_t cross =
                (std::int64_t{at->x} - other.x) * (std::int64_t{centre.y} - other.y) -
                (std::int64_t{at->y} - other.y) * (std::int64_t{centre.x} - other.x);
            if (*at != centre && examined(*at) && !test.Touches(centre, other) && cross != 0) {
                *at = centre;
                moved = true;
            }
        }
        return moved;
    }
    default:
        return false;
    }
}

// Operations 1 to 4: the layer's straight traces against the pads of each
// pad D-code in turn; the traces found are then moved or made again.
void TestTracesAgainstPads(OVERLAP_RUN& run) {
    std::vector<PAD_PASS_TRACE> traces;
    WalkTraces(
        run, [](REGION* region) { return region->kind == kStraight; },
        [&traces] {
            traces.push_back({EndsOfCurrent(), HalfWidthOfDCode(Board().currentDbp.region->dcode)});
            return ACT_KEEP;
        });
    if (traces.empty()) {
        return;
    }
    std::int64_t widest = 0;
    for (const PAD_PASS_TRACE& trace : traces) {
        widest = std::max<std::int64_t>(widest, trace.halfWidth);
    }
    EDGE_RECORD_ARRAY pads;
    for (const REGION* region : FlashDCodesOfLayer(kBoardBanks, kNoDCode)) {
        CROSSING_PAD pad;
        if (!ClassifyPadKindForCrossing(ShapeOfDCode(region->dcode), true, pad)) {
            continue;
        }
        ShowDCodeStatus(region->dcode);
        if (!CollectFlashesOfSearchDCode(pads, region->dcode, kBoardBanks, run.areaFilter)) {
            continue;
        }
        const std::int64_t reach = std::int64_t{std::max(pad.halfWidth, pad.halfHeight)} + widest +
                                   std::abs(std::int64_t{run.settings.margin});
        for (PAD_PASS_TRACE& trace : traces) {
            const std::int64_t low = std::min(trace.ends.start.x, trace.ends.end.x) - reach;
            const std::int64_t high = std::max(trace.ends.start.x, trace.ends.end.x) + reach;
            for (const EDGE_RECORD& flash : pads.InXRange(low, high)) {
                if (TestTraceAgainstPad(run, pad, flash.start, trace)) {
                    trace.changed = true;
                }
            }
        }
    }
    std::unordered_map<const ELEMENT_RECORD*, const TRACE_ENDS*> found;
    for (const PAD_PASS_TRACE& trace : traces) {
        if (trace.changed) {
            found.emplace(trace.ends.element, &trace.ends);
        }
    }
    if (found.empty()) {
        return;
    }
    if (run.settings.operation == OverlapOperation::kTransferCoveredTraces) {
        WalkTraces(
            run, [](REGION* region) { return region->kind == kStraight; },
            [&run, &found] {
                return found.contains(Board().currentDbp.element) ? TransferVerdict(run) : ACT_KEEP;
            });
        return;
    }
    RefileFound(
        run, [](REGION* region) { return region->kind == kStraight; }, found);
}

// Operation 5, one trace D-code at a time: the traces' ends joined within
// the reach, the aperture's size and the margin.
void ExtendAtEndpoints(OVERLAP_RUN& run) {
    for (const std::uint32_t dcode : TraceDCodesOfLayer(true)) {
        ShowDCodeStatus(dcode);
        std::vector<TRACE_ENDS> traces = CollectTraces(run, dcode, true);
        StatusMessage("Processing traces (%d)", static_cast<int>(traces.size()));
        const std::int64_t reach =
            2 * std::int64_t{HalfWidthOfDCode(dcode)} + std::int64_t{run.settings.margin};
        const std::vector<bool> changed = ExtendTracesAtEndpoints(traces, reach);
        std::unordered_map<const ELEMENT_RECORD*, const TRACE_ENDS*> found;
        for (std::size_t i = 0; i < traces.size(); ++i) {
            if (changed[i]) {
                found.emplace(traces[i].element, &traces[i]);
            }
        }
        RefileFound(run, TracesOfDCode(dcode, true), found);
    }
}

bool TreatLayer(OVERLAP_RUN& run) {
    const int before = run.found;
    switch (run.settings.operation) {
    case OverlapOperation::kTransferDuplicates:
        TransferDuplicates(run);
        break;
    case OverlapOperation::kTransferDangling:
        TransferDangling(run);
        break;
    case OverlapOperation::kRetractFromHoles:
    case OverlapOperation::kRetractToPadBorders:
    case OverlapOperation::kTransferCoveredTraces:
    case OverlapOperation::kExtendToPadCentres:
        TestTracesAgainstPads(run);
        break;
    case OverlapOperation::kExtendAtEndpoints:
        ExtendAtEndpoints(run);
        break;
    default:
        ReplaceLinearChains(run);
        break;
    }
    return run.found > before;
}

// Operations that repair in place write no destination; the transfers move
// only to a chosen one.
int DestinationOf(OverlapOperation operation, int chosen) {
    switch (operation) {
    case OverlapOperation::kRetractFromHoles:
    case OverlapOperation::kRetractToPadBorders:
    case OverlapOperation::kExtendToPadCentres:
        return 0;
    default:
        return chosen;
    }
}

} // namespace

void ApplyOverlapChoice(int index, OVERLAP_SETTINGS& settings) {
    const OVERLAP_CHOICE choice = index >= 0 && index < kOverlapChoiceCount
                                      ? kChoices[static_cast<std::size_t>(index)]
                                      : OVERLAP_CHOICE{OverlapOperation::kReplaceLinearChains, 0};
    settings.operation = choice.operation;
    const std::uint8_t mask = VariantMaskOf(choice.operation);
    settings.flags = static_cast<std::uint8_t>((settings.flags & ~mask) | choice.variant);
}

int OverlapChoiceOf(const OVERLAP_SETTINGS& settings) {
    const std::uint8_t variant = settings.flags & VariantMaskOf(settings.operation);
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        if (kChoices[i].operation == settings.operation && kChoices[i].variant == variant) {
            return static_cast<int>(i);
        }
    }
    return kOverlapChoiceCount - 1;
}

int RunTracePadOverlap(int index, OVERLAP_SETTINGS settings, const OVERLAP_TARGET& target) {
    ApplyOverlapChoice(index, settings);
    const CBusyScope busy(1);
    const bool clear = (settings.flags & kOverlapClearDestination) != 0;
    SetLayerLoopOption(settings.flags & kOverlapInsideFrame);
    FileService().RecordMacroStatementCode(kMacroTracePadOverlap,
                                           {clear, LayerLoopOption(), index, settings.margin});
    OVERLAP_RUN run;
    run.settings = settings;
    run.destination = DestinationOf(settings.operation, target.destination);
    run.areaFilter = LayerLoopOption();
    bool completed = false;
    EditCommandScope command;
    // A stop takes the whole run back, as the other pad modules do.
    command.Run([&] {
        if (run.destination == 0 && clear) {
            SetAllSelected(false);
        }
        RunWithLongJumpGuard(
            [&](int) {
                if (clear && run.destination != 0) {
                    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
                        ClearLayerEntryWithUndo(
                            Board().banks[bank].entries[static_cast<std::size_t>(run.destination)],
                            true);
                    }
                }
                ForEachLayerOfSetCommitted([&run] { return TreatLayer(run); }, run.destination, 0,
                                           [&target](int layer) {
                                               int member = layer - 1;
                                               return target.layers.Next(member) && member == layer;
                                           });
                completed = true;
            },
            false, run.destination);
        return completed;
    });
    if (!completed) {
        return -1;
    }
    if (run.found > 0) {
        DocumentService().NotifyJobChanged(true, false);
    }
    InfoBox("%d found", run.found);
    return run.found;
}

} // namespace kv
