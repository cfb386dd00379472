#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// A window rectangle in desktop pixels, y growing downwards.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// A window's stored placement: the values "flags", "showCmd" and "x1".."y2".
struct WindowPlacementValues {
    int flags = -1;
    int showCmd = -1;
    WindowRect normal;
    friend bool operator==(const WindowPlacementValues&, const WindowPlacementValues&) = default;
};

// The key names joined with '/'.
std::string JoinRegistryKeys(std::initializer_list<std::string_view> keys);

// Writes the six values under the current user's key.
void SaveWindowPlacement(const WindowPlacementValues& placement, std::string_view key);
// Reads "flags" and "showCmd" (default -1) and each coordinate (default: the
// value it has); a negative coordinate becomes 0.
void LoadWindowPlacement(WindowPlacementValues& placement, std::string_view key);

// One screen: its whole area and the part windows may use.
struct ScreenArea {
    WindowRect geometry;
    WindowRect available;
};

// Where a restored window goes: the stored rectangle is moved by the offset
// of the available area within the screen nearest its top-left corner, and
// to that area's top-left corner when its own lies outside the area. With no
// screens it is left as stored.
WindowRect PlaceRestoredWindow(const WindowRect& stored, std::span<const ScreenArea> screens);

// Normalises the rectangle and clamps it into the desktop; a side shorter
// than its minimum is widened to it and moved back inside, never past the
// desktop's left or top.
WindowRect ClampRectToDesktop(WindowRect rect, int minimumWidth, int minimumHeight,
                              const WindowRect& desktop);

} // namespace kv
