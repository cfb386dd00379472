#pragma once

namespace kv {

class Job;

// The allowed centre offset of the stencil check in percent, kept for the
// run; 5 at first.
double& StencilCheckOffsetPercent();
// 0..100.
bool IsStencilCheckOffset(double percent);

// The stencil check's engine is installed.
bool CanRunStencilCheck();
// The check with the offset, once the offset is stored.
void RunStencilCheck(double offsetPercent);

// The markers of the last check are the stencil check's and there is one.
bool HasStencilCheckMarkers();

// Each kind among the stencil check's markers gets one of consecutive empty
// layers from layer 1 up, with a 40-mil target flash at each of its markers'
// centres, in one undo step; "Markers stored in layer(s) %s". False, with
// its error box, when there are not enough empty layers.
bool StoreCheckMarkers(Job& job);

} // namespace kv
