#pragma once

#include <array>
#include <cstdint>

namespace kv::view {

// The modifier state of a key: Shift 1, Ctrl 2, Alt 4, summed.
enum KeyModifier : int { kKeyShift = 1, kKeyCtrl = 2, kKeyAlt = 4 };

enum class KeyAction : std::uint8_t {
    kNone,
    // Post the command of `value` to the main frame.
    kPost,
    // Run the command of `value` at once.
    kSend,
    // The selection criterion of code `value`.
    kCriterion,
    // Shift+Ctrl+E: step through the inspected polygon's outline and holes.
    kStepOutline,
    // Shift+Ctrl+J: the crosshair to the next vertex's aligned position.
    kAlignNextVertex,
    // Shift+Ctrl+N: the current net field takes the focus.
    kFocusNetField,
    // Shift+Ctrl+U: the kept current-state byte restored.
    kRestoreStateByte,
    // Shift+Ctrl+Z: the zoom level field takes the focus.
    kFocusZoomField,
};

struct KEY_CELL {
    KeyAction action = KeyAction::kNone;
    std::uint32_t value = 0;
    // The Layers list then takes the focus (L with a modifier).
    bool focusLayers = false;

    friend bool operator==(const KEY_CELL&, const KEY_CELL&) = default;
};

// A key's cells for no modifier, Shift, Ctrl and Shift+Ctrl.
using KEY_ROW = std::array<KEY_CELL, 4>;

// The cell of the row for the modifier state: none with Alt.
KEY_CELL CellForModifiers(const KEY_ROW& row, int modifiers);

// The letter's row ('A'..'Z'); null for anything else.
const KEY_ROW* LetterKeyRow(char letter);

// The rows of the other keys the view posts commands for.
enum class ViewKey : std::uint8_t {
    kBackspace,
    kPlus,
    kEnd,
    kHome,
    kZero,
    kMinus,
};
const KEY_ROW& ViewKeyRow(ViewKey key);

// F8: the trace-editing tool to post, from the last one used and the
// current tool: with a trace-editing tool current, Shift steps to the next
// of 33450..33458 and Ctrl to the previous, wrapping.
std::uint32_t CycleTraceEditTool(std::uint32_t current, std::uint32_t last, int modifiers);

} // namespace kv::view
