#pragma once

#include "view/input/tool_clicks.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>
#include <functional>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// The work of a tool whose owner sits above the view (the netlist's
// connectivity tool, for one). Empty parts do nothing.
struct INSTALLED_TOOL {
    // Once the tool became current; a refusal ends the tool again.
    std::function<void(Job& job, std::int32_t argument)> setUp;
    std::function<void(Job& job, VIEW_STATE& view, TOOL_STATE& state, const CLICK_KEYS& keys)>
        click;
    // As the tool stops; true when it cleared the picked element itself.
    std::function<bool()> leave;
};

// Installs (or, with an empty tool, removes) the command's work.
void InstallTool(std::uint32_t command, INSTALLED_TOOL tool);
// Null when nothing is installed for the command.
const INSTALLED_TOOL* FindInstalledTool(std::uint32_t command);

} // namespace kv::view
