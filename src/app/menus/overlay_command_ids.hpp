#pragma once

namespace kv {

// The View menu's overlay commands and the Blankouts popup's Show and
// Delete All.
enum OverlayCommandId : int {
    kCmdDisplayGrid = 32789,
    kCmdGridUnits = 32790,
    kCmdGridAnchored = 32914,
    kCmdGridDraggable = 32915,
    kCmdGridFixedInterval = 32916,
    kCmdGridZoomInterval = 32917,
    kCmdToggleGridAnchoring = 1287,
    kCmdToggleGridInterval = 1288,
    kCmdMarkPosition = 32990,
    kCmdToggleFrameVisible = 33360,
    kCmdCrosshairFollowsMouse = 32933,
    kCmdFullScreenCursor = 32792,
    kCmdShowBlankouts = 33154,
    kCmdDeleteAllBlankouts = 33157,
};

} // namespace kv
