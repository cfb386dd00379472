#pragma once

class QWidget;

namespace kv {

// "Center Layers In Frame": layer by layer or as a group; false on Cancel.
bool AskCenterLayersTogether(bool& together, QWidget* parent);

} // namespace kv
