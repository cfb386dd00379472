#pragma once

namespace kv {

class DispatchTable;

// Binds the view-state members: ZoomLevel, CursorX, CursorY,
// SelectionCrossing, CursorRelative, InsertAsPaint, NanometerResolution, SelectAll,
// ClearSelection, InvertSelection, GetCursorPosition and SaveToSVG (which
// says it is not available yet while no SVG writer is installed).
void BindViewStateMembers(DispatchTable& table);

} // namespace kv
