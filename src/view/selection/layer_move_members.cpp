/*
 * Registers the script methods that move, centre, scale and snap layers or the selection. Each
 * handler converts its positional arguments, stores the options that the run should leave
 * remembered, and then calls the edit operation. Bad input ends a handler before anything is
 * stored, and an empty variant is returned whether or not the operation ran.
 */
#include "view/selection/layer_move_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "edit/resize/scale_options.hpp"
#include "edit/snap/grid_snap.hpp"
#include "edit/snap/padmaster_snap.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/selection_automation.hpp"
#include "view/selection/selection_transfer.hpp"

#include <algorithm>
#include <optional>

namespace kv::view {

void BindLayerMoveMembers(DispatchTable& table) {
    table.BindMember("MoveLayers", [](ScriptObjectFields&, DispatchArguments arguments) {
        MoveLayers(CurrentJob(), arguments[0].ToText(), arguments[1].ToDouble(),
                   arguments[2].ToDouble());
        return ScriptVariant();
    });
    table.BindMember("CenterSelectedToFrame", [](ScriptObjectFields&, DispatchArguments) {
        TransferSelection(kTransferCentre, 0);
        return ScriptVariant();
    });
    table.BindMember("ScaleSelected", [](ScriptObjectFields&, DispatchArguments arguments) {
        // The request starts from the remembered one, so whatever the script does not pass keeps
        // its remembered value.
        SCALE_REQUEST request = RememberedScaleRequest(TheView().crosshair);
        request.x = arguments[0].ToDouble();
        request.y = arguments[1].ToDouble();
        // Written as a negated test so that a NaN factor is refused too, as its comparisons are
        // false. The return comes before RememberScaleRequest, so a refused call leaves the
        // remembered request as it was.
        if (!(request.x > 0 && request.y > 0)) {
            return ScriptVariant();
        }
        request.scaleDCodes = arguments[2].ToLong() != 0;
        const std::int32_t location = arguments[3].ToLong();
        // The value is brought into 0..2 before the cast: -3 becomes 0, 2 stays 2 and 7 becomes 1.
        request.location = static_cast<ScaleLocation>(location > 2 ? 1 : std::max(location, 0));
        RememberScaleRequest(request);
        ScaleSelection(BoardDCodes(), BoardTools(), request);
        return ScriptVariant();
    });
    table.BindMember("SnapToPadmaster", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::int32_t layer = arguments[0].ToLong();
        // The tolerance is the fourth argument, between the option flags. It is converted first; a
        // failure returns without the error report that a layer out of range gets here.
        const std::optional<std::int32_t> tolerance = ConvertScriptLength(arguments[3].ToDouble());
        if (!tolerance) {
            return ScriptVariant();
        }
        if (layer < 1 || layer > 255) {
            ReportError(kErrScriptArguments);
            return ScriptVariant();
        }
        SetSnapTolerance(CamSettings(), *tolerance);
        // The stored options are read, changed and written back so that bits other than these
        // three survive.
        std::uint8_t options = CamSettings().Get(settings::kSnapPadmasterOptions);
        SetFlag(options, kSnapInsideFrame, arguments[1].ToLong() != 0);
        SetFlag(options, kSnapCurrentDCode, arguments[2].ToLong() != 0);
        SetFlag(options, kSnapTraces, arguments[4].ToLong() != 0);
        CamSettings().Set(settings::kSnapPadmasterOptions, options);
        PADMASTER_SNAP request;
        request.padmaster = layer;
        request.layers = SET_OF_SMALL_INTS([](int l) { return IsLayerPicked(l); }, 0);
        request.options = options;
        request.tolerance = *tolerance;
        request.currentDCode = ResolveCurrentDCode(CurrentJob());
        SnapToPadmaster(request);
        return ScriptVariant();
    });
    table.BindMember("SnapToGridSelected", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::optional<std::int32_t> tolerance = ConvertScriptLength(arguments[0].ToDouble());
        if (tolerance) {
            // The tolerance is stored before the snap and stays as the setting afterwards.
            SetSnapTolerance(CamSettings(), *tolerance);
            SnapSelectionToGrid({[](lPOINT p) { return SnapToGrid(p); }, *tolerance},
                                FormatGridSpacing(false));
        }
        return ScriptVariant();
    });
}

} // namespace kv::view
