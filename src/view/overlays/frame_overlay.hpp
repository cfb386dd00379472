#pragma once

namespace kv::view {

// The frame's outline XORed on the overlay target in the pen colour while
// the frame-visible bit is set: a second call removes it. A frame with both
// corners equal draws nothing.
void XorFrameOverlay();
// Command 33360: the frame removed, the bit flipped, the frame drawn when
// now visible; records FrameVisible with the new state.
void ToggleFrameVisible();

} // namespace kv::view
