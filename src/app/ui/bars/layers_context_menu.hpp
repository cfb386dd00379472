#pragma once

class QPoint;
class QWidget;

namespace kv {

// The layer menu of the Layers bar, its checks, texts and states set for the
// layer as it opens; runs until an item is chosen or the menu closes.
void RunLayerMenu(int layer, const QPoint& globalPos, QWidget* parent);

} // namespace kv
