/*
 * Builds the view's context menu as a plain list of items, in two stages.
 * CurrentContextMenuSituation reads the tool, the selection, the overlay and the stencil hooks
 * into one record; ContextMenuItems turns that record into items through helpers that append to
 * one ITEM_LIST. The order of the helper calls is the order of the menu. The recent commands are
 * looked up while the list is built and are not part of the record, so the same situation can give
 * different menus.
 */
#include "view/input/context_menu_items.hpp"

#include "board/elements/selected_pair.hpp"
#include "board/job.hpp"
#include "board/store/board_storage.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/text/format.hpp"
#include "view/input/recent_commands.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/selection/current_state.hpp"

#include <cstdint>
#include <utility>

namespace kv::view {

namespace {

// The ids the items carry. The plunge, lead-in, location and dimension ids are also compared with
// the current tool's command, so they have to stay equal to those tools' numbers.
constexpr std::uint32_t kInsertAsScratch = 33602;
constexpr std::uint32_t kStencilHomebasePair = 33524;
constexpr std::uint32_t kStencilUsingModel = 33525;
constexpr std::uint32_t kStencilInvertedPair = 33526;
constexpr std::uint32_t kRoutingProperties = 33378;
constexpr std::uint32_t kRoutingPlungeTool = 33388;
constexpr std::uint32_t kRoutingLeadInTool = 33385;
constexpr std::uint32_t kStepRepeatProperties = 33170;
constexpr std::uint32_t kTextProperties = 33321;
constexpr std::uint32_t kDragCrosshair = 32933;
constexpr std::uint32_t kEdgeToEdge = 33257;
constexpr std::uint32_t kMeasureAgain = 33032;
constexpr std::uint32_t kShowXY = 32911;
constexpr std::uint32_t kShowPolar = 32912;
constexpr std::uint32_t kZoomUp = 32808;
constexpr std::uint32_t kZoomDown = 32809;
constexpr std::uint32_t kAlignToEndpoints = 33609;
constexpr std::uint32_t kCancelTool = 33011;
constexpr std::uint32_t kToolSetup = 33292;
constexpr std::uint32_t kLocationTool = 33241;
constexpr std::uint32_t kDimensionTool = 33291;
constexpr std::uint32_t kUndo = 57643;
constexpr std::uint32_t kDCodeDimensions = 32975;
constexpr std::uint32_t kDrawToFlash = 33289;
constexpr std::uint32_t kOverlappingCrosshair = 33355;
constexpr std::uint32_t kJobProperties = 33024;
constexpr std::uint32_t kCloseMenu = 2;

// Collects items in call order until Take hands them over; the UnlessRecent forms add nothing for
// a command that is in the recent list.
class ITEM_LIST {
public:
    void Command(std::uint32_t id, std::string text, bool checked = false) {
        items_.push_back({ContextItemKind::kCommand, id, std::move(text), checked, {}});
    }
    void CommandUnlessRecent(std::uint32_t id, std::string text) {
        // AddRecentPart can already have listed a recent command at the top of the menu, so adding
        // it here as well could show it twice.
        if (!IsRecentCommand(id)) {
            Command(id, std::move(text));
        }
    }
    void MainMenuCommand(std::uint32_t id, bool checked = false) {
        // The text is left empty because the main menu's own item supplies it.
        items_.push_back({ContextItemKind::kMainMenuCommand, id, {}, checked, {}});
    }
    void MainMenuCommandUnlessRecent(std::uint32_t id) {
        if (!IsRecentCommand(id)) {
            MainMenuCommand(id);
        }
    }
    void Separator() { items_.push_back({ContextItemKind::kSeparator, 0, {}, false, {}}); }
    void Popup(std::string text, std::vector<std::string> path) {
        items_.push_back(
            {ContextItemKind::kMainMenuPopup, 0, std::move(text), false, std::move(path)});
    }
    void DCodePopup(std::int32_t dcode) {
        items_.push_back({ContextItemKind::kDCodePopup, 0, FormatString("D%d", dcode), false, {}});
    }
    // The vector is moved out, so this has to be the last call on the list.
    std::vector<CONTEXT_MENU_ITEM> Take() { return std::move(items_); }

private:
    std::vector<CONTEXT_MENU_ITEM> items_;
};

bool TraceEditingIsRecent() {
    for (const std::uint32_t id : RecentCommandList()) {
        // An id of 0 is an empty slot in the recent list and is passed over.
        if (id != 0 && IsTraceEditTool(id)) {
            return true;
        }
    }
    return false;
}

void AddRecentPart(ITEM_LIST& items, const CONTEXT_MENU_SITUATION& situation) {
    // When a trace editing tool is current or recent, the one Edit Traces popup takes the place of
    // the separate recent commands, which are then not listed.
    if (IsTraceEditTool(situation.tool) || TraceEditingIsRecent()) {
        items.Popup({}, {"Edit", "Edit Traces"});
        items.Separator();
        return;
    }
    for (const std::uint32_t id : RecentCommandList()) {
        if (id != 0) {
            items.MainMenuCommand(id);
        }
    }
}

void AddStencilItems(ITEM_LIST& items, const CONTEXT_MENU_SITUATION& situation, bool pair) {
    // The pair items need both exactly two shown elements and the hook's agreement; the model item
    // below depends only on a loaded model.
    if (pair && situation.stencilHomebasePair) {
        items.Command(kStencilHomebasePair, "Stencil Homebase Pair...");
        items.Command(kStencilInvertedPair, "Stencil Inverted Homebase Pair...");
    }
    if (situation.stencilModelLoaded) {
        items.Command(kStencilUsingModel, "Stencil Using Model");
    }
}

void AddSelectionItems(ITEM_LIST& items, const CONTEXT_MENU_SITUATION& situation) {
    // A count of -1 stands for more than two shown elements: such a selection can get the model
    // item but not the pair items. Exactly two can get both, a single element goes on to the
    // switch by kind, and an empty selection adds nothing.
    if (situation.shownSelected == -1 || situation.shownSelected == 2) {
        AddStencilItems(items, situation, situation.shownSelected == 2);
        return;
    }
    if (situation.shownSelected != 1) {
        return;
    }
    switch (situation.selectedKind) {
    case kRoutingPath:
        items.Command(kRoutingProperties, "Routing Properties");
        // The check mark shows whether this tool is the current one.
        items.MainMenuCommand(kRoutingPlungeTool, situation.tool == kRoutingPlungeTool);
        if (situation.closedRoutingPath) {
            items.MainMenuCommand(kRoutingLeadInTool, situation.tool == kRoutingLeadInTool);
        }
        break;
    case kStepRepeat:
        items.CommandUnlessRecent(kStepRepeatProperties, "Step And Repeat Properties");
        break;
    case kTextBlock:
        items.CommandUnlessRecent(kTextProperties, "Text Properties");
        break;
    default:
        break;
    }
}

void AddToolItems(ITEM_LIST& items, const CONTEXT_MENU_SITUATION& situation) {
    if (situation.tool == kNoTool) {
        return;
    }
    items.Command(kCancelTool, "Cancel\tEsc");
    // Both tools send the same set-up id under different texts; any other tool gets only the
    // Cancel item.
    if (situation.tool == kLocationTool) {
        items.Command(kToolSetup, "Location Tool Setup...");
    } else if (situation.tool == kDimensionTool) {
        items.Command(kToolSetup, "Dimensioning Tool Setup...");
    }
}

void AddJobItems(ITEM_LIST& items, const CONTEXT_MENU_SITUATION& situation) {
    if (!situation.anyLayers) {
        return;
    }
    if (situation.anySelected) {
        items.Popup("View Selection", {"View", "Selection"});
        items.Popup("Edit Selection", {"Edit", "Edit Selection"});
        items.Command(kDrawToFlash, "Draw To Flash");
    }
    items.Popup("Visibility", {"View", "Visibility", "Element"});
    items.Command(kOverlappingCrosshair, "Elements Overlappin&g Crosshair");
    items.Command(kJobProperties, "Job Properties\tAlt+Enter");
}

} // namespace

// One shared object whose functions stay empty until they are installed.
// CurrentContextMenuSituation tests each one before calling it, since calling an empty
// std::function throws.
CONTEXT_MENU_STENCIL_HOOKS& ContextMenuStencilHooks() {
    static CONTEXT_MENU_STENCIL_HOOKS hooks;
    return hooks;
}

CONTEXT_MENU_SITUATION CurrentContextMenuSituation(Job& job) {
    CONTEXT_MENU_SITUATION situation;
    situation.tool = Tools().current.command;
    const SELECTED_PAIR pair = CollectUpToTwoShownElements();
    situation.shownSelected = pair.foundCount;
    // The kind has a meaning only for a single element; otherwise, or when that element has no
    // region, it stays 0.
    if (pair.foundCount == 1 && pair.slots[0].region != nullptr) {
        situation.selectedKind = pair.slots[0].region->kind;
    }
    const CONTEXT_MENU_STENCIL_HOOKS& stencil = ContextMenuStencilHooks();
    // The pair hook is asked only when exactly two elements are shown; for other counts the test
    // stops before the call.
    situation.stencilHomebasePair =
        pair.foundCount == 2 && stencil.homebasePair && stencil.homebasePair();
    situation.stencilModelLoaded = stencil.modelLoaded && stencil.modelLoaded();
    situation.crosshairFollowsMouse = CrosshairFollowsMouseOption();
    const std::uint8_t overlayFlags = TheEditOverlay().Flags();
    situation.measuringArmed = (overlayFlags & kOverlayMeasuring) != 0;
    situation.polarShown = (overlayFlags & kOverlayPolar) != 0;
    situation.dcode = GetCurrentDCode(job);
    const BOARD_DATABASE& board = job.board;
    // A highest used layer of 0 means that the bank holds none.
    situation.anySelected = board.banks[kSelectedBank].highestUsedLayer > 0;
    // A selected layer counts here too, so AddJobItems still offers the selection items when only
    // the selected bank is in use.
    situation.anyLayers =
        situation.anySelected || board.banks[kUnselectedBank].highestUsedLayer > 0;
    return situation;
}

std::vector<CONTEXT_MENU_ITEM> ContextMenuItems(const CONTEXT_MENU_SITUATION& situation) {
    ITEM_LIST items;
    AddRecentPart(items, situation);
    if (UsesInsertionRecord(situation.tool) && !IsRecentCommand(kInsertAsScratch)) {
        items.Command(kInsertAsScratch, "Insert As Scratch");
    }
    AddSelectionItems(items, situation);
    items.Command(kDragCrosshair, "Drag &Crosshair\tSpace", situation.crosshairFollowsMouse);
    items.MainMenuCommandUnlessRecent(kToolMeasure);
    if (situation.measuringArmed) {
        items.MainMenuCommandUnlessRecent(kMeasureAgain);
    }
    items.MainMenuCommandUnlessRecent(kEdgeToEdge);
    // Only the switch to the other display is offered: (X,Y) while polar is shown, Polar
    // otherwise.
    if (situation.polarShown) {
        items.Command(kShowXY, "(&X,Y)");
    } else {
        items.Command(kShowPolar, "&Polar");
    }
    items.Separator();
    items.Command(kZoomUp, "Zoom &Up\tPgUp");
    items.Command(kZoomDown, "Zoom &Down\tPgDn");
    items.Separator();
    items.Command(kAlignToEndpoints, "Align To Endpoints");
    AddToolItems(items, situation);
    items.Command(kUndo, "&Undo\tCtrl+Z");
    // The popup and the item after it name the same D-code: 25 gives "D25" and "D25
    // Dimensions...".
    items.DCodePopup(situation.dcode);
    items.Command(kDCodeDimensions, FormatString("D%d Dimensions...", situation.dcode));
    AddJobItems(items, situation);
    items.Command(kCloseMenu, "Close This Menu");
    return items.Take();
}

} // namespace kv::view
