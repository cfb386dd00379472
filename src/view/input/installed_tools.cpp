/*
 * Maps a command number to the callbacks of its tool, in one table made on first use; installing a
 * command again replaces its earlier callbacks.
 */
#include "view/input/installed_tools.hpp"

#include <map>
#include <utility>

namespace kv::view {

namespace {

std::map<std::uint32_t, INSTALLED_TOOL>& InstalledTools() {
    static std::map<std::uint32_t, INSTALLED_TOOL> tools;
    return tools;
}

} // namespace

void InstallTool(std::uint32_t command, INSTALLED_TOOL tool) {
    if (!tool.setUp && !tool.click && !tool.leave) {
        InstalledTools().erase(command);
        return;
    }
    InstalledTools()[command] = std::move(tool);
}

const INSTALLED_TOOL* FindInstalledTool(std::uint32_t command) {
    // std::map keeps its entries in place, so the returned pointer outlives changes to other
    // commands but not the removal of this one.
    const auto found = InstalledTools().find(command);
    return found == InstalledTools().end() ? nullptr : &found->second;
}

} // namespace kv::view
