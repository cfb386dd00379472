/*
 * Turns a segment into the strokes of an arrow tip, an arrow or a dimension line. A head is sized
 * from the segment's length or from the shared screen mark size, laid out along the x axis, then
 * turned into the segment's direction and moved to one of its ends. The constructors do all the
 * work, so a shape keeps the mark size that held when it was built.
 */
#include "geometry/primitives/arrows.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/rotations.hpp"

#include <algorithm>

namespace kv {

namespace {

std::int32_t screenMarkSize = 0;

constexpr END_PTS kUnusedSegment{kNoPoint, kNoPoint};

// Local points of a frame whose x axis runs along the segment, placed at an
// origin.
class SEGMENT_FRAME {
public:
    SEGMENT_FRAME(const END_PTS& segment, lPOINT origin)
        : sinCos_(DirectionSinCos(segment.end - segment.start)), origin_(origin) {}

    lPOINT Place(std::int32_t x, std::int32_t y) const {
        lPOINT p{x, y};
        // The turn is about the origin, so it has to come before the shift; the other way round
        // the origin itself would be swung away.
        p.RotateSinCos(sinCos_);
        return p + origin_;
    }
    END_PTS Segment(lPOINT from, lPOINT to) const {
        return {Place(from.x, from.y), Place(to.x, to.y)};
    }

private:
    SIN_COS sinCos_;
    lPOINT origin_;
};

struct HEAD_SIZE {
    std::int32_t halfWidth;
    std::int32_t length;
    bool tooShort;
};

HEAD_SIZE ArrowheadSize(const END_PTS& segment, bool screenSized) {
    const std::int32_t length = PointLength(segment.end - segment.start);
    // A board-sized head grows with the segment but has a floor. With length 30000 and the floor
    // below 2000, size is 2000, the half width 1000 and the head length 2700.
    const std::uint32_t size = screenSized
                                   ? static_cast<std::uint32_t>(ScreenMarkSize() / 2)
                                   : std::max(static_cast<std::uint32_t>(ResolutionFactor() * 250),
                                              static_cast<std::uint32_t>(length / 15));
    const auto h = static_cast<std::int32_t>(size / 2);
    const std::int32_t a = RoundToInt(h * 2.7);
    // Two heads must be shorter together than the segment, so that those of a dimension line do
    // not meet; a zero-length segment fails this. A head sized by length / 15 takes only about
    // 0.09 of the length, so it is the floor or the screen size that can be too long. The doubling
    // is done in 64 bits so that it cannot overflow.
    return {h, a, 2 * static_cast<std::int64_t>(a) >= length};
}

} // namespace

std::int32_t ScreenMarkSize() {
    return screenMarkSize;
}

void SetScreenMarkSize(std::int32_t pixels) {
    screenMarkSize = pixels;
}

ARROW_HEAD::ARROW_HEAD(const END_PTS& segment, std::uint32_t headWidth)
    : width(headWidth), length(RoundToInt(headWidth * 0.6)) {
    const auto h = static_cast<std::int32_t>(headWidth / 2);
    const SEGMENT_FRAME frame(segment, segment.start);
    // Negative x lies behind the start, seen towards the end. A headWidth of 100 gives barbs from
    // the tip to (-60, 50) and (-60, -50) in the frame.
    barb1 = frame.Segment(ORIGIN, {-length, h});
    barb2 = frame.Segment(ORIGIN, {-length, -h});
}

ARROW_LINE::ARROW_LINE(const END_PTS& segment, bool screenSized) : shaft(segment) {
    const HEAD_SIZE head = ArrowheadSize(segment, screenSized);
    if (head.tooShort) {
        // Only barb1 is marked; barb2 and headBase keep their default values, so a reader has to
        // test barb1 before using them.
        barb1 = kUnusedSegment;
        return;
    }
    const SEGMENT_FRAME frame(segment, segment.end);
    const lPOINT left{-head.length, head.halfWidth};
    const lPOINT right{-head.length, -head.halfWidth};
    barb1 = frame.Segment(ORIGIN, left);
    barb2 = frame.Segment(ORIGIN, right);
    headBase = frame.Segment(left, right);
}

DIMENSION_LINE::DIMENSION_LINE(const END_PTS& segment, bool screenSized) : shaft(segment) {
    const HEAD_SIZE head = ArrowheadSize(segment, screenSized);
    const SEGMENT_FRAME atStart(segment, segment.start);
    const SEGMENT_FRAME atEnd(segment, segment.end);
    if (head.tooShort) {
        const lPOINT top{0, head.halfWidth};
        const lPOINT bottom{0, -head.halfWidth};
        heads[0] = atStart.Segment(top, bottom);
        heads[1] = atEnd.Segment(top, bottom);
        // The marker ends the list: heads[3] to heads[5] keep their default values and are not to
        // be drawn.
        heads[2] = kUnusedSegment;
        return;
    }
    const std::int32_t h = head.halfWidth;
    const std::int32_t a = head.length;
    // The start's head opens towards positive x and the end's towards negative x, which makes both
    // tips point outward.
    heads[0] = atStart.Segment(ORIGIN, {a, h});
    heads[1] = atStart.Segment(ORIGIN, {a, -h});
    heads[2] = atStart.Segment({a, h}, {a, -h});
    heads[3] = atEnd.Segment(ORIGIN, {-a, h});
    heads[4] = atEnd.Segment(ORIGIN, {-a, -h});
    heads[5] = atEnd.Segment({-a, h}, {-a, -h});
}

} // namespace kv
