/*
 * Turns strokes along straight segments and arcs into polygons, and sweeps rectangles and stadiums
 * along a segment. A straight stroke becomes four corners or a stadium; the stadium is built about
 * the origin, remembered by its direction, length and width, and only then moved into place. Arc
 * strokes are sorted by shape into a ring, a trace of the chord or a curved band, and the chord
 * case goes back through the straight path. A width too small to draw gives an empty or null
 * result, not an error.
 */
#include "geometry/polygon/draw_outlines.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/arc_draw_outlines.hpp"
#include "geometry/polygon/path_offset.hpp"
#include "geometry/polygon/trace_outline_memo.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/records/arc_centre_fixup.hpp"
#include "geometry/records/poly_builder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace kv {

namespace {

// An arc no higher than this over its chord is drawn as a trace of the chord.
constexpr double kChordTraceHeight = 4.0;
// A higher arc that passes no axis point still counts as flat up to this
// height, when the width covers its radius less than twice.
constexpr std::int32_t kShallowArcHeight = 10;
// A nearly full arc whose gap is shorter than this part of the width is drawn
// as a full ring: the caps would close the gap anyway.
constexpr double kRingGapPerWidth = 1.0 / 15.0;

// The normal n is as long as the width and points right of the draw; h is half of it, rounded
// towards zero, and h - n reaches the other side. For width 5 along +x, n is (0, -5), h is (0, -2)
// and h - n is (0, 3), so the sides lie 2 below and 3 above the line and the full width is kept.
void MakeFlatEndedTrace(lPOLY& out, END_PTS s, std::uint32_t width) {
    lPOINT n = s.end - s.start;
    if (n == ORIGIN) {
        return;
    }
    n.ScaleToLength(width, true);
    n.TurnRight();
    const lPOINT h{n.x / 2, n.y / 2};
    const std::array<std::int32_t, 8> words{
        (s.start + h).x,   (s.start + h).y,   (s.end + h).x,       (s.end + h).y,
        (s.end + h - n).x, (s.end + h - n).y, (s.start + h - n).x, (s.start + h - n).y};
    out.SetVertexWords(words, 4);
    out.RecomputeBBox();
}

// Floor of the midpoint: the stadium's halves, -(L/2) and L - L/2, sit on the
// ordered ends only when the middle is rounded down, negative coordinates too.
lPOINT FloorMidPoint(const END_PTS& s) {
    // The sum is taken in 64 bits because two coordinates can overflow 32. For ends -3 and 0 the
    // shift gives -2, and the halves -1 and 2 of length 3 land on -3 and 0; a division would give
    // -1 and miss both.
    return {static_cast<std::int32_t>((std::int64_t{s.start.x} + s.end.x) >> 1),
            static_cast<std::int32_t>((std::int64_t{s.start.y} + s.end.y) >> 1)};
}

// The stadium about the middle of the draw: a function of the key alone.
bool MakeCentredStadium(lPOLY& out, const ROUND_TRACE_KEY& key) {
    // The next line changes the global rotation, so the guard must stand before it to put the old
    // state back on each return.
    const ScopedTransformState saved;
    const std::int32_t length = GLOBAL_ROTATION.SetDirectionAndApply(key.dx, key.dy);
    POLY_BUILDER builder(nullptr);
    builder.AddHorizontalObround(length, static_cast<std::int32_t>(key.width));
    if (!FinishKeepingSmallArcs(builder, out)) {
        return false;
    }
    out.Transform(true);
    // The polygon was normalised while still horizontal. The flag is cleared so that the turned
    // vertices are normalised afresh, and the arc centres are fixed up after that.
    out.flags &= ~PF_NORMALISED;
    out.Normalize(4, 3);
    PolyArcCentreFixUp(out);
    return true;
}

// Ordering the ends gives a draw and its reverse the same key, and the key holds only differences,
// so equal draws at different places share one remembered stadium. It must be remembered before
// the translation, while it still lies about the origin. A stadium that fails is neither
// remembered nor moved.
void MakeRoundEndedTrace(lPOLY& out, END_PTS s, std::uint32_t width) {
    OrderSegmentEnds(s);
    const ROUND_TRACE_KEY key{SaturateToInt32(std::int64_t{s.end.x} - s.start.x),
                              SaturateToInt32(std::int64_t{s.end.y} - s.start.y), width};
    if (const lPOLY* remembered = RememberedRoundTrace(key)) {
        out = *remembered;
    } else if (MakeCentredStadium(out, key)) {
        RememberRoundTrace(key, out);
    } else {
        return;
    }
    out.Translate(FloorMidPoint(s));
}

// The outer circle goes in first because the first polygon of a group is its outline. Radius 10
// and width 5 give diameters 25 and 15, hence radii 12 and 7. Once the width reaches twice the
// radius there is no inner circle and the ring is a solid disc.
void RingOfArc(lPOLYGROUP& out, const lARC& arc, std::uint32_t width) {
    const std::int64_t twiceR = 2 * std::int64_t{arc.radius};
    AddCircleToGroup(out, arc.centre.x, arc.centre.y, SaturateToInt32(twiceR + width));
    if (twiceR - width > 0) {
        AddCircleToGroup(out, arc.centre.x, arc.centre.y, SaturateToInt32(twiceR - width));
    }
}

void AddTraceOfChord(lPOLYGROUP& out, const lARC& arc, std::uint32_t width, std::int32_t endMode) {
    auto poly = std::make_unique<lPOLY>();
    const lPOINT a = arc.centre + arc.start;
    const lPOINT b = arc.centre + arc.end;
    MakeTraceOutline(*poly, a.x, a.y, b.x, b.y, width, endMode);
    if (!lPOLY::IsDegenerate(poly.get())) {
        out.AddHole(poly.release());
    }
}

bool GapShorterThanCaps(const lARC& arc, std::uint32_t width) {
    const double gap = kTwoPi * arc.radius - arc.Sweep() * arc.radius;
    // The mask test keeps short arcs out when the width dwarfs the radius: at radius 10 and width
    // 1000 the limit is about 66.7, more than the whole circumference of 62.8, so the gap test
    // alone would turn every arc into a ring.
    return CountBits4(arc.mask) >= 3 && width * kRingGapPerWidth > gap;
}

bool IsShallowArc(const lARC& arc, double height, std::int32_t halfWidth) {
    return (arc.mask & 15U) == 0 && RoundToInt(height) <= kShallowArcHeight &&
           arc.radius > halfWidth;
}

} // namespace

