/*
 * Exposes the copper-area calculation and two selection measurements to scripts.
 * BindCopperAreaMembers registers the members by name; the two copper-area ones unpack the same
 * four arguments and go through AutomationCopperArea, which validates them, stores the resolution
 * and starts the run. One returns the summed percentage, the other the result as text.
 */
#include "view/navigate/copper_area_members.hpp"

#include "automation/coordinate_texts.hpp"
#include "automation/script_arguments.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/navigate/selection_area.hpp"

#include <span>

namespace kv::view {

namespace {

// The four arguments of both copper-area members.
double CopperAreaCall(std::span<const ScriptVariant> arguments, COPPER_AREA_RESULT& result) {
    // In order: method name, resolution, thickness, and the report switch, for which any nonzero
    // number means yes.
    return AutomationCopperArea(arguments[0].ToText(), arguments[1].ToDouble(),
                                arguments[2].ToDouble(), arguments[3].ToLong() != 0, result);
}

} // namespace

double AutomationCopperArea(const std::string& method, double resolution, double thickness,
                            bool showReport, COPPER_AREA_RESULT& result) {
    // A fresh result carries a sum of -1, so after each early return below the caller sees a
    // failed run and not leftovers.
    result = COPPER_AREA_RESULT{};
    if (!CheckRasterResolution(resolution)) {
        return -1.0;
    }
    COPPER_AREA_PARAMS params;
    const int found = FindCopperAreaMethod(method);
    if (found < 0) {
        ReportError(kErrScriptArguments, method);
        return -1.0;
    }
    params.method = static_cast<std::uint8_t>(found);
    if (!ConvertLengthChecked(thickness, params.thickness, &IsValidSizeValue)) {
        ReportError(kErrScriptArguments, FormatString("%g", thickness));
        return -1.0;
    }
    params.resolution = resolution;
    // Kept in the settings before the run starts, so the new resolution stays even if the run then
    // fails.
    CamSettings().Set(settings::kCopperAreaResolution, resolution);
    // The set is built from the layers picked at this moment; the run narrows it further to the
    // shown ones.
    return RunCopperArea(params, SET_OF_SMALL_INTS({IsLayerPicked}), showReport, result);
}

void BindCopperAreaMembers(DispatchTable& table) {
    table.BindMember("CalculateCopperArea",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         COPPER_AREA_RESULT result;
                         return ScriptVariant(CopperAreaCall(arguments, result));
                     });
    table.BindMember("GetCopperAreaValues",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         COPPER_AREA_RESULT result;
                         CopperAreaCall(arguments, result);
                         // An unknown name gives -1 here, but the run has then failed too, and the
                         // text is "?" before the method is looked at.
                         const int method = FindCopperAreaMethod(arguments[0].ToText());
                         return ScriptVariant(CopperAreaValuesText(result, method));
                     });
    table.BindMember("CopperAreaOfSelection",
                     [](ScriptObjectFields&, std::span<const ScriptVariant>) {
                         return ScriptVariant(CopperAreaOfSelection());
                     });
    table.BindMember("AreaAndCircumferenceOfSelection",
                     [](ScriptObjectFields&, std::span<const ScriptVariant>) {
                         return ScriptVariant(AreaAndCircumferenceOfSelection());
                     });
}

} // namespace kv::view
