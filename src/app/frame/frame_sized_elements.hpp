#pragma once

namespace kv {

class Job;

// Records InsertFrameSizedPolygon and inserts the frame as a region.
void InsertFrameSizedPolygon(Job& job);
// Records InsertFrameSizedContour and inserts the frame's four sides as
// traces of the insertion D-code into the visible insertion layers, one
// edit.
void InsertFrameSizedContour(Job& job);
// Inserts a flash of the frame's size at its centre, its D-code made
// current; nothing when no D-code could be made.
void InsertFrameSizedPad(Job& job);

} // namespace kv