void MakeTraceOutline(lPOLY& out, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, std::uint32_t width, std::int32_t endMode) {
    // The reset comes before the early returns, so no earlier content of out survives them.
    out = lPOLY();
    out.box = kEmptyRect;
    if (width <= 1) {
        return;
    }
    END_PTS s{{x1, y1}, {x2, y2}};
    switch (endMode) {
    case kSquareEnds:
        LengthenSegment(s, static_cast<std::int32_t>(width));
        MakeFlatEndedTrace(out, s, width);
        break;
    case kFlatEnds:
        MakeFlatEndedTrace(out, s, width);
        break;
    case kRoundEnds:
        MakeRoundEndedTrace(out, s, width);
        break;
    default:
        break;
    }
}

void MakeBoxSweepOutline(lPOLY& out, const END_PTS& segment, std::uint32_t width,
                         std::uint32_t height) {
    const auto hw = static_cast<std::int32_t>((std::uint64_t{width} + 1) / 2);
    const auto hh = static_cast<std::int32_t>((std::uint64_t{height} + 1) / 2);
    END_PTS s = segment;
    // Both corner lists below hold only while a is not to the right of b, hence the ordering. With
    // half sizes of 2, a at (0, 0) and b at (10, 5), the rising list runs (-2, -2), (2, -2), (12,
    // 3), (12, 7), (8, 7), (-2, 2).
    OrderSegmentEnds(s);
    const lPOINT a = s.start;
    const lPOINT b = s.end;
    // Counter-clockwise from the lower left corner of the rectangle at a.
    const std::array<lPOINT, 6> rising{a + lPOINT{-hw, -hh}, a + lPOINT{hw, -hh},
                                       b + lPOINT{hw, -hh},  b + lPOINT{hw, hh},
                                       b + lPOINT{-hw, hh},  a + lPOINT{-hw, hh}};
    const std::array<lPOINT, 6> falling{a + lPOINT{-hw, -hh}, b + lPOINT{-hw, -hh},
                                        b + lPOINT{hw, -hh},  b + lPOINT{hw, hh},
                                        a + lPOINT{hw, hh},   a + lPOINT{-hw, hh}};
    POLY_BUILDER builder(nullptr);
    for (const lPOINT p : b.y >= a.y ? rising : falling) {
        builder.AddPoint(p.x, p.y);
    }
    out = lPOLY();
    builder.Finish(out);
}

