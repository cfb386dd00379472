#pragma once

#include <cstdint>

namespace kv {

struct ARC_CHORD_PARAMS;

// Routing ▸ Remove Lead-In: the lead of every selected path that has one
// taken away; paths without a lead are left and not counted. The result of
// RunPathCommand.
int RemoveLeadIns();

// Routing ▸ Reset Precedences: precedence 0 for every selected path, each
// counted as changed. The result of RunPathCommand.
int ResetPrecedences();

// Routing ▸ Chords To Arcs: every selected path simplified within the
// tolerance (database units), its statement recorded first; "<n> vertices
// removed" unless the command failed. The result of RunPathCommand.
int RoutingChordsToArcs(std::int32_t tolerance);

// Routing ▸ Arcs To Chords after its dialog: the arcs of every selected path
// made chords as the parameters say, the RoutingArcsToChords statement
// (method name, the method's length in database units, its angle) recorded
// first; "<n> paths converted". The result of RunPathCommand.
int RoutingArcsToChords(const ARC_CHORD_PARAMS& params);

// Routing ▸ Arc Chamfers ▸ Add and Remove (statement RoutingChamfers(add)):
// the corners between straight edges of every selected path rounded with
// arcs of the radius, or such arcs (of at most the radius, about a quarter
// turn) made sharp corners again. The result of RunPathCommand.
int RoutingChamfers(bool add, std::int32_t radius);

} // namespace kv
