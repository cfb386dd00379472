#pragma once

#include "app/ui/bars/bar_ids.hpp"

#include <span>
#include <string_view>

namespace kv {

// One button of a bar: its command, its icon (a standard name of the desktop's
// icon theme, or one of the bars' own drawings, see BarIcon) and the name the
// command gets when no menu item named it first.
struct BarButton {
    int id;
    std::string_view icon;
    std::string_view tip;
};

// The buttons of the icon toolbars (Main, Editing, Insert, Routing, Macro),
// the AddOns bar and the Screen and Visibility bars, in their order; empty
// for the other bars.
std::span<const BarButton> BarButtons(BarId bar);

// The button of the Screen bar that shows the grid spacing.
inline constexpr int kGridSpacingButton = 32790;

} // namespace kv
