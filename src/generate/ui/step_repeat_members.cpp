/*
 * Offers step and repeat to scripts by binding named members to the functions that the menu
 * commands also use. The members that create or change a grid first pass their leading four
 * arguments through ScriptParams, which turns them into board units and checks them. Problems go
 * to ReportError or come back as a declined, false or empty result, without a dialog. The
 * remaining members work from a block id or from the current layer.
 */
#include "generate/ui/step_repeat_members.hpp"

#include "automation/script_coordinates.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "generate/step/step_repeat_memory.hpp"
#include "generate/step/step_repeat_run.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <optional>
#include <string>

namespace kv {

namespace {

// The counts and the displacement of arguments 0..3; nothing for a count
// below 1, error 136 naming what is out of range otherwise.
std::optional<SR_PARAMS> ScriptParams(DispatchArguments arguments) {
    const std::int32_t kx = arguments[0].ToLong();
    const std::int32_t ky = arguments[1].ToLong();
    // Counts below 1 are declined without an error report, unlike the range failures that follow.
    if (kx < 1 || ky < 1) {
        return std::nullopt;
    }
    const std::optional<lPOINT> step =
        UserVectorToPoint(arguments[2].ToDouble(), arguments[3].ToDouble());
    if (!step) {
        ReportError(kErrScriptArguments, FormatString("dx=%.10g, dy=%.10g", arguments[2].ToDouble(),
                                                      arguments[3].ToDouble()));
        return std::nullopt;
    }
    const SR_PARAMS params{kx, ky, step->x, step->y, 0};
    // The empty rectangle stands in for the image box, so this tests the counts and steps without
    // looking at the selection. A grid that passes here can still be refused by
    // CreateStepAndRepeat.
    if (!StepRepeatWithinLimits(params, kEmptyRect)) {
        ReportError(kErrScriptArguments, FormatString("kx=%d, ky=%d", kx, ky));
        return std::nullopt;
    }
    return params;
}

// The parameters are checked before the mode, so a call with both wrong reports only the parameter
// error.
ScriptVariant StepSelected(DispatchArguments arguments) {
    const std::optional<SR_PARAMS> params = ScriptParams(arguments);
    const std::int32_t mode = arguments[4].ToLong();
    if (!params) {
        return ScriptVariant(kStepRepeatDeclined);
    }
    if (mode < 0 || mode > 2) {
        ReportError(kErrScriptArguments, FormatString("mode=%d", mode));
        return ScriptVariant(kStepRepeatDeclined);
    }
    // The cast relies on the test for 0 to 2 above. The final false keeps the blocks, as a ticked
    // check box does in the dialog.
    const std::int32_t id = CreateStepAndRepeat(*params, static_cast<StepMode>(mode), false);
    // The out-of-range code is turned into the declined value, so a script sees one result for
    // refused arguments whichever check caught them.
    if (id == kStepRepeatOutOfRange) {
        ReportError(kErrScriptArguments,
                    FormatString("kx=%d, ky=%d, dx, dy", params->nx, params->ny));
        return ScriptVariant(kStepRepeatDeclined);
    }
    return ScriptVariant(id);
}

// "description, Layers=ranges Bbox=corner, corner", or "" when no block of
// the id is found.
std::string SelectBlocksText(std::int32_t id) {
    const std::optional<SELECTED_STEP_REPEAT> found = SelectStepAndRepeatBlocks(id);
    if (!found) {
        return {};
    }
    const lRECT& box = found->box;
    return FormatString("%s, Layers=%s Bbox=%s, %s", DescribeStepAndRepeat(found->params),
                        found->layers.RangesText(),
                        FormatPointInUnits(box.minx, box.miny, " ", false),
                        FormatPointInUnits(box.maxx, box.maxy, " ", true));
}

std::string CurrentLayerIdsText() {
    // Ids are listed only while the current layer's entry in the unselected bank is visible; for a
    // hidden layer the script gets an empty text, the same result that SelectBlocksText gives for
    // an id it cannot find.
    const int layer = CurrentLayer();
    if (!IsLayerEntryVisible(BankLayerEntry(kUnselectedBank, layer))) {
        return {};
    }
    return FormatIntegerRuns(StepRepeatIdsOnLayer(layer));
}

} // namespace

void BindStepRepeatMembers(DispatchTable& table) {
    table.BindMember("StepAndRepeatSelected", [](ScriptObjectFields&, DispatchArguments arguments) {
        return StepSelected(arguments);
    });
    table.BindMember("StepAndRepeatChange", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::optional<SR_PARAMS> params = ScriptParams(arguments);
        const std::int32_t id = arguments[4].ToLong();
        // Refused parameters stop the expression before the change runs, and the script gets
        // false. The id is passed twice, as the new id and as the one to look for, so the changed
        // blocks keep it; the dialog passes a fresh id and -1 instead.
        return ScriptVariant(params.has_value() && ChangeStepAndRepeat(*params, id, id));
    });
    table.BindMember("StepAndRepeatUngroup", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(UngroupStepAndRepeat(arguments[0].ToLong()));
    });
    table.BindMember("SelectStepAndRepeat", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(SelectBlocksText(arguments[0].ToLong()));
    });
    table.BindMember("GetStepAndRepeatIDs", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(CurrentLayerIdsText());
    });
    table.BindMember("StepAndRepeatOneUp", [](ScriptObjectFields&, DispatchArguments arguments) {
        // No result is passed on here: the script gets an empty variant whether or not blocks were
        // removed, whereas the ungroup member returns what its function reports.
        RemoveStepAndRepeat(arguments[0].ToLong());
        return ScriptVariant();
    });
}

} // namespace kv
