#pragma once

#include <cstdint>

namespace kv {

// What the Layers bar's clicks, keys and drags do to the layer table.

enum LayerClickModifier : unsigned {
    kLayerClickShift = 1,
    kLayerClickCtrl = 2,
};

// A double click on `clicked` with `previous` the current layer before the
// click: Shift+Ctrl shows exactly the range between them, Shift switches the
// range on, Ctrl off, neither toggles the clicked layer. True when a layer
// holding data changed.
bool ApplyLayerDoubleClick(int previous, int clicked, unsigned modifiers);
// Sets the flag bit of every layer that carries the layer's board-layer
// number (0 included); true when a changed layer holds data.
bool SetBoardLayerFlag(int layer, std::uint8_t bit, bool on);
// The keys and items that act on a layer: the view is redrawn when visible
// data changed, the layer bars refreshed.
void ToggleLayerShown(int layer);
void ToggleLayerFlag(int layer, std::uint8_t bit);
// N and V: the board layer's layers take the opposite of the layer's bit.
void FlipBoardLayerFlag(int layer, std::uint8_t bit);
// Board Layer ON and OFF.
void SwitchBoardLayer(int layer, bool on);

// A drop of `source` on the line of `target` that would leave the layer
// where it is: onto itself or onto the layer right after it.
bool IsPointlessLayerDrop(int source, int target);
// The drop's move, one undo step: the layer inserted before `target`, the
// layer bars refreshed, "L%d -> L%d" on the status bar, the job modified.
void MoveDroppedLayer(int source, int target);

} // namespace kv
