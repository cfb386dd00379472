#pragma once

namespace kv {

// Routing ▸ Remove Lead-In: the lead of every selected path that has one
// taken away; paths without a lead are left and not counted. The result of
// RunPathCommand.
int RemoveLeadIns();

// Routing ▸ Reset Precedences: precedence 0 for every selected path, each
// counted as changed. The result of RunPathCommand.
int ResetPrecedences();

} // namespace kv
