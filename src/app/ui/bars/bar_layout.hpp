#pragma once

#include "app/ui/bars/main_frame_bars.hpp"

#include <functional>
#include <string>

class QMainWindow;

namespace kv {

// Which bars a group command shows; the others are hidden.
enum class BarGroup {
    kNone,
    kAll,
    // Main, AddOns, Current, Position, Screen, Layers and Editing.
    kCommon,
    // What a saved layout starts from: all but Custom Properties, Custom
    // Scripts, Macro and Scripts.
    kSavedStart,
};

void ShowBarGroup(const MainFrameBars& bars, BarGroup group);

// Opens (true) or closes the navigation window.
using NavigationSwitch = std::function<void(bool)>;

// The default arrangement: Main, Current, Selection, AddOns and Favorites in
// the first top row with Custom Properties docked below; Position, Screen
// and Visibility in a bottom row, Custom Scripts, Macro and Scripts in the
// next; Layers docked left; Editing and Insert in one right column, Routing
// in the next. Each bar may dock only on its own sides.
void ArrangeDefaultBars(QMainWindow& frame, const MainFrameBars& bars);

// The arrangement saved for the primary screen's size below the registry
// root, with the navigation window's placement and "On"; without one, the
// default arrangement with the common bars and the navigation window
// closed. A store that cannot be written is reported and the saved layout
// loaded all the same.
void RestoreBarLayout(QMainWindow& frame, const MainFrameBars& bars,
                      const std::string& registryRoot, const NavigationSwitch& showNavigation);
// Saves the arrangement under the primary screen's size, and the navigation
// window's "On" and, while it is open, its placement.
void SaveBarLayout(const QMainWindow& frame, const std::string& registryRoot);

inline constexpr const char* kRegistryAccessProblemText =
    "Registry access problem.\nError message is:\n%s\nTrying to access key: %s in "
    "HKEY_CURRENT_USER\nCheck access rights for your current login into Windows.";

} // namespace kv
