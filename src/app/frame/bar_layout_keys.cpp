/*
 * Builds the registry key names for toolbar layouts and deletes the saved ones. A screen of 1920
 * by 1080 gives "Toolbars at 1920x1080\Persistence".
 */
#include "app/frame/bar_layout_keys.hpp"

#include "foundation/files/registry.hpp"
#include "foundation/text/format.hpp"

#include <optional>
#include <vector>

namespace kv {

namespace {

// Must stay equal to the fixed start of the text in ScreenKey, or deletion would pass over the
// saved keys.
constexpr std::string_view kBarLayoutPrefix = "Toolbars at ";

std::string ScreenKey(int screenWidth, int screenHeight) {
    return FormatString("Toolbars at %dx%d", screenWidth, screenHeight);
}

} // namespace

std::string BarLayoutSection(int screenWidth, int screenHeight) {
    return ScreenKey(screenWidth, screenHeight) + "\\Persistence";
}

std::string BarLayoutSummarySection(int screenWidth, int screenHeight) {
    return BarLayoutSection(screenWidth, screenHeight) + "-Summary";
}

bool DeleteSavedBarLayouts(const std::string& registryRoot) {
    const std::optional<std::vector<std::string>> keys =
        RegistryStore().SubKeys(HKEY_CURRENT_USER, SplitKeyPath(registryRoot));
    if (!keys) {
        return true;
    }
    bool all = true;
    for (const std::string& key : *keys) {
        if (key.starts_with(kBarLayoutPrefix)) {
            // Delete stands left of && so that one failure does not keep the remaining keys from
            // being deleted.
            all = Delete(registryRoot + "/" + key, nullptr, HKEY_CURRENT_USER) && all;
        }
    }
    return all;
}

} // namespace kv
