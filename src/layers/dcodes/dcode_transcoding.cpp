/*
 * Moves board elements from one D-code to another, either from a list of D-codes into free numbers
 * of a range or from the selection onto one target. Both paths share an element callback that
 * records undo, notes the old D-code in a TRANSCODE_SOURCE and writes the new record index. That
 * note later decides whether the target inherits a shape. The range command makes sure that enough
 * numbers are free before it opens its report, then handles one source at a time and leaves the
 * loop by exception when a step fails.
 */
#include "layers/dcodes/dcode_transcoding.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_swell.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "board/store/text_block_services.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "platform/wait_cursor.hpp"

#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// Where the elements of a transcoding came from: none yet (-1), one D-code's
// record index, or several (-2).
class TRANSCODE_SOURCE {
public:
    // The state only moves from kNone to an index to kSeveral. No 32-bit index equals a negative
    // marker, so kSeveral is final: noting 5, 5, 7, 5 gives 5, 5, -2, -2.
    void Note(std::uint32_t index) {
        if (index_ == kNone) {
            index_ = static_cast<std::int64_t>(index);
        } else if (index_ != static_cast<std::int64_t>(index)) {
            index_ = kSeveral;
        }
    }
    bool IsSingle() const { return index_ >= 0; }
    // Meaningful only while IsSingle() holds; a negative marker would be cast to a huge index.
    std::uint32_t Index() const { return static_cast<std::uint32_t>(index_); }

private:
    static constexpr std::int64_t kNone = -1;
    static constexpr std::int64_t kSeveral = -2;
    std::int64_t index_ = kNone;
};

// The element callback of both transcodings: the current element, its undo
// recorded, takes the target D-code.
ACT_V RetargetElementDCode(TRANSCODE_SOURCE& source, std::uint32_t target, int& changed) {
    // Undo has to be recorded while the element still holds its old D-code, and the source noted
    // before the assignment overwrites it.
    RecordUndoCurrentElement(1);
    ELEMENT_REC& element = Board().currentElement;
    source.Note(element.dcode);
    element.dcode = target;
    ++changed;
    return ACT_CHANGED;
}

// A text block of a font the program builds is built again with the target
// D-code in the work bank, the old one deleted with its undo record; a block
// whose font cannot draw it keeps its D-code and is counted.
ACT_V RetargetTextBlock(REGION& block, TRANSCODE_SOURCE& source, std::uint32_t target,
                        int& skipped) {
    // The copy goes to the block's own layer and sublayer, with only the bank exchanged for the
    // work bank.
    POSITION at = GetSublayerPosition(FindRegionSublayer(&block));
    at.bank = kNewSelectedBank;
    REGION* copy = CopyRegionInto(*GetTargetSublayer(at.bank, at.layer, at.sublayer), &block);
    copy->dcode = target;
    // The geometry is built from the copy's D-code, so the target is set first. On failure just
    // the copy is removed, and the block's D-code is not noted as a source because nothing moved
    // from it.
    if (!TextBlockService().BuildTextBlockGeometry(*copy)) {
        DeleteRegion(copy);
        ++skipped;
        return ACT_STOP;
    }
    RaiseBankTopLayer(at);
    source.Note(block.dcode);
    return ACT_UNDO_DELETE;
}

// With no source, or several, there is no single shape to inherit and nothing happens. A target
// that already has a shape keeps it; when that differs from the source's, the moved elements look
// different and the view is marked changed.
void AfterTranscodeShapeUpdate(DCODE_TABLE& table, const TRANSCODE_SOURCE& source,
                               std::uint32_t target) {
    if (!source.IsSingle()) {
        return;
    }
    const DIX_DESC& from = table.Record(source.Index());
    DIX_DESC& to = table.Record(target);
    if (to.shape.kind == kShapeEmpty) {
        DC_SHAPE copy;
        CopyShape(copy, from.shape, false, static_cast<std::int32_t>(from.number));
        table.ReplaceDCodeShape(to, copy);
    } else if (!ShapesEqual(to.shape, from.shape, 0)) {
        BoardService().SetViewChanged();
    }
}

// A range of one number prints once: 200 to 200 gives "200", 200 to 250 gives "200-250".
std::string RangeText(const DC_RANGE& range) {
    return range.first == range.last ? FormatString("%d", range.first)
                                     : FormatString("%d-%d", range.first, range.last);
}

// The walk of the loop failed; it has reported why.
struct LOOP_FAILED {};

// One run over a target range: the next candidate and the numbers given.
class TRANSCODE_ONE_DCODE {
public:
    TRANSCODE_ONE_DCODE(DCODE_TABLE& table, NC_TOOL_TABLE& tools,
                        const DCODE_OPERATION_OPTIONS& options, TRANSCODE_STATE& report)
        : table_(table), tools_(tools), options_(options), report_(report),
          next_(options.range.first) {}

