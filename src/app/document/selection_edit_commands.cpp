/*
 * Carries out editing commands on the selected elements: lengthening traces, moving the centre of
 * a custom aperture, and the conversions whose real work is done by installed engines. Each change
 * runs inside an edit step or command scope, so that it forms one undo step, and the result is
 * then shown as a status or count message. The functions here add the checks before an engine
 * call, the commit or macro record around it, and the choice of what to return when it fails.
 */
#include "app/document/selection_edit_commands.hpp"

#include "app/document/job_change.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "view/navigation/view_state.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

// The one shown selected flash of an M aperture; empty otherwise.
std::optional<DBP> SelectedMacroFlash() {
    // The collection stops at two elements, which is enough to tell exactly one from several. The
    // count is tested before the first slot is read, since an empty selection gives no region to
    // look at.
    const SELECTED_PAIR selected = CollectUpToTwoShownElements();
    if (selected.foundCount != 1 || selected.slots[0].region->kind != kFlash) {
        return std::nullopt;
    }
    const DCODE_TABLE& dcodes = *Board().dcodes;
    if (dcodes.Record(selected.slots[0].region->dcode).shape.VisibleKind() != kShapeCustom) {
        return std::nullopt;
    }
    return selected.slots[0];
}

// Handles the element the walk has made current. The cast is unchecked, so the caller's region
// test must let through straight traces alone. The count goes up only for a trace that really
// changed, in step with ACT_CHANGED.
ACT_V ExtendCurrentTrace(std::int32_t amount, int& extended) {
    auto* trace = static_cast<STRAIGHT_RECORD*>(Board().currentDbp.element);
    const END_PTS& segment = trace->segment;
    // Converting one operand to double first keeps the difference of two far apart coordinates
    // from overflowing.
    const double length = std::hypot(static_cast<double>(segment.end.x) - segment.start.x,
                                     static_cast<double>(segment.end.y) - segment.start.y);
    // The test uses the size of the amount, so it also limits growing. A trace from (0, 0) to
    // (300, 400) is 500 long: amounts of 500 and -500 pass, 501 and -501 leave it alone. llabs
    // works in a wider type, so even the lowest 32-bit amount has a valid absolute value.
    if (std::llround(length) < std::llabs(amount)) {
        return ACT_KEEP;
    }
    // The undo record has to be taken while the element still has its old end points.
    RecordUndoCurrentElement(1);
    if (!LengthenSegment(trace->segment, amount)) {
        return ACT_KEEP;
    }
    ++extended;
    return ACT_CHANGED;
}

} // namespace

int ExtendSelectedTraces(std::int32_t amount) {
    if (!CheckSelectionStepRepeat()) {
        return -1;
    }
    int extended = 0;
    {
        const CBusyScope busy(1);
        EditCommandScope command;
        command.Run([&] {
            const bool walked = ForEachSelectedElement(
                [](REGION& region) { return region.kind == kStraight ? ACT_KEEP : ACT_STOP; },
                [&] { return ExtendCurrentTrace(amount, extended); });
            if (walked) {
                CommitNewElements(true, false);
            }
            return walked;
        });
    }
    ShowCountMessage(extended, "trace", "extended", false);
    return extended;
}

bool CanMoveMacroCenter() {
    return SelectedMacroFlash().has_value();
}

bool MoveMacroCenterToCursor(lPOINT cursor) {
    // A posted command or a script reaches here with any selection.
    const std::optional<DBP> flash = SelectedMacroFlash();
    if (!flash) {
        BeepWarning();
        return false;
    }
    const lPOINT at = static_cast<const FLASH_RECORD*>(flash->element)->point;
    // The shift runs from the cursor to the flash: a flash at (1000, 1000) with the cursor at
    // (1200, 900) gives (-200, 100).
    const lPOINT d{at.x - cursor.x, at.y - cursor.y};
    if (d.x == 0 && d.y == 0) {
        SetStatusText("Cursor is at pad center");
        return false;
    }
    // A reference to the table's own record: the shape belongs to the D-code, so the other flashes
    // that use this D-code change with it.
    DIX_DESC& dcode = Board().dcodes->Record(flash->region->dcode);
    const CBusyScope busy(1);
    {
        const EditStepScope step;
        const std::vector<std::int32_t> numbers{static_cast<std::int32_t>(dcode.number)};
        // The D-code is saved for undo before its shape moves; after the move the old shape would
        // be lost.
        RecordUndoDCodes(&numbers);
        MoveCustomShape(dcode.shape, d.x, d.y);
        // Polygons cached for shapes would still show the old centre, so the cache is dropped
        // before the redraw.
        FreeShapePolyCache();
        view::TheView().viewChanged = true;
        JobDataChanged();
        RedrawViewIfChanged();
    }
    SetStatusText(FormatString("D Code %d center moved by %s", static_cast<int>(dcode.number),
                               FormatXYText(d.x, d.y)));
    return true;
}

