#pragma once

namespace kv {

class Job;

// Forgets the net compare result and the net names (a table of the three
// reserved names is left alone): the netlist extractions and the
// design-rule check start with it.
void ResetNetlistState(Job& job);
// That and the REF start layer: every clear of the board runs it
// (InstallDocumentServices registers it).
void ClearNetData(Job& job);

} // namespace kv
