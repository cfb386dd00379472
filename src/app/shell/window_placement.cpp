/*
 * Stores window placements in the registry and fits restored rectangles to the screens there are
 * now. Loading only replaces negative coordinates by 0; PlaceRestoredWindow then suits a rectangle
 * to its nearest screen, and ClampRectToDesktop forces one into given bounds. Stored numbers may
 * be extreme, so the sums are made in 64 bits and saturate on the way back to int.
 */
#include "app/shell/window_placement.hpp"

#include "foundation/files/registry.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kv {

namespace {

void WriteInt(std::string_view key, const char* name, int value) {
    // A negative value is stored as its 32-bit pattern, so -1 goes in as 4294967295.
    RegWriteDword(HKEY_CURRENT_USER, key, name, static_cast<std::uint32_t>(value));
}

int ReadInt(std::string_view key, const char* name, int fallback) {
    std::int32_t value = 0;
    return CRegistry(HKEY_CURRENT_USER).ReadDword(key, name, value) ? value : fallback;
}

int ReadCoordinate(std::string_view key, const char* name, int current) {
    // The floor of 0 applies to the fallback too, so a negative current coordinate changes even
    // when nothing is stored.
    return std::max(ReadInt(key, name, current), 0);
}

// Stored coordinates come from a file, so sums saturate instead of wrapping.
int SaturatedSum(std::int64_t a, std::int64_t b) {
    return static_cast<int>(std::clamp<std::int64_t>(a + b, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Squared distance from a point to the nearest point of the rectangle.
double DistanceSquared(const WindowRect& rect, int x, int y) {
    // Right and bottom lie just outside the rectangle, hence the + 1: with right = 1920, x = 1919
    // is at distance 0 and x = 1920 at distance 1.
    const double dx = x < rect.left ? rect.left - x : (x >= rect.right ? x - rect.right + 1 : 0);
    const double dy = y < rect.top ? rect.top - y : (y >= rect.bottom ? y - rect.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

// Clamps [low, high) into [min, max) and widens it to the minimum size.
void ClampSpan(int& low, int& high, int minimum, int min, int max) {
    if (low > high) {
        std::swap(low, high);
    }
    // std::clamp requires min <= max, so the bounds must come in order.
    low = std::clamp(low, min, max);
    high = std::clamp(high, min, max);
    if (std::int64_t{high} - low < minimum) {
        high = SaturatedSum(low, minimum);
        // Widening may pass the far edge, and then the span is moved back. With bounds 0 to 1000
        // and minimum 300, 900..950 becomes 900..1200 and then 700..1000. If the bounds are
        // narrower than the minimum, low stays at min and high runs past max.
        if (high > max) {
            low = static_cast<int>(std::max<std::int64_t>(min, std::int64_t{max} - minimum));
            high = SaturatedSum(low, minimum);
        }
    }
}

} // namespace

std::string JoinRegistryKeys(std::initializer_list<std::string_view> keys) {
    std::string joined;
    for (std::string_view key : keys) {
        // Empty names at the front add no separator, but a later one does: "A", "", "B" gives
        // "A//B".
        if (!joined.empty()) {
            joined += '/';
        }
        joined += key;
    }
    return joined;
}

void SaveWindowPlacement(const WindowPlacementValues& placement, std::string_view key) {
    WriteInt(key, "flags", placement.flags);
    WriteInt(key, "showCmd", placement.showCmd);
    WriteInt(key, "x1", placement.normal.left);
    WriteInt(key, "y1", placement.normal.top);
    WriteInt(key, "x2", placement.normal.right);
    WriteInt(key, "y2", placement.normal.bottom);
}

void LoadWindowPlacement(WindowPlacementValues& placement, std::string_view key) {
    placement.flags = ReadInt(key, "flags", -1);
    placement.showCmd = ReadInt(key, "showCmd", -1);
    WindowRect& rect = placement.normal;
    rect.left = ReadCoordinate(key, "x1", rect.left);
    rect.top = ReadCoordinate(key, "y1", rect.top);
    rect.right = ReadCoordinate(key, "x2", rect.right);
    rect.bottom = ReadCoordinate(key, "y2", rect.bottom);
}

WindowRect PlaceRestoredWindow(const WindowRect& stored, std::span<const ScreenArea> screens) {
    if (screens.empty()) {
        return stored;
    }
    const ScreenArea* nearest = &screens.front();
    double best = std::numeric_limits<double>::infinity();
    for (const ScreenArea& screen : screens) {
        const double distance = DistanceSquared(screen.geometry, stored.left, stored.top);
        // The strict comparison lets the earlier screen win a tie, such as when two screens
        // overlap at the point.
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    const WindowRect& area = nearest->available;
    // A panel along the top shows up here: with the geometry's top at 0 and the available top at
    // 30, a window stored at y 100..400 goes to 130..430.
    const std::int64_t dx = std::int64_t{area.left} - nearest->geometry.left;
    const std::int64_t dy = std::int64_t{area.top} - nearest->geometry.top;
    WindowRect placed{SaturatedSum(stored.left, dx), SaturatedSum(stored.top, dy),
                      SaturatedSum(stored.right, dx), SaturatedSum(stored.bottom, dy)};
    // Only the top-left corner is tested, so a large window may still reach past the area's right
    // or bottom. The fallback keeps the stored width and height.
    if (!area.Contains(placed.left, placed.top)) {
        placed = {area.left, area.top,
                  SaturatedSum(area.left, std::int64_t{stored.right} - stored.left),
                  SaturatedSum(area.top, std::int64_t{stored.bottom} - stored.top)};
    }
    return placed;
}

WindowRect ClampRectToDesktop(WindowRect rect, int minimumWidth, int minimumHeight,
                              const WindowRect& desktop) {
    ClampSpan(rect.left, rect.right, minimumWidth, desktop.left, desktop.right);
    ClampSpan(rect.top, rect.bottom, minimumHeight, desktop.top, desktop.bottom);
    return rect;
}

} // namespace kv