GroupListPtr StadiumSweepGroup(const END_PTS& segment, const END_PTS& core, std::uint32_t width) {
    if (width <= 1) {
        return nullptr;
    }
    const lPOINT along = segment.end - segment.start;
    const lPOINT across = core.end - core.start;
    const double turn =
        static_cast<double>(across.x) * along.y - static_cast<double>(across.y) * along.x;
    GroupListPtr swept;
    // A zero cross product also covers a segment or core of no length. The two caps furthest apart
    // along the axis then bound the sweep: a core from -2 to 2 moved from 0 to 10 puts caps at -2,
    // 2, 8 and 12, so the stadium runs from -2 to 12. If both have no length, all caps coincide
    // and the trace is a circle.
    if (turn == 0) {
        // One line holds the core and the draw: a longer stadium.
        std::array<lPOINT, 4> caps{segment.start + core.start, segment.start + core.end,
                                   segment.end + core.start, segment.end + core.end};
        const lPOINT axis = along == ORIGIN ? across : along;
        const auto position = [axis](lPOINT p) {
            return static_cast<double>(p.x) * axis.x + static_cast<double>(p.y) * axis.y;
        };
        const auto [first, last] =
            std::minmax_element(caps.begin(), caps.end(), [&position](lPOINT a, lPOINT b) {
                return position(a) < position(b);
            });
        swept = TraceOutlineGroup({*first, *last}, width, kRoundEnds);
    } else {
        // The parallelogram the core sweeps, grown by the caps' radius.
        POLY_BUILDER builder(nullptr);
        // The last two corners take the core's end before its start, so that the outline goes
        // round the parallelogram instead of crossing itself.
        for (const lPOINT p : {segment.start + core.start, segment.start + core.end,
                               segment.end + core.end, segment.end + core.start}) {
            builder.AddPoint(p.x, p.y);
        }
        lPOLY poly = builder.ToPoly(0);
        // The corners run either way round depending on the sign of turn, so the orientation is
        // fixed before the offset is applied.
        poly.SetOrientation(0);
        OffsetPathEdges(poly, static_cast<std::int32_t>(width / 2), true, 0);
        swept.reset(new lPOLYGROUP(poly));
    }
    if (IsPolyGroupDegenerate(swept.get())) {
        return nullptr;
    }
    return swept;
}

void MakeArcOutline(lPOLYGROUP& out, const lARC& arc, std::uint32_t width, std::uint32_t endMode) {
    // The old chain is freed before the input is checked, so a rejected arc leaves the group
    // empty.
    FreePolyChain(std::exchange(out.polys, nullptr));
    out.tag = kNoGroupTag;
    if (width == 0 || !IsValidArc(arc)) {
        return;
    }
    if ((arc.mask & kFullCircleMask) == kFullCircleMask) {
        RingOfArc(out, arc, width);
    } else {
        const double height = arc.Height();
        const auto halfWidth = static_cast<std::int32_t>((std::uint64_t{width} + 1) / 2);
        const bool roundEnds = endMode != 0;
        if (height < kChordTraceHeight) {
            AddTraceOfChord(out, arc, width, static_cast<std::int32_t>(endMode));
        } else if (GapShorterThanCaps(arc, width)) {
            RingOfArc(out, arc, width);
        } else if (IsShallowArc(arc, height, halfWidth)) {
            AddTraceOfChord(out, arc, width, kRoundEnds);
        } else if (!MakeShortArcOutline(out, arc, halfWidth, roundEnds)) {
            out.AddHole(MakeArcTraceOutline(arc, halfWidth, roundEnds).release());
        }
    }
    if (out.polys != nullptr) {
        OrientPolyGroup(&out, 1);
    }
}

bool FinishKeepingSmallArcs(const POLY_BUILDER& builder, lPOLY& out) {
    out = builder.ToPoly(0);
    if (lPOLY::IsDegenerate(&out)) {
        return false;
    }
    out.Normalize(4, 3);
    // Normalising can collapse a polygon that passed the first test, so it is tested again. On
    // false, out has still been overwritten.
    return !lPOLY::IsDegenerate(&out);
}

void AddCircleToGroup(lPOLYGROUP& group, std::int32_t cx, std::int32_t cy, std::int32_t diameter) {
    const std::int32_t r = diameter / 2;
    if (r <= 0) {
        return;
    }
    POLY_BUILDER builder(nullptr);
    builder.AddArc(lARC::SetCircle({cx, cy}, r), -1, false);
    auto circle = std::make_unique<lPOLY>();
    if (FinishKeepingSmallArcs(builder, *circle)) {
        group.AddHole(circle.release());
    }
}

GroupListPtr TraceOutlineGroup(const END_PTS& segment, std::uint32_t width, std::int32_t endMode) {
    GroupListPtr list(new lPOLYGROUP);
    auto poly = std::make_unique<lPOLY>();
    MakeTraceOutline(*poly, segment.start.x, segment.start.y, segment.end.x, segment.end.y, width,
                     endMode);
    list->polys = poly.release();
    return list;
}

// Callers must expect both kinds of empty result: a straight edge always yields a group with a
// polygon, perhaps an empty one, while an arc of width 0 yields a group with no polygon at all.
GroupListPtr EdgeOutlineGroup(const lPOLY_EDGE& edge, std::uint32_t width) {
    if (!edge.IsArc()) {
        return TraceOutlineGroup(edge.EndPoints(), width, kRoundEnds);
    }
    GroupListPtr group(new lPOLYGROUP);
    MakeArcOutline(*group, edge, width, 1);
    return group;
}

} // namespace kv
