/*
 * Connects script names to editing operations: handlers take their arguments by position, convert
 * them, call the operation and wrap its result, returning an empty variant where there is none to
 * give. Lengths, layer ranges and swell ranges are checked before the operation runs, so a refused
 * argument changes no board data or setting. Two members also record a macro statement of
 * themselves. BindEditMembers gathers the text, alignment and flash groups and its own members
 * into the one table it is given.
 */
#include "edit/edit_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "edit/align/layer_alignment.hpp"
#include "edit/cam_parameters_file.hpp"
#include "edit/flash/draw_to_flash_members.hpp"
#include "edit/flash/drawn_pads_members.hpp"
#include "edit/intersect_layers.hpp"
#include "edit/remembered_options.hpp"
#include "edit/resize/selection_swell.hpp"
#include "edit/text/text_changes.hpp"
#include "edit/text/text_parameters.hpp"
#include "edit/traces/trace_repair.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <cmath>
#include <optional>
#include <span>

namespace kv {

namespace {

// "<Several>" when the selected text blocks differ in their texts; empty
// without one.
std::string SelectedTextValue() {
    const TEXT_SUMMARY summary = SummariseSelectedText();
    // A zero mask means the summary found nothing to describe. This test has to precede the
    // kSameText one, which would otherwise give "<Several>" for an empty selection.
    if (summary.mask == 0) {
        return {};
    }
    return (summary.mask & kSameText) != 0 ? summary.text.text : "<Several>";
}

// Uses the present selection's summary as the change request: the text is replaced and the mask is
// cut down to the kSameText bit, dropping other bits the summary had set.
void SetSelectedText(const std::string& text) {
    TEXT_SUMMARY summary = SummariseSelectedText();
    summary.text.text = text;
    summary.mask = kSameText;
    // A name that finds no font: every block keeps its own.
    summary.text.fontName.clear();
    ChangeSelectedText(summary);
}

void BindTextMembers(DispatchTable& table) {
    table.BindMember("SetTextParameters", [](ScriptObjectFields& fields,
                                             std::span<const ScriptVariant> arguments) {
        const std::string options = arguments[0].ToText();
        // The macro statement is recorded after the call and only if it returned true, so options
        // it turned down do not reach the macro.
        if (SetTextParameters(fields.csvSeparator, options, CamSettings(),
                              RememberedOptions().text)) {
            FileService().RecordMacroStatementCode(kMacroSetTextParameters, {options});
        }
        return ScriptVariant();
    });
    table.BindMember("UngroupSelectedText",
                     [](ScriptObjectFields&, std::span<const ScriptVariant>) {
                         ReplaceSelectedTextWithStrokes();
                         return ScriptVariant();
                     });
    // Bound with two handlers, the first to read the value and the second to set it from
    // arguments[0].
    table.BindMember(
        "SelectedText",
        [](ScriptObjectFields&, std::span<const ScriptVariant>) {
            return ScriptVariant(SelectedTextValue());
        },
        [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
            SetSelectedText(arguments[0].ToText());
            return ScriptVariant();
        });
}

// CenterLayersToFrame (a layer range text, the empty text all used layers;
// a bad text does nothing) and AutoAlignDrillLayer (a tolerance in the
// current units: the last drill layer's displacement as a point, empty when
// it did not match, "?" for a tolerance that is no length).
void BindAlignmentMembers(DispatchTable& table) {
    table.BindMember("CenterLayersToFrame", [](ScriptObjectFields&,
                                               std::span<const ScriptVariant> arguments) {
        IntRange range;
        // A text that does not parse is neither recorded nor run. The statement is recorded before
        // the layers are centred, with the parsed range rather than the text the script passed.
        if (ParseLayerRange(range, arguments[0].ToText())) {
            const bool together = arguments[1].ToLong() != 0;
            FileService().RecordMacroStatementCode(kMacroCenterLayersToFrame,
                                                   {MacroRange{range.first, range.last}, together});
            CenterLayers(BoardViewService().FrameRect(), range.first, range.last, together);
        }
        return ScriptVariant();
    });
    table.BindMember("AutoAlignDrillLayer", [](ScriptObjectFields&,
                                               std::span<const ScriptVariant> arguments) {
        const std::optional<std::int32_t> tolerance = ConvertScriptLength(arguments[0].ToDouble());
        if (!tolerance) {
            return ScriptVariant("?");
        }
        const DRILL_ALIGNMENT result = AlignDrillLayersToComponentLayer(*tolerance);
        return ScriptVariant(result.last
                                 ? FormatPointInUnits(result.last->x, result.last->y, ", ", false)
                                 : std::string());
    });
}

// SwellSelected (a length in the current units, inflating or, negative,
// deflating; the destination range; the option bits): false, and nothing
// run, for a length past the coordinate range or a range of invalid numbers.
ScriptVariant SwellSelectedMember(std::span<const ScriptVariant> arguments) {
    const double length = arguments[0].ToDouble();
    // Only the magnitude is tested against the coordinate range; the sign stays in length, which
    // is what goes on to the swell. For -5, 5 is converted as the check and -5 becomes the amount.
    const std::optional<std::int32_t> size = ConvertScriptLength(std::fabs(length));
    DC_RANGE range;
    range.first = arguments[1].ToLong();
    range.last = arguments[2].ToLong();
    if (!size || !range.IsValid()) {
        return ScriptVariant(false);
    }
    // Comes after the checks so that a refused call leaves the stored options alone. The mask
    // keeps the two lowest bits: 6 is stored as 2. The swell below reads the options back from the
    // setting.
    CamSettings().Set(settings::kSwellOptions,
                      static_cast<std::uint8_t>(arguments[3].ToLong() & 3));
    // The amount goes in as the script gave it, tagged with the display units, not as the
    // converted size.
    SWELL_AMOUNT amount;
    amount.value = length;
    amount.units = DisplayUnits();
    return ScriptVariant(SwellSelection(
        BoardDCodes(), BoardTools(), {amount, range, CamSettings().Get(settings::kSwellOptions)}));
}

} // namespace

void BindEditMembers(DispatchTable& table) {
    BindAlignmentMembers(table);
    table.BindMember("SwellSelected",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return SwellSelectedMember(arguments);
                     });
    table.BindMember("IntersectLayers",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return ScriptVariant(AutomationIntersectLayers(arguments[0].ToLong(),
                                                                        arguments[1].ToLong()));
                     });
    table.BindMember("RestoreParametersFromFile", [](ScriptObjectFields&,
                                                     std::span<const ScriptVariant> arguments) {
        return ScriptVariant(RestoreParametersFromFile(arguments[0].ToText(), BoardDCodes(),
                                                       CamSettings(), RememberedOptions()));
    });
    table.BindMember("BreakIntersectingTraces",
                     [](ScriptObjectFields&, std::span<const ScriptVariant>) {
                         BreakSelectedTraces();
                         return ScriptVariant();
                     });
    table.BindMember("SelectIntersectingTraces",
                     [](ScriptObjectFields&, std::span<const ScriptVariant>) {
                         // Braces make the count a 32-bit integer before it is wrapped, and reject
                         // at compile time a count type that could lose digits in it.
                         return ScriptVariant(std::int32_t{SelectIntersectingTraces()});
                     });
    BindTextMembers(table);
    BindDrawToFlashMembers(table);
    BindDrawnPadsLibraryMembers(table);
}

} // namespace kv
