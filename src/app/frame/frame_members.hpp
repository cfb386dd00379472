#pragma once

namespace kv {

class DispatchTable;

// The automation's cursor and frame members: MoveCursor, FrameAllData,
// CenterDataInFrame, MoveCursorToCenterOfFramedData, DragFrame,
// InsertFrameSizedPolygon, InsertFrameSizedContour and the WellFormedMethod
// property.
void BindFrameMembers(DispatchTable& table);

} // namespace kv
