#include "app/document/pad_edit_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/pads/pad_removal.hpp"
#include "foundation/numbers/flags.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/current_state.hpp"

#include <optional>
#include <span>

namespace kv {

namespace {

// RemovePads(clearDestination, insideFrame, currentDCodeOnly, byDeleting,
// unused, stacked, centreOffset, padGap, centreOffsetDistance): both lengths
// are checked before any setting changes.
ScriptVariant RemovePadsMember(std::span<const ScriptVariant> arguments) {
    const std::optional<std::int32_t> gap = ConvertScriptLength(arguments[7].ToDouble());
    if (!gap) {
        return {};
    }
    const std::optional<std::int32_t> offset = ConvertScriptLength(arguments[8].ToDouble());
    if (!offset) {
        return {};
    }
    PAD_REMOVAL_SETTINGS& settings = PadRemovalSettings();
    const auto on = [&arguments](int i) {
        return arguments[static_cast<std::size_t>(i)].ToLong() != 0;
    };
    SetFlags(settings.flags, {{kPadRemovalClearDestination, on(0)},
                              {kPadRemovalInsideFrame, on(1)},
                              {kPadRemovalCurrentDCode, on(2)},
                              {kPadRemovalTransfer, !on(3)},
                              {kPadRemovalUnused, on(4)},
                              {kPadRemovalStacked, on(5)},
                              {kPadRemovalCentreOffset, on(6)}});
    settings.padGap = *gap;
    settings.centreOffset = *offset;
    PAD_REMOVAL_TARGET target;
    target.layers = SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 0);
    target.destination = BoardSettingsService().SpecialModulesFirstLayer();
    target.currentDcode = view::GetCurrentDCode(CurrentJob());
    RemovePads(settings, target);
    return {};
}

} // namespace

void BindPadEditMembers(DispatchTable& table) {
    table.BindMember("RemovePads",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return RemovePadsMember(arguments);
                     });
}

} // namespace kv
