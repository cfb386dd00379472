#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace kv {

// Bit of BLANKOUT_LIST::flags: the blankouts are shown, and while shown they
// cut outputs and checks. The other bits belong to the overlay drawing.
inline constexpr std::uint8_t kBlankoutsShown = 0x01;

// Rectangles of the board that outputs and checks leave out, in insertion
// order (the job file keeps them as 16-byte LIMITS records), and their union
// as polygons, built on first use and dropped by every change. UI thread only.
struct BLANKOUT_LIST {
    std::vector<lRECT> rects;
    // Null when not built.
    GroupListPtr polygons;
    std::uint8_t flags = 0;
};

// The current job's list.
BLANKOUT_LIST& Blankouts();

// What the blankout edits ask of the view, which installs the real one: its
// window and crosshair in database units, and a repaint after a change (the
// next paint draws the new state). Until then the window covers every
// coordinate, the crosshair is at the origin and nothing is repainted.
class BlankoutViewServices {
public:
    virtual ~BlankoutViewServices() = default;
    virtual lRECT ViewWindowRect() {
        constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
        constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
        return {low, low, high, high};
    }
    virtual lPOINT CrosshairPoint() { return {0, 0}; }
    virtual void InvalidateBlankouts() {}
};
BlankoutViewServices& BlankoutViewService();
// Null puts the default back.
void SetBlankoutViewServices(BlankoutViewServices* services);

// Appends the rectangle, drops the cached union, repaints and marks the job
// changed.
void AddBlankout(const lRECT& rect);
// Removes the rectangle nearest the crosshair among those that meet the view's
// window (touching counts; the first on equal distances). With none to take
// it beeps and removes nothing. True when rectangles remain.
bool DeleteNearestBlankout();
// Empties the list and drops the cached union.
void DeleteAllBlankouts();
// Shown and not empty: outputs and checks leave the rectangles out.
bool AreBlankoutsActive();
void SetBlankoutsShown(bool shown);

// One group per rectangle (tag -64), all united into the cached list, which is
// returned; null for an empty list.
const lPOLYGROUP* BuildBlankoutPolygons();
void FreeBlankoutPolygons();
// Both corners of every rectangle through the current point transform, each
// rectangle normalised again; the cached union is dropped.
void TransformBlankouts();

// The board-layer outlines cut the united blankouts while they are active.
void InstallBlankoutMask();

} // namespace kv
