#pragma once

namespace kv {

class DispatchTable;

// The polygon conversions of the selection as script methods: each checks
// its tolerance or D-code, stores what the conversion reads and runs it over
// the selection conversion engine, answering its count (-1 on a refused
// argument; error 142 while the engine is missing). Besides them the arc
// draws' conversions to chords (over the frame) and to quadrant arcs.
void BindPolygonConversionMembers(DispatchTable& table);

} // namespace kv
