/*
 * Finds D-codes whose shapes are equal within a tolerance and merges each into the earliest one it
 * equals. FindDuplicateShapes only compares and returns a map from duplicate to target.
 * ConsolidateSimilarShapes asks about text blocks, moves the elements by that map, then reports
 * and deletes the duplicates left unused. RunUniqueShapes wraps this with the macro record, the
 * report and the refresh of editor and job. The questions come before the first change, so an
 * abort leaves the board as it was.
 */
#include "layers/dcodes/unique_shapes.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selection_walk.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "platform/wait_cursor.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace kv {

namespace {

// A normalised copy of a D-code's shape, so that comparing never touches the table. The extent is
// the larger side, the base for turning the tolerance into a percentage.
struct UNIQUE_CANDIDATE {
    std::int32_t number;
    DC_SHAPE shape;
    std::int32_t extent;
};

// Tool shapes answer to one flag bit and the remaining kinds to the other. With neither bit set
// nothing takes part, and blank shapes stay out whatever the flags.
bool TakesPart(const DC_SHAPE& shape, std::uint8_t flags) {
    if (shape.kind == kShapeBlank) {
        return false;
    }
    const std::uint8_t bit = shape.kind == kShapeTool ? kUniqueToolKinds : kUniqueOtherKinds;
    return (flags & bit) != 0;
}

// A tool shape compares by its tool's type, not its number.
UNIQUE_CANDIDATE MakeCandidate(const DIX_DESC& record) {
    UNIQUE_CANDIDATE c{static_cast<std::int32_t>(record.number), {}, 0};
    CopyShape(c.shape, record.shape, true, c.number);
    if (c.shape.kind == kShapeTool) {
        // Type 3, for example, becomes 0x83 for each tool of that type, and y is cleared, so two
        // tools of one type and size compare equal whatever their numbers.
        c.shape.data = GetShapeToolType(record.shape) | 0x80u;
        c.shape.y = 0;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(c.shape, true);
    c.extent = std::max(extent.width, extent.height);
    return c;
}

// The same set serves the text block search and the move, so the questions cover just the layers
// that will be changed.
SET_OF_SMALL_INTS ChangedLayers(std::uint8_t flags) {
    if ((flags & kUniqueVisibleLayersOnly) != 0) {
        return SET_OF_SMALL_INTS(IsLayerShown, 0);
    }
    return SET_OF_SMALL_INTS(LayerHasData, 0);
}

// The duplicates that text blocks in the layers use, each asked about in
// number order; nothing when the user says No.
std::optional<std::set<std::int32_t>>
AcceptTextBlockUses(DCODE_TABLE& table, const SET_OF_SMALL_INTS& layers,
                    const std::map<std::int32_t, std::int32_t>& duplicates) {
    // A set, so a number used by many text blocks is asked about once, and in ascending order.
    std::set<std::int32_t> used;
    ForEachRegionInLayers(layers, [&](REGION* region) {
        if (region->kind == kTextBlock && region->dcode != kNoDCode) {
            const auto number = static_cast<std::int32_t>(table.Record(region->dcode).number);
            if (duplicates.count(number) != 0) {
                used.insert(number);
            }
        }
    });
    // An empty result means no duplicate is used in a text block and the work goes on; only
    // nullopt means the user stopped it.
    for (const std::int32_t number : used) {
        if (!AskContinue(kAskYesDefault, true,
                         "D%d will not be transcoded as it is in a text block", number)) {
            return std::nullopt;
        }
    }
    return used;
}

// The pads, traces and arcs of the duplicates in the layers take their
// targets; the duplicates whose elements moved.
std::map<std::int32_t, std::int32_t>
MoveDuplicateElements(DCODE_TABLE& table, const SET_OF_SMALL_INTS& layers,
                      const std::map<std::int32_t, std::int32_t>& duplicates) {
    std::map<std::int32_t, std::int32_t> moved;
    // These two carry the match from the first callback to the second, which has no region
    // argument and relies on the first having just accepted that element.
    std::int32_t from = 0;
    std::uint32_t target = kNoDCode;
    // The previous recording state is kept and handed back at the end. The moves are not recorded
    // as undo steps, which is why the caller clears the history once something has moved.
    const bool undo = SuspendUndoRecording();
    DocumentService().SetEditStepOpen(true);
    ProcessBothBanksForAction(
        layers,
        [&](REGION& region) {
            // Kinds beyond kArc, text blocks among them, are stopped here, so their contents keep
            // their D-codes.
            if (region.kind > kArc || region.dcode == kNoDCode) {
                return ACT_STOP;
            }
            from = static_cast<std::int32_t>(table.Record(region.dcode).number);
            const auto found = duplicates.find(from);
            if (found == duplicates.end()) {
                return ACT_STOP;
            }
            target = table.GetDCodeIndex(found->second);
            return ACT_KEEP;
        },
        [&] {
            // Keyed by the old number, so a D-code with many moved elements is entered once, and
            // the size of the map is the number of D-codes, not of elements.
            moved[from] = static_cast<std::int32_t>(table.Record(target).number);
            Board().currentElement.dcode = target;
            return ACT_CHANGED;
        });
    // The moved elements are committed while the edit step is still open and undo recording is
    // still off.
    CommitNewElements(false, false);
    DocumentService().SetEditStepOpen(false);
    ResumeUndoRecording(undo);
    return moved;
}

} // namespace

// Each shape not yet taken becomes the reference for the ones after it. Taken shapes never serve
// as references, so a target is never itself a duplicate and the map has no chains to follow.
// Closeness does not carry over: if B is near A, and C is near B but not near A, then C is not
// merged through B and becomes a reference of its own.
std::map<std::int32_t, std::int32_t> FindDuplicateShapes(DCODE_TABLE& table, std::int32_t tolerance,
                                                         std::uint8_t flags) {
    std::vector<UNIQUE_CANDIDATE> candidates;
    for (DCODE_ITERATOR it; table.NextDCodeRecord(it);) {
        if (TakesPart(it.record->shape, flags)) {
            candidates.push_back(MakeCandidate(*it.record));
        }
    }
    std::map<std::int32_t, std::int32_t> duplicates;
    if (candidates.size() < 2) {
        return duplicates;
    }
    std::vector<bool> taken(candidates.size(), false);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        const UNIQUE_CANDIDATE& first = candidates[i];
        // The tolerance is a length, and ShapesEqual wants a percentage. A tolerance of 5 on a
        // larger side of 200 gives 5 * 100 / 200 = 2.5 percent. A zero extent gives 0 percent and
        // avoids the division.
        const double percent =
            first.extent == 0 ? 0.0 : static_cast<double>(tolerance) * 100.0 / first.extent;
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            if (!taken[j] && candidates[j].shape.kind == first.shape.kind &&
                ShapesEqual(first.shape, candidates[j].shape, percent)) {
                duplicates[candidates[j].number] = first.number;
                taken[j] = true;
            }
        }
    }
    return duplicates;
}