    // Moves one source to the next free number. Everything that can fail for want of a number or a
    // swelled shape comes before the target is added and the elements are moved, so such a failure
    // leaves this source as it was.
    void operator()(std::int32_t source) {
        const std::int32_t candidate = NextCandidate(source);
        DC_SHAPE copy;
        // The swell is applied to this copy, which becomes the target's shape; the source D-code
        // keeps its own.
        CopyShape(copy, *table_.GetDCodeShape(source), false, source);
        if (options_.swell != 0 &&
            !SwellShape(copy, {.dx = options_.swell, .dy = options_.swell}, tools_, table_)) {
            throw QXT_EXCEPTION(FormatString("D%d: Cannot swell shape or its primitives", source));
        }
        // This must be asked before FindOrAddDCode, after which the number is defined in either
        // case. It tells below whether the record was added here and may be deleted again.
        const bool defined = table_.FindDCode(candidate) != nullptr;
        std::uint32_t target = kNoDCode;
        if (!table_.FindOrAddDCode(target, candidate)) {
            throw LOOP_FAILED{};
        }
        TRANSCODE_SOURCE from;
        int changed = 0;
        if (!RetargetElementsOf(source, from, target, changed)) {
            throw LOOP_FAILED{};
        }
        AfterTranscodeShapeUpdate(table_, from, target);
        // No element matched the layers and the frame. next_ stays where it is, so if D10 moves
        // nothing in a range starting at a free 200, the following source D11 is offered 200
        // again.
        if (changed == 0) {
            if (!defined) {
                table_.DeleteDCodeRecord(table_.Record(target));
            }
            return;
        }
        // A defined but unused target may still carry an old shape, which
        // AfterTranscodeShapeUpdate leaves alone. Here it is replaced in every case, by the
        // source's shape with the swell applied.
        table_.ReplaceDCodeShape(table_.Record(target), copy);
        given_.insert(candidate);
        ReportTranscode(report_, false, source, candidate);
        next_ = candidate + 1;
    }

private:
    // The scan starts at next_ and not at the range's start, so the numbers given rise through the
    // run. With 200 and 201 in use in 200-250, the first source gets 202 and the next scan starts
    // at 203.
    std::int32_t NextCandidate(std::int32_t source) const {
        for (std::int32_t c = next_; c >= options_.range.first && c <= options_.range.last; ++c) {
            if (table_.IsDCodeUnused(c) && given_.count(c) == 0) {
                return c;
            }
        }
        throw QXT_EXCEPTION(FormatString("Cannot transcode D%d", source));
    }

    bool RetargetElementsOf(std::int32_t source, TRANSCODE_SOURCE& from, std::uint32_t target,
                            int& changed) {
        // The layer mode is shared state, and the active layer range is computed from it. The
        // range is therefore computed again after the mode is set and once more after it is put
        // back.
        const bool savedMode = AllLayersMode();
        SetAllLayersMode(options_.allLayers);
        ComputeActiveLayerRange();
        const ElementAction retarget = [&] { return RetargetElementDCode(from, target, changed); };
        // Must stay alive during the walk, since it holds the area that areaFilter applies.
        const TranscodeFrameMode frame(options_.frame);
        const bool done = ForEachActiveLayer(
            {retarget, retarget, retarget, retarget, retarget, retarget},
            {.areaFilter = frame.UsesFrame(), .banks = kBoardBanks, .dcodeNumber = source});
        SetAllLayersMode(savedMode);
        ComputeActiveLayerRange();
        return done;
    }

    DCODE_TABLE& table_;
    NC_TOOL_TABLE& tools_;
    const DCODE_OPERATION_OPTIONS& options_;
    TRANSCODE_STATE& report_;
    std::int32_t next_;
    std::set<std::int32_t> given_;
};

// Collected before anything moves, so that use is judged on the board as the command found it.
// Undefined and unused numbers are dropped and the list's order is kept.
std::vector<std::int32_t> UsedDCodesOf(DCODE_TABLE& table, const DCODES_LIST& list) {
    std::vector<std::int32_t> used;
    ForEachInDCodesList(list, [&](std::int32_t number) {
        const DIX_DESC* record = table.FindDCode(number);
        if (record != nullptr && record->IsUsed()) {
            used.push_back(number);
        }
        return true;
    });
    return used;
}

// Stops counting at needed, so the result tells whether there are enough and not how many there
// are. For 3 needed in an entirely free 200-250 it looks at 200, 201 and 202 only.
int FreeNumbersIn(const DCODE_TABLE& table, const DC_RANGE& range, int needed) {
    int found = 0;
    for (std::int32_t c = range.first; c <= range.last && found < needed; ++c) {
        if (table.IsDCodeUnused(c)) {
            ++found;
        }
    }
    return found;
}

// Ends the busy state and the edit step however the command ends.
class TRANSCODE_COMMAND_SCOPE {
public:
    TRANSCODE_COMMAND_SCOPE() { DocumentService().SetEditStepOpen(true); }
    // The members are destroyed after this body, so the edit step is closed while the wait cursor
    // and the busy state are still on.
    ~TRANSCODE_COMMAND_SCOPE() { DocumentService().SetEditStepOpen(false); }
    TRANSCODE_COMMAND_SCOPE(const TRANSCODE_COMMAND_SCOPE&) = delete;
    TRANSCODE_COMMAND_SCOPE& operator=(const TRANSCODE_COMMAND_SCOPE&) = delete;

private:
    WaitCursorScope wait_;
    CBusyScope busy_{1};
};

} // namespace

