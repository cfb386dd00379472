/*
 * Binds the paint and scratch menu commands to the layer routines that do the work, and gives each
 * command a rule for when it is enabled. Several handlers and state callbacks get their layer from
 * TargetLayer, which yields the override held by a living PerLayerCommandTarget, or the current
 * layer when there is none. Menu states pass through MenuStateEnabler, which can change an item's
 * text as well as its enabled flag. The layer is looked up when a command or state runs, not when
 * the hooks are set.
 */
#include "app/ui/commands/paint_scratch_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/progress_window_run.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "board/edit/undo.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/polarity_optimiser.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"

#include <QAction>
#include <functional>
#include <memory>
#include <utility>

namespace kv {

namespace {

// 0: the current layer.
int& TargetLayerOverride() {
    static int layer = 0;
    return layer;
}

// Handlers and menu states must both come through here, or an item could be enabled for one layer
// and run on another.
int TargetLayer() {
    return TargetLayerOverride() != 0 ? TargetLayerOverride() : CurrentLayer();
}

// The job-loaded rule: some layer exists in either bank.
bool AnyLayerUsed() {
    return HighestUsedLayer() != 0;
}

// The test for layer 1 or above comes first, so the descriptor is not read for layer 0 or below.
bool TargetLayerIsNegativeWithData() {
    const int layer = TargetLayer();
    return layer >= 1 && (LayerDesc(layer).cfg.state & kLayerNegative) != 0 && LayerHasData(layer);
}

bool CurrentLayerShownWithData() {
    const int layer = CurrentLayer();
    return layer >= 1 && IsLayerShown(layer) && LayerHasData(layer);
}

// The undo history cannot reach across renumbered layers, so it goes first.
void CompactLayers() {
    FileService().RecordMacroStatementCode(kMacroCompactLayers, {});
    const CBusyScope busy(1);
    ClearUndo();
    const int removed = CompactLayerRange(IntRange{1, HighestUsedLayer()});
    // The recount and the two notifications are skipped when nothing was removed, since no layer
    // moved; the count message below is shown either way.
    if (removed != 0) {
        RecountElementCounts();
        BoardViewService().JobDataChanged();
        DocumentService().NotifyJobChanged(true, true);
    }
    ShowCountMessage(removed, "layer", "compacted", false);
}

// Wraps the target layer in a set of one, because the conversion works on a set of layers.
void ConvertTargetLayer() {
    SET_OF_SMALL_INTS layers;
    layers.Set(TargetLayer(), true);
    ConvertNegativeToPositive(layers);
}

// The dialog gets the address of the caller's set. False means it was not accepted, and the caller
// should not go by the set then.
bool ChooseLayersToConvert(SET_OF_SMALL_INTS& layers, QWidget* parent) {
    CLayersChooseDialog dialog("Convert To Positive", &layers, nullptr, parent);
    return dialog.exec() == QDialog::Accepted;
}

IntRange CombinableAtTargetLayer() {
    int invisible = 0;
    return FindCombinableRange(TargetLayer(), &invisible);
}

} // namespace

// The action is looked up on every call, so the enabler can be built before the action exists. It
// holds the table by reference, so the table must outlive it.
std::function<bool()> MenuStateEnabler(CommandTable& commands, int id,
                                       std::function<MENU_ITEM_STATE()> state) {
    auto menuText = std::make_shared<QString>();
    return [&commands, id, state = std::move(state), menuText] {
        const MENU_ITEM_STATE shown = state();
        if (QAction* action = commands.Find(id)) {
            // The menu text is saved before the first setText, because afterwards the action no
            // longer holds it. If the item reads "Combine" and a state sets "Combine 2-4", a later
            // state with empty text brings "Combine" back. The shared pointer keeps that one saved
            // text common to all copies of the enabler.
            if (menuText->isEmpty()) {
                *menuText = action->text();
            }
            action->setText(shown.text.empty() ? *menuText : QString::fromStdString(shown.text));
        }
        return shown.enabled;
    };
}

void AddPaintScratchCommands(CommandTable& commands, QWidget* parent) {
    const auto add = [&commands](int id, std::function<void()> handler,
                                 std::function<MENU_ITEM_STATE()> state) {
        commands.SetHooks(
            id, {std::move(handler), MenuStateEnabler(commands, id, std::move(state)), {}});
    };
    add(
        kCmdExposeScratch, [] { ExposeScratch(TargetLayer()); },
        [] { return ExposeScratchMenuState(TargetLayer()); });
    add(
        kCmdSeparateLayer, [] { SeparateLayerCommand(TargetLayer()); },
        [] { return SeparateMenuState(TargetLayer()); });
    add(
        kCmdSeparateAll, [] { SeparateAllCommand(); }, SeparateAllMenuState);
    add(
        kCmdCombineLayers, [] { CombineAtLayerCommand(TargetLayer()); },
        [] { return CombineMenuState(CombinableAtTargetLayer()); });
    add(
        kCmdCombineAll, [] { CombineAllCommand(); }, CombineAllMenuState);
    add(
        kCmdReduceSwitches, [] { AutomationOptimizePaintScratch(); }, ReduceSwitchesMenuState);
    add(
        kCmdRaiseSelection, [] { RaiseSelection(); }, RaiseMenuState);
    add(kCmdCompactLayers, CompactLayers, CompactMenuState);
    // This handler and its enabler go by the current layer, so a PerLayerCommandTarget does not
    // redirect them.
    commands.SetHooks(
        kCmdOptimizeLayer,
        {[] { RunWithProgressWindow("Optimize Layer", [] { OptimizeLayerCommand(); }); },
         CurrentLayerShownWithData,
         {}});
    commands.SetHooks(kCmdConvertNegativeLayers,
                      {[parent] {
                           ConvertNegativeLayersCommand([parent](SET_OF_SMALL_INTS& layers) {
                               return ChooseLayersToConvert(layers, parent);
                           });
                       },
                       AnyLayerUsed,
                       {}});
    commands.SetHooks(kCmdConvertCurrentLayer,
                      {ConvertTargetLayer, TargetLayerIsNegativeWithData, {}});
    commands.SetHooks(kCmdCombineByBoardLayer,
                      {[] {
                           CombineLayersByBoardNumber([](const std::function<void()>& work) {
                               return RunWithProgressWindow("Combine By Board Number", work);
                           });
                       },
                       AnyLayerUsed,
                       {}});
}

// The old override is saved before the new one is written, so targets can nest: with 3 outside and
// 5 inside, the end of the inner one restores 3 and the end of the outer one restores 0, the
// current layer. They must end in reverse order of creation, as locals do.
PerLayerCommandTarget::PerLayerCommandTarget(int layer) : previous_(TargetLayerOverride()) {
    TargetLayerOverride() = layer;
}

PerLayerCommandTarget::~PerLayerCommandTarget() {
    TargetLayerOverride() = previous_;
}

} // namespace kv
