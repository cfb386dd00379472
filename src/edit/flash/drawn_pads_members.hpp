#pragma once

namespace kv {

class DispatchTable;

// The drawn-pad library's members: DrawnPads, AddToDrawnPadsLibrary,
// DrawnPadsFromLibrary and the three DrawnPadsSetup... members, which check
// every argument before a setting changes (error 136, 18 for a D code).
void BindDrawnPadsLibraryMembers(DispatchTable& table);

} // namespace kv