int ConsolidateSimilarShapes(DCODE_TABLE& table, std::int32_t tolerance, std::uint8_t flags,
                             TRANSCODE_STATE& report) {
    int candidates = 0;
    // Counting stops at two, which is enough to tell a lack of candidates from a lack of
    // duplicates, as the two have different status texts.
    for (DCODE_ITERATOR it; table.NextDCodeRecord(it) && candidates < 2;) {
        candidates += TakesPart(it.record->shape, flags) ? 1 : 0;
    }
    if (candidates < 2) {
        SetStatusText("No D Codes match the criteria");
        return 0;
    }
    const std::map<std::int32_t, std::int32_t> duplicates =
        FindDuplicateShapes(table, tolerance, flags);
    if (duplicates.empty()) {
        SetStatusText("No identical shapes found");
        return 0;
    }
    const SET_OF_SMALL_INTS layers = ChangedLayers(flags);
    const std::optional<std::set<std::int32_t>> inTextBlocks =
        AcceptTextBlockUses(table, layers, duplicates);
    if (!inTextBlocks) {
        ShowAborted();
        return 0;
    }
    const std::map<std::int32_t, std::int32_t> moved =
        MoveDuplicateElements(table, layers, duplicates);
    for (const auto& [from, to] : moved) {
        ReportTranscode(report, false, from, to);
        const DIX_DESC* record = table.FindDCode(from);
        // A duplicate can still be in use after the move, for instance on a hidden layer when only
        // visible ones are changed, and is then kept. Those found in text blocks are kept
        // explicitly.
        if (record != nullptr && !record->IsUsed() && inTextBlocks->count(from) == 0) {
            table.DeleteDCodeIfUnused(table.GetDCodeIndex(from));
        }
    }
    // Duplicates existed but no element could be moved, so nothing was deleted either and the undo
    // history stays.
    if (moved.empty()) {
        SetStatusText("Could not transcode unique shapes (text or step-and-repeat)");
    } else {
        // The elements moved and D-codes went: no earlier step can be taken
        // back any more.
        ClearUndo();
    }
    return static_cast<int>(moved.size());
}

void RunUniqueShapes(DCODE_TABLE& table, std::int32_t tolerance, std::uint8_t flags) {
    const WaitCursorScope wait;
    FileService().RecordMacroStatementCode(kMacroTranscodeSimilarDCodes, {tolerance});
    TRANSCODE_STATE report;
    InitTranscodeState(report, "Unique Shapes");
    // The report is begun before the outcome is known and ended on each path; the refresh, the job
    // notice and the closing step run only when some D-code was moved.
    BeginTranscodeReport(report, GetFolderPart(ShellService().JobPathName()));
    const int count = ConsolidateSimilarShapes(table, tolerance, flags, report);
    if (count != 0) {
        DCodeEditorService().RefreshEditorList(true);
        DocumentService().NotifyJobChanged(false, true);
        std::string text;
        FinishTranscodeStep(report, false, text);
        SetStatusText(text);
    }
    EndTranscodeReport(report);
}

} // namespace kv
