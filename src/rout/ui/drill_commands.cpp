#include "rout/ui/drill_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/drill_layer_picker.hpp"
#include "board/elements/element_quadtrees.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "rout/drill_order.hpp"

#include <utility>

namespace kv {

namespace {

bool JobHoldsElements() {
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if (LayerHasData(layer)) {
            return true;
        }
    }
    return false;
}

void ShowDrillPathCommand() {
    SET_OF_SMALL_INTS layers;
    PickDrillLayers("Display Drill Path", layers, true);
    ShowDrillPath(CurrentJob(), layers);
}

void SortDrillHolesCommand(int method) {
    SET_OF_SMALL_INTS layers;
    PickDrillLayers("Sort Drill Holes", layers, false);
    SortDrillHolesInLayers(CurrentJob(), layers, method, true);
}

} // namespace

void AddDrillCommands(CommandTable& commands, QWidget* /*parent*/) {
    commands.SetHooks(kCmdShowDrillPath, {ShowDrillPathCommand, JobHoldsElements, {}});
    const std::pair<int, int> sorts[] = {
        {kCmdProximitySortLowerLeft, kOrderNearestFromLowerLeft},
        {kCmdProximitySortUpperLeft, kOrderNearestFromUpperLeft},
        {kCmdSerpentineSort, kOrderStripsBySide},
        {kCmdSerpentineSortX, kOrderRows},
        {kCmdSerpentineSortY, kOrderColumns},
    };
    for (const auto& [id, method] : sorts) {
        commands.SetHooks(id, {[method] { SortDrillHolesCommand(method); }, JobHoldsElements, {}});
    }
}

void InstallDrillCommands() {
    AddCommandExtension(AddDrillCommands);
}

} // namespace kv
