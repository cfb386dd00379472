/*
 * Connects the drill menu commands with the path display and the hole sorting. Showing the path is
 * a toggle that goes through the rout view services, which are answered here by the view's
 * navigator; each sort asks for layers and then reorders their holes by the method bound to its
 * command. Installation registers both the services and the commands.
 */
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
#include "rout/rout_view_services.hpp"
#include "view/navigate/navigator_state.hpp"

#include <utility>

namespace kv {

namespace {

// Stops at the first layer with data. When the highest used layer is 0 the loop does not run and
// the answer is false.
bool JobHoldsElements() {
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if (LayerHasData(layer)) {
            return true;
        }
    }
    return false;
}

// The drill path steps through the job's markers in the markers navigator;
// a computed routing order shows the precedences.
class DrillPathNavigatorAnswers final : public RoutViewServices {
public:
    void ShowDrillPathNavigator() override {
        view::NAVIGATOR_STATE& state = view::TheNavigator();
        // A navigator that is already floating is closed before the markers navigator is shown for
        // the drill path.
        view::CloseFloatingNavigator(state);
        view::ShowMarkersNavigator(state, true, view::kNavigatorDrillPath, "", "step");
    }
    bool DrillPathNavigatorShown() override {
        return view::TheNavigator().kind == view::kNavigatorDrillPath;
    }
    void CloseDrillPathNavigator() override { view::CloseFloatingNavigator(view::TheNavigator()); }
    void SetShowPrecedence(bool on) override {
        view::SetPrecedenceDisplay(view::TheNavigator(), on, false);
    }
};

// A second call while the navigator is up closes it and returns before asking for layers.
void ShowDrillPathCommand() {
    if (RoutViewService().DrillPathNavigatorShown()) {
        RoutViewService().CloseDrillPathNavigator();
        return;
    }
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
    // The command stays available while the navigator is shown even if the job no longer holds
    // elements, so that it can still be closed.
    commands.SetHooks(
        kCmdShowDrillPath,
        {ShowDrillPathCommand,
         [] { return RoutViewService().DrillPathNavigatorShown() || JobHoldsElements(); },
         [] { return RoutViewService().DrillPathNavigatorShown(); }});
    const std::pair<int, int> sorts[] = {
        {kCmdProximitySortLowerLeft, kOrderNearestFromLowerLeft},
        {kCmdProximitySortUpperLeft, kOrderNearestFromUpperLeft},
        {kCmdSerpentineSort, kOrderStripsBySide},
        {kCmdSerpentineSortX, kOrderRows},
        {kCmdSerpentineSortY, kOrderColumns},
    };
    for (const auto& [id, method] : sorts) {
        // The method is copied into the closure under its own name: the hook is called long after
        // the loop has ended, and C++17 does not allow a structured binding to be captured
        // directly.
        commands.SetHooks(
            id, {[method = method] { SortDrillHolesCommand(method); }, JobHoldsElements, {}});
    }
}

void InstallDrillCommands() {
    // The object is static because its address is handed over and used after this function
    // returns.
    static DrillPathNavigatorAnswers answers;
    SetRoutViewServices(&answers);
    AddCommandExtension(AddDrillCommands);
}

} // namespace kv
