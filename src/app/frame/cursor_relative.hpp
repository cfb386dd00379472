#pragma once

namespace kv {

// Coordinates shown relative to the relative origin (on) or absolute (off,
// the relative origin back at (0, 0)); with autosetOrigin switching on first
// puts the relative origin at the crosshair. Records CursorRelative.
void SetCursorRelative(bool on, bool autosetOrigin);

// While a measurement shows dx and dy, the coordinate modes cannot change.
bool DeltaDisplayOn();

} // namespace kv
