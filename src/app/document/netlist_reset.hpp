#pragma once

namespace kv {

class Job;

// Forgets the net compare result and the net names: the netlist extractions
// and the design-rule check start with it, and every clear of the board runs
// it (InstallDocumentServices registers it).
void ResetNetlistState(Job& job);

} // namespace kv
