#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

enum class ContextItemKind {
    // An item of its own text sending its id.
    kCommand,
    // The main menu's item of the id, with its text and state; left out
    // when the main menu has none.
    kMainMenuCommand,
    kSeparator,
    // The main menu's popup at the path, shown under the item's text.
    kMainMenuPopup,
    // The current D-code's popup: the D-code shape commands, Dimensions and
    // Angle.
    kDCodePopup,
};

struct CONTEXT_MENU_ITEM {
    ContextItemKind kind = ContextItemKind::kCommand;
    std::uint32_t id = 0;
    std::string text;
    bool checked = false;
    // The popup's titles from the menu bar down.
    std::vector<std::string> path;

    friend bool operator==(const CONTEXT_MENU_ITEM&, const CONTEXT_MENU_ITEM&) = default;
};

// What the menu depends on, gathered when it opens.
struct CONTEXT_MENU_SITUATION {
    std::uint32_t tool = 0;
    // Shown selected elements: 0, 1, 2, or -1 for more than two.
    std::int32_t shownSelected = 0;
    // The REGION kind of the one shown selected element.
    std::uint8_t selectedKind = 0;
    bool closedRoutingPath = false;
    bool stencilModelLoaded = false;
    bool stencilHomebasePair = false;
    bool crosshairFollowsMouse = false;
    bool measuringArmed = false;
    bool polarShown = false;
    std::int32_t dcode = 0;
    // Either bank holds a layer; the selected bank holds one.
    bool anyLayers = false;
    bool anySelected = false;
};

// What the stencil generator, which sits above the view, answers for the
// menu: the selection is a pair its pair commands take, and a model is kept.
// An empty answer is no.
struct CONTEXT_MENU_STENCIL_HOOKS {
    std::function<bool()> homebasePair;
    std::function<bool()> modelLoaded;
};
CONTEXT_MENU_STENCIL_HOOKS& ContextMenuStencilHooks();

// The situation of the job, the current tool and the view's options now.
CONTEXT_MENU_SITUATION CurrentContextMenuSituation(Job& job);

// The view's context menu, item by item, in the order shown.
std::vector<CONTEXT_MENU_ITEM> ContextMenuItems(const CONTEXT_MENU_SITUATION& situation);

} // namespace kv::view
