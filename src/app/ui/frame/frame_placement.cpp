/*
 * Carries a window's rectangle and maximised state from one run to the next through a registry
 * key. Saving shifts desktop coordinates by the space reserved at the screen's left and top;
 * restoring fits the stored rectangle to the screens present now and then clamps it to one of
 * them.
 */
#include "app/ui/frame/frame_placement.hpp"

#include "foundation/files/registry.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdint>

namespace kv {

namespace {

// The stored "showCmd" of a maximised and of a normal window.
constexpr int kShowMaximized = 3;
constexpr int kShowNormal = 1;
// A restored window is never made smaller than this.
constexpr int kMinimumSide = 200;

// Right and bottom lie one past the last pixel, unlike QRect::right(): x 10 with width 100 gives
// 110, not 109.
WindowRect ToWindowRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

// A Wayland client cannot place its own top-level window. The prefix test also accepts platform
// names such as "wayland-egl".
bool SizeOnly() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The available area of the screen that holds the point, else the primary's.
const QScreen* ScreenOf(const QPoint& point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

} // namespace

std::vector<ScreenArea> ScreenAreas() {
    std::vector<ScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.push_back(
            {ToWindowRect(screen->geometry()), ToWindowRect(screen->availableGeometry())});
    }
    return areas;
}

bool RestoreFramePlacement(QWidget& window, std::string_view key) {
    WindowPlacementValues stored;
    LoadWindowPlacement(stored, key);
    // A showCmd of -1 counts as nothing stored; the caller gets the same false as for a normal
    // window.
    if (stored.showCmd == -1) {
        return false;
    }
    const bool maximised = stored.showCmd == kShowMaximized;
    const std::vector<ScreenArea> screens = ScreenAreas();
    WindowRect placed = PlaceRestoredWindow(stored.normal, screens);
    if (const QScreen* screen = ScreenOf(QPoint(placed.left, placed.top))) {
        placed = ClampRectToDesktop(placed, kMinimumSide, kMinimumSide,
                                    ToWindowRect(screen->availableGeometry()));
    }
    if (SizeOnly()) {
        window.resize(placed.Width(), placed.Height());
    } else {
        window.setGeometry(placed.left, placed.top, placed.Width(), placed.Height());
    }
    return maximised;
}

void SaveFramePlacement(const QWidget& window, std::string_view key) {
    // A maximised window must store the rectangle it returns to, not the one that fills the
    // screen. Where Qt has no valid normal rectangle, the current geometry stands in.
    const QRect normal =
        window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    WindowRect rect = ToWindowRect(normal);
    if (const QScreen* screen = ScreenOf(normal.topLeft())) {
        // With a 40-pixel panel along the top of the screen the offset is (0, 40), so a window at
        // y 100 is stored with top 60. The screen's own desktop position stays in the numbers.
        const QPoint offset = screen->availableGeometry().topLeft() - screen->geometry().topLeft();
        rect = {rect.left - offset.x(), rect.top - offset.y(), rect.right - offset.x(),
                rect.bottom - offset.y()};
    }
    WindowPlacementValues placement;
    placement.flags = 0;
    placement.showCmd = window.isMaximized() ? kShowMaximized : kShowNormal;
    placement.normal = rect;
    SaveWindowPlacement(placement, key);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QSize size = primary->size();
        RegWriteDword(HKEY_CURRENT_USER, key, "CXScreen", static_cast<std::uint32_t>(size.width()));
        RegWriteDword(HKEY_CURRENT_USER, key, "CYScreen",
                      static_cast<std::uint32_t>(size.height()));
    }
}

} // namespace kv
