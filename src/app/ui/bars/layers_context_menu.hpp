#pragma once

#include "foundation/numbers/int_ranges.hpp"
#include "layers/table/layer_transfers.hpp"

#include <functional>
#include <optional>

class QPoint;
class QWidget;

namespace kv {

// The layer menu's dialogs that libraries above the shell own, installed by
// them before the menu opens; an item whose dialog is missing shows
// disabled.
struct LayerMenuDialogs {
    // The layer's colour dialog; true when a colour changed.
    std::function<bool(int layer, QWidget* parent)> chooseColor;
    // Where a transfer or swap of the layer goes, the suggested layer
    // offered first; nothing when cancelled.
    std::function<std::optional<IntRange>(LayerMoveOperation operation, int layer, int suggested,
                                          QWidget* parent)>
        chooseDestination;
};
LayerMenuDialogs& TheLayerMenuDialogs();

// The layer menu of the Layers bar, its checks, texts and states set for the
// layer as it opens; runs until an item is chosen or the menu closes.
void RunLayerMenu(int layer, const QPoint& globalPos, QWidget* parent);

} // namespace kv
