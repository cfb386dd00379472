#pragma once

namespace kv {

class DispatchTable;

// The properties whose value is an option text: Gerber number formats, drill,
// rout, HPGL and DRC run options, the Gerber reader's keyword choices, the
// grid, marker, view centre, frame, workspace and the chosen layers. A get
// gives a text that a put of the same text leaves unchanged.
void BindOptionTextMembers(DispatchTable& table);

} // namespace kv
