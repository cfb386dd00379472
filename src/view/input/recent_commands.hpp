#pragma once

#include <array>
#include <cstdint>

namespace kv::view {

// The two commands run last, most recent first, for the view's context menu;
// 0 for none. UI thread only.
using RecentCommands = std::array<std::uint32_t, 2>;
const RecentCommands& RecentCommandList();

// Every command the main frame runs; those the context menu shows anyway or
// that are not worth repeating are ignored, and so is one already listed.
void RememberRecentCommand(std::uint32_t command);
bool IsRecentCommand(std::uint32_t command);
void ForgetRecentCommands();

} // namespace kv::view
