#pragma once

class QMainWindow;
class QWidget;

namespace kv {

class DispatchTable;

// The members that need the main window itself: its native handle (0 where
// the window system gives none, offscreen or on Wayland) and the keyboard
// focus for the view. Bound while the window lives.
void BindMainWindowMembers(DispatchTable& table, QMainWindow& frame, QWidget& view);

} // namespace kv
