/*
 * Runs union, intersection and difference on two layers, from the menu or from a script, and turns
 * scratch holes into polygons. Both routes end in LayersOr, LayersAnd and LayersMinus, which pass
 * their engine to RunLayerBoolean for the macro statement, the progress window and the count. The
 * menu route picks its layers in a dialog first, while the script route checks the layer numbers
 * it is given.
 */
#include "app/ui/commands/layer_boolean_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/progress_window_run.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "board/edit/work_banks.hpp"
#include "board/layers/layer_booleans.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/paint_scratch.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "script/automation/dispatch_table.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace kv {

namespace {

// The lower bound is tested first, so LayerDesc is not asked about layer 0 or a negative number.
// The layer sets below use this as their filter.
bool IsSwitchedOnWithData(int layer) {
    return layer >= 1 && (LayerDesc(layer).cfg.state & kLayerVisible) != 0 && LayerHasData(layer);
}

// Stops at the second layer found: with data on layers 2 and 5 the loop ends after 5, however many
// layers follow. With no layers in use the body never runs and the answer is false.
bool TwoLayersHoldData() {
    int found = 0;
    for (int layer = 1; layer <= HighestUsedLayer() && found < 2; ++layer) {
        found += LayerHasData(layer) ? 1 : 0;
    }
    return found >= 2;
}

// The statement is recorded before the engine starts, so it stays in the macro even when the run
// fails. The count starts at -1, which lets an engine that never finished be told from one that
// produced nothing. To the caller both come back as 0.
int RunLayerBoolean(MacroStatementCode code, const char* caption, int a, int b,
                    const std::function<int()>& engine, bool showCount) {
    FileService().RecordMacroStatementCode(code, {a, b});
    int count = -1;
    const bool returned = RunWithProgressWindow(caption, [&] { count = engine(); });
    if (!returned || count < 0) {
        return 0;
    }
    if (showCount) {
        InfoBoxText(CountText(count, "polygon", "resulting", false));
    }
    return count;
}

// One menu command: the labels are in the order of run's parameters, so the layer picked under
// firstLabel becomes its first argument.
struct TWO_LAYER_COMMAND {
    int id = 0;
    const char* firstLabel = nullptr;
    const char* secondLabel = nullptr;
    int (*run)(int, int) = nullptr;
};

// Offers the layers that are visible and hold data. The count that run returns is dropped, since
// the menu has no use for it.
void PickTwoLayersAndRun(const TWO_LAYER_COMMAND& command, QWidget* parent) {
    CPickTwoLayersDlg dialog("Pick Layers", command.firstLabel, command.secondLabel,
                             SET_OF_SMALL_INTS(IsSwitchedOnWithData, 0), CurrentLayer(), parent);
    if (dialog.exec() == QDialog::Accepted) {
        command.run(dialog.firstLayer, dialog.secondLayer);
    }
}

// The layers offered: switched on, with data, and paint at the bottom with
// scratch above it.
bool HasScratchHolesToMove(int layer) {
    // A layer that begins with scratch is left out even when its polarity switches later on.
    return IsSwitchedOnWithData(layer) && !StartsWithScratch(layer) &&
           PolaritySwitchCount(layer) > 0;
}

// The selection is cleared before the layers are examined, and it stays cleared if the user
// cancels. The dialog works on the set through its pointer, so after OK the set holds the choice;
// an empty one ends the command.
void MoveScratchHoles(QWidget* parent) {
    DeselectAll();
    SET_OF_SMALL_INTS layers(HasScratchHolesToMove, 0);
    CLayersListDialog dialog(&layers, CurrentLayer(), "Scratch Hole Layers", 0, nullptr, {},
                             parent);
    if (dialog.exec() != QDialog::Accepted || !layers.HasAny()) {
        return;
    }
    RunWithProgressWindow("Scratch Holes To Polygons",
                          [&layers] { ScratchHolesToPolygons(layers); });
}

} // namespace

int LayersOr(int target, int other) {
    return RunLayerBoolean(
        kMacroLayersOr, "Union", target, other, [=] { return UniteLayers(target, other); }, true);
}

int LayersAnd(int layer, int intersecting) {
    return RunLayerBoolean(
        kMacroLayersAnd, "Intersection", layer, intersecting,
        [=] { return IntersectTwoLayers(layer, intersecting); }, false);
}

int LayersMinus(int target, int subtracting) {
    return RunLayerBoolean(
        kMacroLayersMinus, "Difference", target, subtracting,
        [=] { return SubtractLayer(target, subtracting); }, true);
}

void AddLayerBooleanCommands(CommandTable& commands, QWidget* parent) {
    // The list lives only as long as the loop, so the hook captures its own copy of the command.
    for (const TWO_LAYER_COMMAND& command :
         {TWO_LAYER_COMMAND{kCmdLayersOr, "Target layer:", "Other layer:", LayersOr},
          TWO_LAYER_COMMAND{kCmdLayersAnd, "Layer to intersect:", "Intersecting layer:", LayersAnd},
          TWO_LAYER_COMMAND{kCmdLayersMinus, "Target layer:", "Subtracting layer:", LayersMinus}}) {
        commands.SetHooks(
            command.id,
            {[command, parent] { PickTwoLayersAndRun(command, parent); }, TwoLayersHoldData, {}});
    }
    commands.SetHooks(
        kCmdScratchHolesToPolygons,
        {[parent] { MoveScratchHoles(parent); }, [] { return HighestUsedLayer() != 0; }, {}});
}

void BindLayerBooleanMembers(DispatchTable& table) {
    const auto bind = [&table](std::string_view name, int (*operation)(int, int)) {
        table.BindMember(
            name, [operation](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                const int a = arguments[0].ToLong();
                const int b = arguments[1].ToLong();
                // Both numbers are checked before the operation is called, because RunLayerBoolean
                // records its statement first thing.
                if (!IsValidLayerNumber(a) || !IsValidLayerNumber(b)) {
                    return ScriptVariant(std::int32_t{0});
                }
                return ScriptVariant(std::int32_t{operation(a, b)});
            });
    };
    bind("LayersOr", &LayersOr);
    bind("LayersAnd", &LayersAnd);
    bind("LayersMinus", &LayersMinus);
}

} // namespace kv
