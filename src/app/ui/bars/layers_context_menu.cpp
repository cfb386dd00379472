/*
 * Builds and runs the context menu of one layer. Each opening makes a new menu: the layer's state
 * is read once to set checks, texts and enabled items, and the handlers run while the menu is
 * executing. Some items change the layer directly or through a dialog, others post a command to
 * the main frame, which then does the work. Colour and destination dialogs come from a shared
 * table of functions that other code fills; their items are disabled while the entry is empty.
 */
#include "app/ui/bars/layers_context_menu.hpp"

#include "app/document/job_change.hpp"
#include "app/document/layer_order.hpp"
#include "app/frame/layer_selection.hpp"
#include "app/frame/layer_type_help.hpp"
#include "app/frame/layers_list_actions.hpp"
#include "app/frame/layers_list_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/layer_attribute_dialogs.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "app/ui/dialogs/via_span_dialog.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/paint_scratch.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "layers/table/layer_deletion.hpp"
#include "platform/wait_cursor.hpp"
#include "view/input/tool_state.hpp"
#include "view/selection/selection_texts.hpp"

#include <QAction>
#include <QMenu>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The layer menu's own ids, kept for whoever reads them off the actions.
enum LayerMenuId : int {
    kLayerMenuProperties = 10,
    kLayerMenuVisible = 32919,
    kLayerMenuNegative = 32921,
    kLayerMenuScratch = 32922,
    kLayerMenuColor = 32923,
    kLayerMenuType = 32924,
    kLayerMenuName = 32925,
    kLayerMenuSelectAdd = 33070,
    kLayerMenuSelectRemove = 33071,
    kLayerMenuSelectNew = 33140,
    kLayerMenuBoardLayer = 33184,
    kLayerMenuBoardLayerOn = 33296,
    kLayerMenuBoardLayerOff = 33298,
    kLayerMenuSelectAll = 33479,
    kLayerMenuSelectTraces = 33480,
    kLayerMenuSelectPads = 33481,
    kLayerMenuSelectPolygons = 33482,
    kLayerMenuSelectPaths = 33483,
    // The four delete ids are also handed to DeleteLayerInUndoStep as its command, so they can't
    // be renumbered here alone.
    kLayerMenuDeleteAll = 33066,
    kLayerMenuDeleteTraces = 33109,
    kLayerMenuDeletePads = 33110,
    kLayerMenuDeletePolygons = 33220,
    kLayerMenuSwap = 33067,
    kLayerMenuReplicate = 33068,
    kLayerMenuTransfer = 33069,
    // This id is also the command posted to the main frame, unlike those of the separate and
    // combine items, which post a kCmd id of their own.
    kLayerMenuMove = 33331,
    kLayerMenuSeparate = 33414,
    kLayerMenuCombine = 33415,
    kLayerMenuSeparateAll = 33425,
    kLayerMenuCombineAll = 33426,
    kLayerMenuOnlyVisible = 33592,
    kLayerMenuStaysVisible = 34029,
    kLayerMenuCombineByBoard = 33775,
    kLayerMenuShortcuts = 33639,
    kLayerMenuViaRange = 33658,
};

// The selection criteria of the kinds, by code.
constexpr std::uint8_t kPadsCriterion = 1;
constexpr std::uint8_t kTracesCriterion = 2;
constexpr std::uint8_t kPolygonsCriterion = 4;
constexpr std::uint8_t kRoutingPathsCriterion = 26;

// What the menu needs to know of a layer, read as it opens. Layer, flags and state are copies, but
// counts points into the board's own table, so it must be set before Count is called, and the kind
// must be below 6.
struct LayerFacts {
    int layer = 0;
    bool hasData = false;
    bool shown = false;
    std::uint8_t state = 0;
    const std::array<std::uint32_t, 6>* counts = nullptr;

    std::uint32_t Count(RegionKind kind) const { return (*counts)[kind]; }
    bool Has(std::uint8_t bit) const { return (state & bit) != 0; }
};

LayerFacts FactsOf(int layer) {
    const LYDESC& desc = LayerDesc(layer);
    return {layer, LayerHasData(layer), (desc.cfg.state & kLayerVisible) != 0, desc.cfg.state,
            &Board().layerKindCounts[static_cast<std::size_t>(layer)]};
}

QAction* AddItem(QMenu& menu, int id, const std::string& text, std::function<void()> run,
                 bool enabled = true) {
    QAction* action = menu.addAction(QString::fromStdString(text));
    action->setData(id);
    // An item without a handler is disabled whatever the caller asked for. The test has to come
    // before the handler is moved into the connection.
    action->setEnabled(enabled && run != nullptr);
    if (run) {
        QObject::connect(action, &QAction::triggered, std::move(run));
    }
    return action;
}

