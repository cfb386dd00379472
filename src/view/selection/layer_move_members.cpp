#include "view/selection/layer_move_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "edit/snap/grid_snap.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/selection/selection_automation.hpp"
#include "view/selection/selection_transfer.hpp"

#include <optional>

namespace kv::view {

namespace {

constexpr int kSelectionToFrameCentre = 4;

} // namespace

void BindLayerMoveMembers(DispatchTable& table) {
    table.BindMember("MoveLayers", [](ScriptObjectFields&, DispatchArguments arguments) {
        MoveLayers(CurrentJob(), arguments[0].ToText(), arguments[1].ToDouble(),
                   arguments[2].ToDouble());
        return ScriptVariant();
    });
    table.BindMember("CenterSelectedToFrame", [](ScriptObjectFields&, DispatchArguments) {
        TransferSelection(kSelectionToFrameCentre, 0);
        return ScriptVariant();
    });
    table.BindMember("SnapToGridSelected", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::optional<std::int32_t> tolerance = ConvertScriptLength(arguments[0].ToDouble());
        if (tolerance) {
            SetSnapTolerance(CamSettings(), *tolerance);
            SnapSelectionToGrid({[](lPOINT p) { return SnapToGrid(p); }, *tolerance},
                                FormatGridSpacing(false));
        }
        return ScriptVariant();
    });
}

} // namespace kv::view
