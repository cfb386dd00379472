#pragma once

namespace kv {

// The view's routing tools, each working on the routing path clicked:
// Insert Break Tabs (33659, the tabs dialog first), Set Plunge (33388, with
// its SetRoutPlungeClosestToPoint statement), Set Plunge At Mid Edge (34082)
// and the Properties Tool (33379: with Shift only the path's description).
// A changed path replaces the clicked one in one undo step; the dialogs
// belong to the active window. Binds the script method
// SetRoutPlungeClosestToPoint (the nearest path's join point, "Can't pick a
// path" when there is none).
void InstallRoutingTools();

} // namespace kv
