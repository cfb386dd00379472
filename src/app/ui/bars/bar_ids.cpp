/*
 * Holds the fixed table of the main frame's bars, which code that treats them all alike loops
 * over. Each row ties a window id to a title and to the kind of widget, tool bar or dock.
 */
#include "app/ui/bars/bar_ids.hpp"

#include <array>

namespace kv {

namespace {

// The rows stand in creation order, not in id order: Current (59402) comes before Screen (59398).
constexpr std::array kBars{
    BarDescription{BarId::kMain, "Main", BarKind::kToolBar},
    BarDescription{BarId::kCurrent, "Current", BarKind::kToolBar},
    BarDescription{BarId::kSelection, "Selection", BarKind::kToolBar},
    BarDescription{BarId::kCustomProperties, "Custom Properties", BarKind::kDock},
    BarDescription{BarId::kLayers, "Layers", BarKind::kDock},
    BarDescription{BarId::kEditing, "Editing", BarKind::kToolBar},
    BarDescription{BarId::kInsert, "Insert", BarKind::kToolBar},
    BarDescription{BarId::kRouting, "Routing", BarKind::kToolBar},
    BarDescription{BarId::kPosition, "Position", BarKind::kToolBar},
    BarDescription{BarId::kScreen, "Screen", BarKind::kToolBar},
    BarDescription{BarId::kVisibility, "Visibility", BarKind::kToolBar},
    BarDescription{BarId::kFavorites, "Favorites", BarKind::kToolBar},
    BarDescription{BarId::kCustomScripts, "Custom Scripts", BarKind::kToolBar},
    BarDescription{BarId::kMacro, "Macro", BarKind::kToolBar},
    BarDescription{BarId::kScripts, "Scripts", BarKind::kToolBar},
    BarDescription{BarId::kAddOns, "AddOns", BarKind::kToolBar},
};

} // namespace

// The span refers to constant static data, so it stays valid for the whole run.
std::span<const BarDescription> MainFrameBarTable() {
    return kBars;
}

} // namespace kv
