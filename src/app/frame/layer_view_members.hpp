#pragma once

namespace kv {

class DispatchTable;

// The view and layer members: the view and layer commands a script sends as
// the user would choose them, the active-element count, the dragged outline,
// the palette, the questions about layers with data and the wait for a
// click in the view.
void BindLayerViewMembers(DispatchTable& table);

} // namespace kv
