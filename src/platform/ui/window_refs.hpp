#pragma once

#include "platform/busy_ui.hpp"

class QWidget;

namespace kv::platform {

// A widget as the engine's opaque window reference, and back. The way back
// only finds widgets that still exist, so a stale reference gives null.
WindowRef ToWindowRef(const QWidget* widget);
QWidget* WidgetOfRef(WindowRef window);

} // namespace kv::platform
