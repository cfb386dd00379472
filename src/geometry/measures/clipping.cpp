/*
 * Cuts a segment down to a box by moving an end that lies outside onto one box side at a time,
 * until both ends are inside or share an outer side. ClipSegmentToRect works on a copy for the
 * caller, while ClipRasterSegment works on per-thread values that must be set before the call.
 */
#include "geometry/measures/clipping.hpp"

#include "foundation/numbers/numeric.hpp"

#include <cstdint>

namespace kv {

constinit thread_local END_PTS RasterClipSegment{{0, 0}, {0, 0}};
constinit thread_local lPOINT RasterClipWindow{0, 0};

namespace {

std::int32_t Offset(std::int32_t base, double along, double dv, double du) {
    return SaturateToInt32(std::int64_t{base} + RoundToInt(along * dv / du));
}

// Moves the end with the outcode onto the box side the code names first.
void MoveEndToSide(lPOINT& end, lPOINT other, int code, const lRECT& box) {
    const lPOINT from = end;
    const double dx = static_cast<double>(std::int64_t{other.x} - from.x);
    const double dy = static_cast<double>(std::int64_t{other.y} - from.y);
    // ClipLoop has ruled out that both ends lie beyond the same side, so the divisor for the
    // chosen side is not zero. From (-10, 0) to (10, 10), the side x = 0 gives y = 0 + 10 * 10 /
    // 20 = 5.
    if ((code & 4) != 0) {
        end = {box.minx, Offset(from.y, static_cast<double>(box.minx) - from.x, dy, dx)};
    } else if ((code & 1) != 0) {
        end = {box.maxx, Offset(from.y, static_cast<double>(box.maxx) - from.x, dy, dx)};
    } else if ((code & 8) != 0) {
        end = {Offset(from.x, static_cast<double>(box.miny) - from.y, dx, dy), box.miny};
    } else {
        end = {Offset(from.x, static_cast<double>(box.maxy) - from.y, dx, dy), box.maxy};
    }
}

bool ClipLoop(END_PTS& s, const lRECT& box) {
    int c1 = box.Outcode(s.start.x, s.start.y);
    int c2 = box.Outcode(s.end.x, s.end.y);
    if (c1 == 0 && c2 == 0) {
        return false;
    }
    // Each move settles one side; rounding may at worst bring a code back
    // once more per end, so a few rounds always suffice.
    for (int round = 0; c1 != 0 || c2 != 0; ++round) {
        if ((c1 & c2) != 0 || round == 8) {
            return false;
        }
        if (c1 != 0) {
            MoveEndToSide(s.start, s.end, c1, box);
            c1 = box.Outcode(s.start.x, s.start.y);
        } else {
            MoveEndToSide(s.end, s.start, c2, box);
            c2 = box.Outcode(s.end.x, s.end.y);
        }
    }
    return true;
}

} // namespace

bool ClipSegmentToRect(const END_PTS& segment, const lRECT& box, END_PTS& out) {
    // Written in either case, so after false it may hold the untouched segment or a partly moved
    // one.
    out = segment;
    return ClipLoop(out, box);
}

int ClipRasterSegment() {
    const lRECT window{0, 0, RasterClipWindow.x, RasterClipWindow.y};
    // Tested first because ClipLoop also answers false for a segment wholly inside.
    if (window.Contains(RasterClipSegment)) {
        return 1;
    }
    return ClipLoop(RasterClipSegment, window) ? 1 : 0;
}

} // namespace kv
