#pragma once

#include "app/ui/bars/bar_ids.hpp"

#include <span>
#include <string_view>

namespace kv {

// Which states of an icon bar's button have an image of their own; a state
// without one shows the normal image.
enum BarButtonLooks : unsigned {
    kNormalImageOnly = 0,
    kOwnDisabledImage = 0x1,
    kOwnHotImage = 0x2,
};

// One button of a bar: its command, its icon (a standard name of the desktop's
// icon theme, or one of the bars' own drawings, see BarIcon), the name the
// command gets when no menu item named it first, and its own images. A row
// of command 0 ends a table.
struct BarButton {
    int id;
    std::string_view icon;
    std::string_view tip;
    unsigned looks = kNormalImageOnly;
};

// The buttons of the icon toolbars (Main, Editing, Insert, Routing, Macro),
// the AddOns bar and the Screen and Visibility bars, in their order; empty
// for the other bars.
std::span<const BarButton> BarButtons(BarId bar);

// The button of the Screen bar that shows the grid spacing.
inline constexpr int kGridSpacingButton = 32790;

} // namespace kv
