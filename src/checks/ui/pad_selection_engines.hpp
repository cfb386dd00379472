#pragma once

namespace kv {

// Fills the selection seams of Copper Pads With Plated Holes and Off-Center
// Pads: each selects through the selection engine and returns the count.
void InstallPadSelectionEngines();

} // namespace kv
