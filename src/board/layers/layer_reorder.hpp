#pragma once

#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"

#include <array>
#include <cstdint>

namespace kv {

// One layer's place in the table while it is out of it: descriptor,
// element counters and both banks' sub-layers. Whoever takes a layer out
// puts it in again.
struct TakenLayer {
    LYDESC desc;
    std::array<std::uint32_t, 6> counts{};
    std::array<LAYER_ENTRY, 2> entries{};
};
// The layer's place emptied into taken; its descriptor is left as it was.
void TakeLayerOut(int layer, TakenLayer& taken);
// Taken put at the layer, which must be empty.
void PutLayerIn(int layer, TakenLayer& taken);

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
