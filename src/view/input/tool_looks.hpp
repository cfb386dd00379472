#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::view {

// Cursor ids: 32 x 32 pointers with a symbol beside the arrow; 0 is the
// standard arrow.
inline constexpr std::uint16_t kArrowCursor = 0;

// What the lookup reads besides the tool: its step, the modifier keys at that
// moment and the few settings some tools show.
struct TOOL_LOOK_CONTEXT {
    std::int32_t step = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // The rotate and mirror pivot is the cursor position.
    bool pivotAtCursor = false;
    // The edit engine measures between elements.
    bool measuringElements = false;
    bool inchUnits = false;
    // The text a script that waits for a point gave.
    std::string scriptText;
};

struct TOOL_LOOK {
    std::uint16_t cursor = kArrowCursor;
    // Empty with no tool: the main frame shows its idle text.
    std::string prompt;

    friend bool operator==(const TOOL_LOOK&, const TOOL_LOOK&) = default;
};

// The tool command's text; empty for an unknown command.
std::string ToolCommandText(std::uint32_t command);
TOOL_LOOK LookupToolLook(std::uint32_t command, const TOOL_LOOK_CONTEXT& context);
// Every tool command of the table, in its order.
std::vector<std::uint32_t> ToolCommandIds();

} // namespace kv::view
