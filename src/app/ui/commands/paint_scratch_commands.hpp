#pragma once

#include "board/layers/paint_scratch.hpp"

#include <functional>

class QWidget;

namespace kv {

class CommandTable;

// An enabler showing the state: the item is enabled as it says and takes its
// text, or its menu text again when the state gives none.
std::function<bool()> MenuStateEnabler(CommandTable& commands, int id,
                                       std::function<MENU_ITEM_STATE()> state);

// The Edit/Paint And Scratch commands on the current layer; dialogs open over
// the parent.
void AddPaintScratchCommands(CommandTable& commands, QWidget* parent);

// While it lives the per-layer commands (Expose Scratch, Separate, Combine,
// Convert To Positive) and their menu states take this layer in place of the
// current one: a window's own menu runs them on its row so.
class PerLayerCommandTarget {
public:
    explicit PerLayerCommandTarget(int layer);
    ~PerLayerCommandTarget();
    PerLayerCommandTarget(const PerLayerCommandTarget&) = delete;
    PerLayerCommandTarget& operator=(const PerLayerCommandTarget&) = delete;

private:
    int previous_;
};

} // namespace kv
