#pragma once

namespace kv {

class DispatchTable;

// The view and layer members: the view and layer commands a script sends as
// the user would choose them, the active-element count, the dragged outline,
// the palette and the questions about layers with data.
void BindLayerViewMembers(DispatchTable& table);

} // namespace kv
