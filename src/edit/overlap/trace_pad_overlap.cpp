#include "edit/overlap/trace_pad_overlap.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/action_loop.hpp"
#include "edit/pads/edge_records.hpp"
#include "edit/pads/pad_reach.hpp"
#include "edit/pads/working_status.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <array>
#include <map>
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

// A trace's ends as its record holds them.
struct TRACE_ENDS {
    const ELEMENT_RECORD* element = nullptr;
    lPOINT start{0, 0};
    lPOINT end{0, 0};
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
            const auto [first, last] = std::ranges::equal_range(ends, p, PointLess);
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

// The current straight trace made again with its new end, on the
// destination layer when one is chosen, unselected as it was found.
ACT_V RefileLengthened(const OVERLAP_RUN& run, lPOINT end) {
    RecordUndoCurrentElement(1);
    ELEMENT_REC trace = CopyOfElementRecord(Board().currentElement);
    trace.segment.end = end;
    if (run.destination != 0) {
        trace.layer = run.destination;
    }
    Board().insertBank = static_cast<std::uint8_t>(WorkBankOf(trace.bank));
    AddElementFromRecord(trace, true);
    return ACT_DELETE;
}

void ReplaceLinearChains(OVERLAP_RUN& run) {
    for (bool again = true; again;) {
        again = false;
        StatusMessage("Finding chains (%d)", run.found);
        for (const std::uint32_t dcode : TraceDCodesOfLayer(true)) {
            AbortIfCancelled();
            std::vector<TRACE_ENDS> traces = CollectTraces(run, dcode, true);
            std::unordered_map<const ELEMENT_RECORD*, lPOINT> lengthened;
            std::unordered_set<const ELEMENT_RECORD*> deleted;
            if (JoinLinearChains(traces, lengthened, deleted) == 0) {
                continue;
            }
            again = true;
            WalkTraces(run, TracesOfDCode(dcode, true), [&] {
                const ELEMENT_RECORD* element = Board().currentDbp.element;
                if (deleted.contains(element)) {
                    ++run.found;
                    return ACT_UNDO_DELETE;
                }
                const auto longer = lengthened.find(element);
                if (longer == lengthened.end()) {
                    return ACT_KEEP;
                }
                return RefileLengthened(run, longer->second);
            });
        }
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
    // A stop keeps what was done so far inside the step.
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
        return true;
    });
    if (run.found > 0) {
        DocumentService().NotifyJobChanged(true, false);
    }
    if (!completed) {
        return -1;
    }
    InfoBox("%d found", run.found);
    return run.found;
}

} // namespace kv
