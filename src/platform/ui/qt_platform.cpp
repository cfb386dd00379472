/*
 * Installs its own member objects as the platform set for as long as it lives, then puts the
 * previous set back.
 */
#include "platform/ui/qt_platform.hpp"

namespace kv::platform {

QtPlatform::QtPlatform()
    : previous_(Install({&boxes, &statusBar, &busyUi, &pump, &progressWindows, nullptr, &clipboard,
                         &webFetch, &streams})) {}

QtPlatform::~QtPlatform() {
    // The body runs before the members are destroyed, so the installed set does not point at dead
    // objects.
    Install(previous_);
}

void QtPlatform::SetMainWindow(QWidget* window) {
    boxes.SetMainWindow(window);
    busyUi.SetMainWindow(window);
}

std::unique_ptr<QtPlatform> InstallQtPlatform() {
    return std::make_unique<QtPlatform>();
}

} // namespace kv::platform
