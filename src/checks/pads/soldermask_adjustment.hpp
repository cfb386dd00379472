#pragma once

#include "geometry/primitives/simple_pad.hpp"

#include <cstdint>

namespace kv {

// The flash as a pad of the soldermask adjustment: round for round and tool
// apertures, else a rectangle of its (rotated) extent; a custom shape by the
// piece under its origin. kNoSimplePad when the shape has no usable extent.
SIMPLE_PAD MaskPadFromFlash(const DBP& flash);

// Adjust Existing Soldermask: on each side with a visible outer copper and a
// visible soldermask layer, every flashed pad grown to 120% of its area goes
// to a new "Adjusted ... soldermask" layer when an opening holds its centre,
// else to a new "Missing ... soldermask" layer; one edit step. Everything the
// command needs (layers and D-code numbers) is checked before anything is
// made, and a failure leaves the board as it was. False on a failure (told).
bool AdjustExistingSoldermask();

} // namespace kv
