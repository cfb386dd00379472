#pragma once

namespace kv {

// "Working on D Code %d, layer %d": the working text of the passes that walk
// a layer's pads D-code by D-code.
void OverlapWorkingStatus(int dcodeNumber, int layer);

} // namespace kv