// The old sense is saved before it is changed. Without a frame area_ stays empty, which is what
// UsesFrame reports; a choice other than no frame or inside counts as outside.
TranscodeFrameMode::TranscodeFrameMode(int choice)
    : savedSense_(AreaSense()), frame_(BoardViewService().FrameRect()) {
    if (choice == kTranscodeNoFrame) {
        return;
    }
    SetAreaSense(choice == kTranscodeInsideFrame ? 1 : 0);
    // The scope is handed the address of a member, so the rectangle must stay in place for as long
    // as the scope lives; the deleted copy operations help to ensure that.
    area_.emplace(&frame_, kAreaWhole);
}

TranscodeFrameMode::~TranscodeFrameMode() {
    // Reset by hand because members are destroyed only after this body, which would put the sense
    // back while the area was still set.
    area_.reset();
    SetAreaSense(savedSense_);
}

std::optional<DCODE_OPERATION_RESULT>
TranscodeDCodesToRange(DCODE_TABLE& table, NC_TOOL_TABLE& tools, const DCODES_LIST& list,
                       const DCODE_OPERATION_OPTIONS& options) {
    const std::vector<std::int32_t> sources = UsedDCodesOf(table, list);
    const int needed = static_cast<int>(sources.size());
    if (needed == 0) {
        InfoBox("There is nothing to transcode");
        return std::nullopt;
    }
    if (FreeNumbersIn(table, options.range, needed) < needed) {
        ReportError(kErrTooFewFreeDCodesInRange, RangeText(options.range), needed);
        return std::nullopt;
    }
    TRANSCODE_STATE report;
    InitTranscodeState(report, "F5 Modify");
    BeginTranscodeReport(report, GetFolderPart(ShellService().JobPathName()));
    DCODE_OPERATION_RESULT result;
    try {
        TRANSCODE_ONE_DCODE transcode(table, tools, options, report);
        for (const std::int32_t source : sources) {
            transcode(source);
        }
        result.count = FinishTranscodeStep(report, false, result.text);
    } catch (const QXT_EXCEPTION& e) {
        // Swell failures and a used-up range arrive here with their text.
        ReportError(kErrOperationText, e.Text());
    } catch (const LOOP_FAILED&) {
    }
    // Reached after a failure too: the report is closed, and what earlier sources moved is
    // committed and kept.
    EndTranscodeReport(report);
    CommitNewElements(false, false);
    if (result.text.empty()) {
        result.text = CountText(result.count, "D Code", "transcoded", false);
    }
    return result;
}

void TranscodeSelection(DCODE_TABLE& table, std::uint32_t targetIndex) {
    if (!CheckSelectionStepRepeat()) {
        return;
    }
    // The macro gets the D-code number, the form AutomationTranscodeSelected takes, and not the
    // record index.
    const auto number = static_cast<std::int32_t>(table.Record(targetIndex).number);
    FileService().RecordMacroStatementCode(kMacroTranscodeSelected, {number});
    const TRANSCODE_COMMAND_SCOPE scope;
    TRANSCODE_SOURCE source;
    int changed = 0;
    int skippedBlocks = 0;
    // The first callback decides by group: pads, traces and arcs are kept and go on to the element
    // callback, while a text block is handled as a whole. A block without a D-code is left alone,
    // having no source to note.
    const bool done = ForEachSelectedElement(
        [&](REGION& region) {
            switch (region.kind) {
            case kFlash:
            case kStraight:
            case kArc:
                return ACT_KEEP;
            case kTextBlock:
                return region.dcode == kNoDCode
                           ? ACT_STOP
                           : RetargetTextBlock(region, source, targetIndex, skippedBlocks);
            default:
                return ACT_STOP;
            }
        },
        [&] { return RetargetElementDCode(source, targetIndex, changed); });
    if (!done) {
        return;
    }
    // Text blocks count as sources too. Traces of D10 selected together with rebuilt text of D11
    // make several sources, so an empty target gets no shape.
    AfterTranscodeShapeUpdate(table, source, targetIndex);
    CommitNewElements(false, false);
    if (skippedBlocks != 0) {
        InfoBox("%s",
                CountText(skippedBlocks, "text block", "skipped: its font is not built in", false));
    }
    ShowCountMessage(changed, "element", FormatString("transcoded to D%d", number).c_str(), false);
    if (changed != 0) {
        DocumentService().NotifyJobChanged(false, true);
    }
}

void AutomationTranscodeSelected(DCODE_TABLE& table, std::int32_t number) {
    std::uint32_t target = kNoDCode;
    if (table.FindOrAddDCode(target, number)) {
        TranscodeSelection(table, target);
    }
}

} // namespace kv
