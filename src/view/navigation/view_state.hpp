#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv::view {

// The view position in database units and the render geometry derived from it
// and the window's size. Database y grows upward, pixel y downward. Every
// conversion is formed in double or 64 bits and clamped before it narrows: at
// the smallest zoom the centre plus half the window passes the int32_t range.
struct VIEW_STATE {
    lPOINT centre{0, 0};
    // 1.0 shows the board at true size; larger magnifies.
    double zoom = 1.0;
    lPOINT crosshair{0, 0};
    lPOINT crosshairPixel{0, 0};
    double referenceZoom = 1.0;
    double previousZoom = 1.0;

    DPOINT pixelsPerMm{96.0 / 25.4, 96.0 / 25.4};
    DPOINT pixelsPerUnit{0, 0};
    double maxZoom = 1.0;

    // W and H: the largest pixel indices; cx and cy: W / 2 and H / 2.
    lPOINT maxPixel{1, 1};
    lPOINT centrePixel{0, 0};
    // Pixels per database unit, and the halves.
    DPOINT scale{1, 1};
    DPOINT halfScale{0.5, 0.5};
    lRECT visibleWindow{0, 0, 0, 0};

    // False while the window is narrower or lower than two pixels: fitting
    // does nothing then.
    bool hasSize = false;
    // What the view shows is out of date.
    bool viewChanged = false;
    // While above zero nothing may draw into the view.
    int drawSuspend = 0;
    // The pen of the XOR overlays: 0 while the view has the focus, 1 while
    // it has not.
    int cursorPen = 0;
};

// The overlay pens' colours (0x00BBGGRR).
inline constexpr std::uint32_t kFocusPenColor = 0xC0C0C0;
inline constexpr std::uint32_t kUnfocusedPenColor = 0x0000C0;

// The one view's state.
VIEW_STATE& TheView();

// The drawing-suspend counter. Back at zero with the view window open, the
// overlays take the pen of the focus and a redraw owed is made.
void SuspendDrawing(VIEW_STATE& view);
void ResumeDrawing(VIEW_STATE& view);
// Holds drawing back for its lifetime.
class DrawSuspendScope {
public:
    explicit DrawSuspendScope(VIEW_STATE& view) : view_(view) { SuspendDrawing(view_); }
    ~DrawSuspendScope() { ResumeDrawing(view_); }
    DrawSuspendScope(const DrawSuspendScope&) = delete;
    DrawSuspendScope& operator=(const DrawSuspendScope&) = delete;

private:
    VIEW_STATE& view_;
};
// A changed pen redraws the overlays in it.
void SetCursorPenIndex(VIEW_STATE& view, int pen);
std::uint32_t GetHighlightColor(const VIEW_STATE& view);

// What printing and off-screen renders save around drawing at another size.
struct VIEW_GEOMETRY {
    lPOINT maxPixel{1, 1};
    lPOINT centre{0, 0};
    lRECT visibleWindow{0, 0, 0, 0};
    DPOINT scale{1, 1};
};

// Half away from zero in 64 bits, clamped far beyond any coordinate (NaN
// gives 0): callers check the range before they narrow.
std::int64_t RoundWide(double v);
// Half away from zero, the value first clamped to the int32_t range.
std::int32_t RoundClamped(double v);
lPOINT RoundPoint(double x, double y);

lPOINT UnitsToPixel(const VIEW_STATE& view, std::int32_t x, std::int32_t y);
DPOINT UnitsToPixelDouble(const VIEW_STATE& view, double x, double y);
lPOINT PixelToUnits(const VIEW_STATE& view, std::int32_t px, std::int32_t py);
// (round(dx * sx), round(-dy * sy)).
lPOINT ScaleVector(const VIEW_STATE& view, std::int32_t dx, std::int32_t dy);

bool IsPointInWindow(const VIEW_STATE& view, lPOINT p);
bool IsRectInWindow(const VIEW_STATE& view, const lRECT& r);
bool IsPixelRectVisible(const VIEW_STATE& view, const lRECT& r);
// v brought within plus or minus 1,000,000,000.
std::int32_t ClampToViewRange(std::int64_t v);
// Inside plus or minus 1,000,000,000 on both axes.
bool IsValidViewPoint(std::int64_t x, std::int64_t y);

void SetViewScale(VIEW_STATE& view, double sx, double sy);
// The database rectangle the window shows, never beyond the valid range.
void UpdateVisibleWindow(VIEW_STATE& view);
// Makes (x, y) the lower-left corner of the visible window.
void SetWindowOrigin(VIEW_STATE& view, std::int32_t x, std::int32_t y);
void SetViewSize(VIEW_STATE& view, std::int32_t w, std::int32_t h);
// A new client size: below one pixel of range in either direction the centre
// pixel becomes (0, 0) and the largest pixel (1, 1), the window unchanged.
void ResizeView(VIEW_STATE& view, std::int32_t clientWidth, std::int32_t clientHeight);

VIEW_GEOMETRY SaveViewGeometry(const VIEW_STATE& view);
void RestoreViewGeometry(VIEW_STATE& view, const VIEW_GEOMETRY& saved);

// Database units per millimetre of the database in force.
double DatabaseUnitsPerMm();
// The settings' override pair when both are positive, else the screen's dots
// per inch.
DPOINT ScreenPixelsPerMm(DPOINT overridePerMm, DPOINT screenDpi);

// minZoom keeps half the window within the int32_t range; at maxZoom one
// database unit spans two pixels.
double MinZoom(const VIEW_STATE& view);
// A zoom of exactly 0 counts as 1.0; the result lies in [MinZoom, maxZoom].
double ClampZoom(const VIEW_STATE& view, double zoom);
bool IsZoomInRange(const VIEW_STATE& view, double zoom);
// Clamps and applies the zoom; a change sets viewChanged and, with mark,
// the zoom mark.
void SetZoom(VIEW_STATE& view, double zoom, bool mark);
// Recomputes pixels per unit and the zoom limits from pixelsPerMm, clamps the
// zoom and applies the scale.
void UpdateViewScale(VIEW_STATE& view);

} // namespace kv::view