// The check mark only shows the state at opening. The handler changes the real value, and the next
// menu is built from that, so nothing has to keep the mark in step.
void AddCheck(QMenu& menu, int id, const std::string& text, bool checked,
              std::function<void()> run) {
    QAction* action = AddItem(menu, id, text, std::move(run));
    action->setCheckable(true);
    action->setChecked(checked);
}

// Wraps a command id as a handler; the command is posted when the item is chosen, not when the
// menu is built.
std::function<void()> Post(int id) {
    return [id] { PostCommandToMainFrame(id); };
}

// The state can bring its own text, which then replaces the fixed one. The id kept on the action
// and the posted command are separate arguments because they can differ.
void AddMenuState(QMenu& menu, int id, const std::string& text, const MENU_ITEM_STATE& state,
                  int postedId) {
    AddItem(menu, id, state.text.empty() ? text : state.text, Post(postedId), state.enabled);
}

void ChooseLayerType(int layer, QWidget* parent) {
    // The dialog starts from this string and leaves the user's choice in it.
    std::string chosen = LayerTypeAbbreviation(LayerDesc(layer).cfg.type);
    CComboBoxDlg dialog(FormatString("Set Layer %d Type", layer), LayerTypeCodes(), &chosen,
                        LayerTypeHelpText(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // An empty choice becomes -1, and a negative type leaves the layer as it is.
    const int type = chosen.empty() ? -1 : ParseLayerType(chosen);
    if (type >= 0) {
        SetLayerType(layer, static_cast<std::uint8_t>(type));
        RefreshLayerBars();
    }
}

void AddSelectMenu(QMenu& menu, const LayerFacts& facts) {
    QMenu* select = menu.addMenu(QStringLiteral("Se&lect"));
    // Disables the whole submenu for a layer that is empty or hidden, so the items below need no
    // such test of their own.
    select->setEnabled(facts.hasData && facts.shown);
    const int layer = facts.layer;
    // The mode is 0 for a new selection, 1 to add and -1 to remove. "All" further down uses 0 as
    // well and so does the same as "New".
    AddItem(*select, kLayerMenuSelectNew, "&New", [layer] { SelectLayerByMode(layer, 0); });
    AddItem(*select, kLayerMenuSelectAdd, "&Add", [layer] { SelectLayerByMode(layer, 1); });
    AddItem(*select, kLayerMenuSelectRemove, "&Remove", [layer] { SelectLayerByMode(layer, -1); });
    select->addSeparator();
    AddItem(*select, kLayerMenuSelectAll, "A&ll", [layer] { SelectLayerByMode(layer, 0); });
    // This helper may hold references because it is called only inside this function. The handler
    // it creates runs after the function has returned and therefore copies the layer and the
    // criterion.
    const auto kind = [&select, &facts](int id, const char* text, std::uint8_t criterion,
                                        bool any) {
        AddItem(
            *select, id, text,
            [layer = facts.layer, criterion] { SelectLayerElementsOfKind(layer, criterion); }, any);
    };
    // Traces are straight pieces and arcs together: no straights and 2 arcs still enable the item.
    kind(kLayerMenuSelectTraces, "&Traces", kTracesCriterion,
         facts.Count(kStraight) + facts.Count(kArc) > 0);
    kind(kLayerMenuSelectPads, "&Pads", kPadsCriterion, facts.Count(kFlash) > 0);
    kind(kLayerMenuSelectPolygons, "Pol&ygons", kPolygonsCriterion, facts.Count(kRegionKind) > 0);
    kind(kLayerMenuSelectPaths, "Routin&g Paths", kRoutingPathsCriterion,
         facts.Count(kRoutingPath) > 0);
}

void RunLayerMove(LayerMoveOperation operation, int layer, const SET_OF_SMALL_INTS& destinations) {
    // Both scopes last to the end of the function and so cover the refresh and the redraw too. If
    // the operation returns false, neither of these happens.
    const WaitCursorScope wait;
    const CBusyScope busy(1);
    if (MoveCopySwapLayer(operation, layer, destinations, false)) {
        RefreshLayerBars();
        ViewService().RedrawView();
    }
}

// Transfer and swap ask for one destination, suggested at the first empty
// layer from this one on.
void MoveLayerToChosen(LayerMoveOperation operation, int layer, QWidget* parent) {
    const std::optional<IntRange> range = TheLayerMenuDialogs().chooseDestination(
        operation, layer, FirstEmptyLayerFrom(layer), parent);
    // The dialog returns a range, but a transfer or swap has one destination, so just its first
    // layer is used: 5 to 8 means layer 5. A cancelled dialog or an empty range changes nothing.
    if (range && !range->IsEmpty()) {
        RunLayerMove(operation, layer, SingleLayerSet(range->first));
    }
}

void ReplicateLayerToChosen(int layer, QWidget* parent) {
    // The set starts with the suggested layer, and the dialog changes it through the pointer.
    // Unlike transfer and swap, a replication may go to several layers at once.
    SET_OF_SMALL_INTS destinations = SingleLayerSet(FirstEmptyLayerFrom(layer));
    CLayersChooseDialog dialog(FormatString("Replicate Layer %d To", layer), &destinations, nullptr,
                               parent);
    // Accepting with no layer ticked counts as a cancel.
    if (dialog.exec() == QDialog::Accepted && destinations.HasAny()) {
        RunLayerMove(LayerMoveOperation::Replicate, layer, destinations);
    }
}

void AddEditMenu(QMenu& menu, const LayerFacts& facts) {
    QMenu* edit = menu.addMenu(QStringLiteral("&Edit"));
    edit->setEnabled(facts.hasData && facts.shown);
    QMenu* remove = edit->addMenu(QStringLiteral("&Delete"));
    const int layer = facts.layer;
    for (const auto& [id, text] :
         {std::pair{kLayerMenuDeleteAll, "&All"}, std::pair{kLayerMenuDeleteTraces, "&Traces"},
          std::pair{kLayerMenuDeletePads, "&Pads"},
          std::pair{kLayerMenuDeletePolygons, "Pol&ygons"}}) {
        // The id is copied into a capture of its own because C++17 does not let a lambda capture a
        // structured binding directly.
        AddItem(*remove, id, text,
                [layer, command = id] { DeleteLayerInUndoStep(layer, command, false); });
    }
    QWidget* parent = menu.parentWidget();
    // Calling an empty std::function throws, so transfer and swap are enabled only when the dialog
    // is installed. Replicate brings its own dialog and does not depend on it.
    const bool destinations = TheLayerMenuDialogs().chooseDestination != nullptr;
    AddItem(
        *edit, kLayerMenuTransfer, "&Transfer...",
        [layer, parent] { MoveLayerToChosen(LayerMoveOperation::Transfer, layer, parent); },
        destinations);
    AddItem(*edit, kLayerMenuReplicate, "&Replicate...",
            [layer, parent] { ReplicateLayerToChosen(layer, parent); });
    AddItem(
        *edit, kLayerMenuSwap, "&Swap...",
        [layer, parent] { MoveLayerToChosen(LayerMoveOperation::Swap, layer, parent); },
        destinations);
    // Checked while the one-layer move is the current tool.
    AddCheck(*edit, kLayerMenuMove, "&Move",
             view::Tools().current.command == view::kToolMoveOneLayer, Post(kLayerMenuMove));
}

void AddPaintScratchMenu(QMenu& menu, const LayerFacts& facts) {
    QMenu* paint = menu.addMenu(QStringLiteral("&Paint And Scratch"));
    paint->setEnabled(facts.hasData && facts.shown);
    const int layer = facts.layer;
    // Texts and enabled states are worked out for this layer as the menu opens. The posted
    // commands carry no layer number.
    AddMenuState(*paint, kLayerMenuSeparate, "&Separate", SeparateMenuState(layer),
                 kCmdSeparateLayer);
    // The range found around this layer decides the item's state; it is not passed on with the
    // command.
    AddMenuState(*paint, kLayerMenuCombine, "&Combine",
                 CombineMenuState(FindCombinableRange(layer, nullptr)), kCmdCombineLayers);
    AddMenuState(*paint, kLayerMenuSeparateAll, "Separate &All", SeparateAllMenuState(),
                 kCmdSeparateAll);
    AddMenuState(*paint, kLayerMenuCombineAll, "Combine A&ll", CombineAllMenuState(),
                 kCmdCombineAll);
    AddMenuState(*paint, kCmdExposeScratch, "E&xpose Scratch", ExposeScratchMenuState(layer),
                 kCmdExposeScratch);
    AddItem(*paint, kCmdOptimizeLayer, "&Optimize", Post(kCmdOptimizeLayer));
}

// The handlers run during exec, after this function has returned. They must therefore capture the
// layer number and the parent by value, never facts or desc, which are gone by then.
void FillLayerMenu(QMenu& menu, int layer) {
    const LayerFacts facts = FactsOf(layer);
    const LYDESC& desc = LayerDesc(layer);
    QWidget* parent = menu.parentWidget();
    AddCheck(menu, kLayerMenuVisible, "&Visible (ON)", facts.shown,
             [layer] { ToggleLayerShown(layer); });
    AddCheck(menu, kLayerMenuNegative, "&Negative", facts.Has(kLayerNegative),
             [layer] { ToggleLayerFlag(layer, kLayerNegative); });
    AddCheck(menu, kLayerMenuScratch, "&Scratch", facts.Has(kLayerScratch),
             [layer] { ToggleLayerFlag(layer, kLayerScratch); });
    AddItem(
        menu, kLayerMenuColor, "&Color...",
        [layer, parent] {
            // The lists are refreshed only if the dialog reports a change.
            if (TheLayerMenuDialogs().chooseColor(layer, parent)) {
                RefreshLayerBars();
            }
        },
        TheLayerMenuDialogs().chooseColor != nullptr);
    AddItem(menu, kLayerMenuType, LayerTypeAbbreviation(desc.cfg.type) + "...",
            [layer, parent] { ChooseLayerType(layer, parent); });
    // The item doubles as a display: layer 5 named Top reads "5: Top...".
    AddItem(menu, kLayerMenuName, FormatString("%d: %s...", layer, GetLayerName(layer)),
            [layer, parent] {
                CLayerNameDlg dialog(layer, parent);
                dialog.exec();
                // The dialog's result is not looked at, so the lists are refreshed after a cancel
                // too. The board-layer item below does the same.
                RefreshLayerBars();
            });
    AddItem(menu, kLayerMenuBoardLayer, FormatString("&Board Layer #%d...", int{desc.cfg.bnum}),
            [layer, parent] {
                CBoardLayerDlg dialog(layer, parent);
                dialog.exec();
                RefreshLayerBars();
            });
    AddItem(menu, kLayerMenuBoardLayerOn, "Board Layer &ON",
            [layer] { SwitchBoardLayer(layer, true); });
    AddItem(menu, kLayerMenuBoardLayerOff, "Board Layer O&FF",
            [layer] { SwitchBoardLayer(layer, false); });
    menu.addSeparator();
    AddSelectMenu(menu, facts);
    AddEditMenu(menu, facts);
    AddPaintScratchMenu(menu, facts);
    menu.addSeparator();
    AddItem(menu, kLayerMenuOnlyVisible, "Only This Visible",
            [layer] { MakeOnlyLayersVisible(SingleLayerSet(layer), true); });
    AddCheck(menu, kLayerMenuStaysVisible, "Stays Visible",
             Board().staysVisibleLayers.contains(layer), [layer] {
                 std::set<int>& staysVisible = Board().staysVisibleLayers;
                 // Works as a toggle: erase returns 0 if the layer was not in the set, and then it
                 // is inserted.
                 if (staysVisible.erase(layer) == 0) {
                     staysVisible.insert(layer);
                 }
             });
    // Needs a layer that is shown, has data and is negative, all three at once.
    AddItem(menu, kCmdConvertCurrentLayer, "Convert To Positive", Post(kCmdConvertCurrentLayer),
            facts.shown && facts.hasData && facts.Has(kLayerNegative));
    // Offered for a hidden layer too, as long as it has data.
    AddItem(
        menu, kLayerMenuProperties, "P&roperties...",
        [layer] { InfoBoxText(FormatLayerDescription(layer, 79)); }, facts.hasData);
    AddMenuState(menu, kCmdCompactLayers, "Compact", CompactMenuState(), kCmdCompactLayers);
    AddItem(menu, kLayerMenuCombineByBoard, "Combine By Board Number",
            Post(kCmdCombineByBoardLayer));
    AddCheck(menu, kLayerMenuShortcuts, "Shortcuts Enabled",
             LayersListOption(kLayersListShortcutsBit), [] {
                 SetLayersListOption(kLayersListShortcutsBit,
                                     !LayersListOption(kLayersListShortcutsBit));
             });
    AddItem(
        menu, kLayerMenuViaRange, "Setup VIA Range...",
        [layer, parent] { RunViaSpanDialog(layer, parent); }, IsViaLayer(layer));
}

} // namespace

LayerMenuDialogs& TheLayerMenuDialogs() {
    // Created at the first call, so code that installs a dialog during start-up does not depend on
    // the order in which static objects are set up. All callers share this one object.
    static LayerMenuDialogs dialogs;
    return dialogs;
}

void RunLayerMenu(int layer, const QPoint& globalPos, QWidget* parent) {
    // The menu may live on the stack because exec returns only after it has closed; the handlers
    // and their dialogs run inside that call.
    QMenu menu(parent);
    FillLayerMenu(menu, layer);
    menu.exec(globalPos);
}

} // namespace kv