std::optional<DIM_OR_PERCENT> ParseDimOrPercent(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // At most two signs or points may stand before the first digit. In " -.5" the text starts at 1
    // and the digit is at 3, which passes; in "+-.5" the digit is at 3 with the start at 0, which
    // is refused. Blank text finds no start and is refused as well.
    const std::size_t digit = text.find_first_not_of("+-.", first);
    if (first == std::string_view::npos || digit == std::string_view::npos || digit > first + 2 ||
        std::isdigit(static_cast<unsigned char>(text[digit])) == 0) {
        return std::nullopt;
    }
    return ParseDimOrPercentText(text, DisplayUnits());
}

SELECTION_EDIT_ENGINES& SelectionEditEngines() {
    static SELECTION_EDIT_ENGINES engines;
    return engines;
}

void MergeColinearTraces() {
    const EditStepScope step;
    // The engine must be installed: calling an empty std::function throws std::bad_function_call.
    // The same holds for the other engine calls below.
    SetStatusText(SelectionEditEngines().mergeColinearTraces());
}

int ConvertContoursToPads(std::int32_t dcodeStart) {
    SELECTION_EDIT_ENGINES::CONTOURS_CONVERTED converted;
    bool ran = false;
    {
        const CWorkingScope working("Converting to pads", false, false);
        EditCommandScope command;
        ran = command.Run([&] {
            converted = SelectionEditEngines().convertContoursToPads(dcodeStart);
            // The number of pads is taken from the commit and replaces whatever the engine put
            // there, so the message and the result count pads actually committed.
            converted.pads = CommitNewElementsRedraw(true, true, false);
            return true;
        });
    }
    // After a failed run the counts may describe work that was taken back, so they are neither
    // shown nor returned.
    if (!ran) {
        return 0;
    }
    if (converted.contours > 0) {
        NotifyJobChanged(false, true);
    }
    SetStatusText(CountTextLower(converted.contours, "trace", true, false) + " converted to " +
                  CountTextLower(converted.pads, "pad", false, false));
    return converted.pads;
}

int ExpandContractLoops(const DIM_OR_PERCENT& amount) {
    // Only the member that isPercent selects is tested; the other one may hold anything.
    if ((amount.isPercent ? amount.percent : amount.value) == 0) {
        return 0;
    }
    int count = 0;
    EditCommandScope command;
    const bool ran = command.Run([&] {
        // The guard's answer becomes the command's answer, so a failure inside the engine also
        // fails the edit command.
        return RunGuarded([&] { count = SelectionEditEngines().expandContractLoops(amount); });
    });
    return ran ? count : 0;
}

int UngroupPathsToTraces(bool displaced) {
    // Recorded before the conversion, so the statement is there even when the engine fails.
    FileService().RecordMacroStatementCode(kMacroUngroupToTracesEx, {displaced});
    SELECTION_EDIT_ENGINES::PATHS_UNGROUPED result;
    {
        const EditStepScope step;
        result = SelectionEditEngines().ungroupPathsToTraces(displaced);
    }
    // A negative result is an error code and not a count, so it is passed on without a status
    // message.
    if (result.traces < 0) {
        return result.traces;
    }
    SetStatusText(CountTextLower(result.paths, "path", true, false) + " converted to " +
                  CountTextLower(result.traces, "trace", false, false));
    return result.traces;
}

} // namespace kv
