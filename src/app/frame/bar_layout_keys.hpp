#pragma once

#include <string>
#include <string_view>

namespace kv {

// The bar arrangement is kept per screen size below the registry root, in
// the keys the first release wrote: "Persistence" for the bars' state and
// "Persistence-Summary" beside it, while the window placements keep their
// "Persistance".
std::string BarLayoutSection(int screenWidth, int screenHeight);
// The section's summary key: its "ScreenCX" tells that a layout was saved.
std::string BarLayoutSummarySection(int screenWidth, int screenHeight);
inline constexpr std::string_view kBarLayoutStateValue = "State";
inline constexpr std::string_view kBarLayoutScreenCXValue = "ScreenCX";
inline constexpr std::string_view kBarLayoutScreenCYValue = "ScreenCY";

// The navigation window's placement and its "On" below the root.
inline constexpr std::string_view kNavigationViewKey = "Persistance/NavigationView";
inline constexpr std::string_view kNavigationViewOnValue = "On";

// Deletes every screen size's saved arrangement below the registry root;
// true when there was none left.
bool DeleteSavedBarLayouts(const std::string& registryRoot);

} // namespace kv
