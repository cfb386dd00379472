#pragma once

namespace kv {

// The undo data kind of a layer move: {source, target}.
inline constexpr int kLayerReorderUndoKind = 9;

// Takes layer `from` out of the layer table and puts it at `to`, every layer
// between shifting one place towards `from`: descriptor, element counters
// and both banks' sub-layers travel together. Recounts the banks' highest
// used layers. False, nothing changed, for layers outside 1..255.
bool MoveLayerEntryTo(int to, int from);

// Registers the undo of data kind 9: the layer moved back.
void InstallLayerReorderUndo();

} // namespace kv
