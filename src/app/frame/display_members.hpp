#pragma once

namespace kv {

class DispatchTable;

// The display and cursor switches as properties: element kinds shown, the
// outline display, four-corner frames, the crosshair and polar read-out, the
// selection display mode, and the skeleton conversion's two options. A
// switch a menu command owns is changed by sending that command, so menus,
// toolbars and the view follow as for the user.
void BindDisplayMembers(DispatchTable& table);

} // namespace kv
