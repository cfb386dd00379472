#pragma once

class QWidget;

namespace kv {

class CommandTable;

namespace view {
class CZorb7View;
} // namespace view

// Setup ▸ Frame: grab the lower-left or upper-right corner (33061, 33095,
// checked on the grabbed one), Corners (33106), Make Default (33240), From
// Default (33576); Setup's Surround All Data (32816) and the polygon repair
// method (33729); Insert ▸ Frame-Sized: Contour (32935) and Pad (32876),
// enabled once their layer and D-code services are filled, and Polygon
// (32936).
void AddFrameCommands(CommandTable& commands, QWidget* owner, view::CZorb7View& view);

} // namespace kv
