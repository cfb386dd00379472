/*
 * Turns flashes, draws and arcs of the board's layers into obstacles for a scan-line fill and
 * works out which stretch of x each one blocks on a line. Collect stores centre lines with shared,
 * grown shapes and sorts them by lower y; Rewind then starts a pass, and AddCrossings appends
 * begin and end crossings to the fill state line by line. Lines must come in rising y, because
 * finished obstacles are skipped for good until the next Rewind. NextAdaptiveY relies on that same
 * position. In outline-safe passes a memory per obstacle carries round edges from line to line as
 * tangents, not plain chords.
 */
#include "generate/fill/fill_obstacles.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_edges.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/guarded_layer_loops.hpp"
#include "foundation/numbers/numeric.hpp"
#include "generate/fill/fill_grid.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/primitives/rotation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::polyfill {

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
// Arc chords of an obstacle step by this many times the angle that the pen's
// diameter spans on the arc.
constexpr double kArcStepFactor = 1.6;
// The newest shapes an obstacle is compared with before one is added.
constexpr std::size_t kShapeLookBack = 64;

// The aperture's width and height as the scan sees it: turned with the fill,
// or, at an angle other than quarter turns, the round shape that covers it.
void TurnedSize(const DC_SHAPE& shape, bool turned, std::int32_t& width, std::int32_t& height,
                bool& round) {
    width = shape.x;
    // A height of zero or less means the aperture is as high as it is wide.
    height = shape.y > 0 ? shape.y : shape.x;
    round = false;
    if (!turned) {
        return;
    }
    const std::int32_t turns = GLOBAL_ROTATION.quarterTurns;
    if (turns == 1 || turns == 3) {
        // Quarter turns of 1 and 3 exchange the sides unless the kind looks the same after such a
        // turn; 0 and 2 leave the size as it is.
        if ((ShapeKindFlags(shape.kind) & kQuarterTurnInvariant) == 0) {
            std::swap(width, height);
        }
    } else if (turns == 4) {
        // Kinds without corners need just their longer side as diameter. Squares and rectangles
        // need their diagonal: a square of 100 gives 141, a 30 by 40 rectangle gives 50.
        std::int32_t diameter = std::max(width, height);
        if (shape.kind == kShapeSquare) {
            diameter = RoundToInt(width * kSqrt2);
        } else if (shape.kind == kShapeRect || shape.kind == kShapeRoundRect) {
            diameter =
                RoundToInt(std::hypot(static_cast<double>(width), static_cast<double>(height)));
        }
        width = height = diameter;
        round = true;
    }
}

// The obstacle shape of an element of the aperture, before growing.
OBSTACLE_SHAPE ShapeOf(const DC_SHAPE& aperture, bool turned, bool drawn) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool round = false;
    TurnedSize(aperture, turned, width, height, round);
    const std::uint8_t kind = aperture.VisibleKind();
    // Round is the starting class, so the branches below change it only where the shape is
    // something else. Halving is in whole units, so an odd width loses half a unit per side.
    OBSTACLE_SHAPE shape{width / 2, height / 2, drawn, OBSTACLE_CLASS::Round};
    if (round) {
        return shape;
    }
    // A draw is measured by its pen's half width alone; the height is dropped. A square pen sweeps
    // a rectangle or hexagon, while other kinds count as round pens.
    if (drawn) {
        shape.shapeClass = kind == kShapeSquare ? OBSTACLE_CLASS::Rectangle : OBSTACLE_CLASS::Round;
        shape.halfHeight = shape.halfWidth;
        return shape;
    }
    switch (kind) {
    case kShapeRound:
    case kShapeThermal:
    case kShapeTool:
        shape.halfHeight = shape.halfWidth;
        break;
    case kShapeRect:
    case kShapeCustom:
    case kShapeRoundRect:
        shape.shapeClass = OBSTACLE_CLASS::Rectangle;
        break;
    case kShapeObround:
    case kShapeObroundX:
        // An obround with equal sides has no straight part and stays Round.
        if (shape.halfWidth != shape.halfHeight) {
            shape.shapeClass = shape.halfWidth > shape.halfHeight ? OBSTACLE_CLASS::ObroundWide
                                                                  : OBSTACLE_CLASS::ObroundTall;
        }
        break;
    default:
        shape.shapeClass = OBSTACLE_CLASS::Rectangle;
        shape.halfHeight = shape.halfWidth;
        break;
    }
    return shape;
}

lPOINT ToScan(const FILL_STATE& state, lPOINT p) {
    if (state.rotated) {
        ROTATION::ApplyForwardTo(p);
    }
    return p;
}

// The x at line y of the line through p parallel to the draw a-b (a.y < b.y).
std::int32_t XOnParallel(lPOINT p, lPOINT a, lPOINT b, std::int32_t y) {
    // Needs a.y below b.y, else the divisor is zero or the sense is reversed. With a (0,0), b
    // (100,50), p (10,0) and y 20 the result is 10 + 100 * 20 / 50 = 50.
    return static_cast<std::int32_t>(
        p.x + MulDivWide(std::int64_t{b.x} - a.x, std::int64_t{y} - p.y, std::int64_t{b.y} - a.y));
}

// How the round parts of an obstacle measure on line y: plain half chords,
// or, with a memory, outline-safe half widths.
class ROUND_PARTS {
public:
    ROUND_PARTS(std::int32_t y, OBSTACLE_MEMORY* memory, std::int32_t step)
        : y_(y), memory_(memory), step_(step) {}

    std::int32_t Y() const { return y_; }
    // The result can be -1 when the line misses the circle, so callers that add a straight part to
    // it must test for that first.
    std::int32_t Half(int side, std::int32_t r, std::int32_t yc) const {
        return memory_ != nullptr ? OutlineSafeHalfWidth(*memory_, side, r, yc, y_, step_)
                                  : HalfChord(r, std::int64_t{y_} - yc);
    }
    // A straight part's half width, remembered as the side's.
    void Remember(int side, std::int32_t half) const {
        if (memory_ != nullptr) {
            memory_->half[side] = half;
            memory_->atY[side] = y_;
        }
    }
    // True on the first line of the pass that meets the straight side.
    bool FirstOnStraightSide(int side) const {
        if (memory_ == nullptr) {
            return false;
        }
        // Asking also clears the side's bit, so a second call for the same side in a pass returns
        // false.
        const auto bit = static_cast<std::uint8_t>(1 << side);
        const bool first = (memory_->unmetSides & bit) != 0;
        memory_->unmetSides = static_cast<std::uint8_t>(memory_->unmetSides & ~bit);
        return first;
    }

private:
    std::int32_t y_;
    OBSTACLE_MEMORY* memory_;
    std::int32_t step_;
};

// One bound of a slanted round-pen draw (side 0 left, 1 right; a.y < b.y):
// on the straight side between the caps, else on the lower or upper cap.
std::int32_t CapsuleBound(lPOINT a, lPOINT b, std::int32_t r, lPOINT offset, int side,
                          const ROUND_PARTS& parts) {
    const std::int32_t y = parts.Y();
    const std::int32_t sign = side == 0 ? -1 : 1;
    // The straight side runs from a + offset to b + offset, so the caps end at those heights, not
    // at a.y and b.y. The two sides of one draw therefore change from cap to straight on different
    // lines.
    if (y < a.y + offset.y) {
        return a.x + sign * parts.Half(side, r, a.y);
    }
    if (y > b.y + offset.y) {
        return b.x + sign * parts.Half(side, r, b.y);
    }
    std::int32_t x = XOnParallel(a + offset, a, b, y);
    // The first straight line of a pass near the lower end stays outside
    // that end's cap too.
    if (parts.FirstOnStraightSide(side) && y <= a.y + r) {
        // The flag is cleared before y is compared, so a first line more than r above the lower
        // end uses it up without needing the cap. Taking the outer of the two bounds keeps the
        // edge from cutting into the cap.
        const std::int32_t cap = a.x + sign * parts.Half(side, r, a.y);
        x = side == 0 ? std::min(x, cap) : std::max(x, cap);
    }
    // The upper cap continues the tangent from here.
    parts.Remember(side, side == 0 ? b.x - x : x - b.x);
    return x;
}

// Offsets the centre line by r at right angles, once to each side; a.y below b.y keeps the length
// above zero. For a (0,0), b (30,40) and r 10 the left offset is (-8,6) and the right one (8,-6).
// Line y = 10 then meets both straight sides, at -8 + 30 * 4 / 40 = -5 and 8 + 30 * 16 / 40 = 20.
void CapsuleInterval(lPOINT a, lPOINT b, std::int32_t r, const ROUND_PARTS& parts, std::int32_t& xa,
                     std::int32_t& xb) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double length = std::hypot(dx, dy);
    const lPOINT p{RoundToInt(-dy * r / length), RoundToInt(dx * r / length)};
    xa = CapsuleBound(a, b, r, p, 0, parts);
    xb = CapsuleBound(a, b, r, lPOINT{-p.x, -p.y}, 1, parts);
}

// The square pen keeps its sides parallel to the axes, so its sweep is a hexagon: two slanted
// sides joined by the outer corners of the end squares. Needs a.y below b.y and a.x different from
// b.x.
void HexagonInterval(lPOINT a, lPOINT b, std::int32_t r, std::int32_t y, std::int32_t& xa,
                     std::int32_t& xb) {
    // The sign of e picks the corners that the slanted sides join. Leaning right, the right side
    // joins lower right corners and the left side upper left ones. For a (0,0), b (30,40), r 10
    // and y 10 the bounds are -10 and 10 + 30 * 20 / 40 = 25.
    const std::int32_t e = b.x > a.x ? r : -r;
    if (y < a.y - e) {
        xb = a.x + r;
    } else if (y > b.y - e) {
        xb = b.x + r;
    } else {
        xb = XOnParallel({a.x + r, a.y - e}, a, b, y);
    }
    if (y < a.y + e) {
        xa = a.x - r;
    } else if (y > b.y + e) {
        xa = b.x - r;
    } else {
        xa = XOnParallel({a.x - r, a.y + e}, a, b, y);
    }
}

void DrawInterval(const OBSTACLE& obstacle, const OBSTACLE_SHAPE& shape, const ROUND_PARTS& parts,
                  std::int32_t& xa, std::int32_t& xb) {
    lPOINT a = obstacle.a;
    lPOINT b = obstacle.b;
    const std::int32_t y = parts.Y();
    const std::int32_t r = shape.halfWidth;
    const bool square = shape.shapeClass == OBSTACLE_CLASS::Rectangle;
    // These sweeps are symmetric about their middle, so one half width serves both ends. A
    // horizontal draw must be handled here, since the slanted formulas divide by the height
    // difference.
    if (a.y == b.y || (square && a.x == b.x)) {
        const std::int32_t h = square ? r : parts.Half(0, r, a.y);
        xa = std::min(a.x, b.x) - h;
        xb = std::max(a.x, b.x) + h;
        return;
    }
    // The slanted and vertical cases below take a as the lower end.
    if (a.y > b.y) {
        std::swap(a, b);
    }
    if (a.x == b.x) {
        std::int32_t h = r;
        if (y < a.y || y > b.y) {
            h = parts.Half(0, r, y < a.y ? a.y : b.y);
        } else {
            // Both sides of a vertical draw mirror each other, so side 0 of the memory stands for
            // both, and the upper cap goes on from the value stored here.
            parts.Remember(0, r);
        }
        xa = a.x - h;
        xb = a.x + h;
        return;
    }
    if (square) {
        HexagonInterval(a, b, r, y, xa, xb);
    } else {
        CapsuleInterval(a, b, r, parts, xa, xb);
    }
}

void Interval(const OBSTACLE& obstacle, const OBSTACLE_SHAPE& shape, const ROUND_PARTS& parts,
              std::int32_t& xa, std::int32_t& xb) {
    // A draw of no length falls through and is measured like a flash at its one point.
    if (shape.drawn && obstacle.a != obstacle.b) {
        DrawInterval(obstacle, shape, parts, xa, xb);
        return;
    }
    const lPOINT c = obstacle.a;
    const std::int32_t y = parts.Y();
    const std::int32_t hw = shape.halfWidth;
    const std::int32_t hh = shape.halfHeight;
    std::int32_t h = hw;
    switch (shape.shapeClass) {
    case OBSTACLE_CLASS::Round:
        h = parts.Half(0, hw, c.y);
        break;
    case OBSTACLE_CLASS::Rectangle:
        break;
    case OBSTACLE_CLASS::ObroundWide: {
        const std::int32_t chord = parts.Half(0, hh, c.y);
        h = chord < 0 ? -1 : chord + hw - hh;
        break;
    }
    case OBSTACLE_CLASS::ObroundTall: {
        const std::int32_t reach = hh - hw;
        if (y < c.y - reach || y > c.y + reach) {
            h = parts.Half(0, hw, y < c.y ? c.y - reach : c.y + reach);
        } else {
            parts.Remember(0, hw);
        }
        break;
    }
    }
    xa = c.x - h;
    xb = c.x + h;
}

} // namespace

// Half the width of a circle of radius r at distance d from its centre, on either side, or -1 when
// the line misses it. Radius 10 at distance 6 gives 8.
std::int32_t HalfChord(std::int32_t r, std::int64_t d) {
    if (d == 0) {
        return r;
    }
    const std::int64_t ad = d < 0 ? -d : d;
    if (ad > r) {
        return -1;
    }
    return RightTriangleLeg(r, static_cast<std::int32_t>(ad));
}

// Gives a half width whose edge, joined from line to line, follows tangents of the circle instead
// of cutting across it. The memory holds the last half width and its y for each side; without one
// the tangent is chosen from this line and the next, step away. Besides returning the width it may
// update or clear the memory and flip the alternate id.
std::int32_t OutlineSafeHalfWidth(OBSTACLE_MEMORY& memory, int side, std::int32_t r,
                                  std::int32_t yc, std::int32_t y, std::int32_t step) {
    const std::int64_t d = std::int64_t{y} - yc;
    const std::int64_t s = step;
    std::int64_t h = 0;
    bool remember = true;
    if (memory.half[side] == kNoHalfWidth) {
        // Offset of the next line from the centre; its sign tells whether the centre lies between
        // the two lines.
        const std::int64_t t = s + d;
        if (t == 0) {
            h = r;
        } else if (d > 0 && d >= r) {
            // At or above the top the width is 0 and nothing is remembered.
            remember = false;
        } else if (d > 0) {
            if (t <= r && s >= 2) {
                // The tangent at the middle between this line and the next.
                const std::int64_t m = d + s / 2;
                // The middle lies strictly inside the circle because t is at most r and s at least
                // 2, so g is never zero. Example: r 50, d 22 and s 16 give m 30, g 40 and h = 40 +
                // 8 * 30 / 40 = 46, where the plain chord is just under 45.
                const std::int32_t g = HalfChord(r, m);
                h = g + RoundToInt(static_cast<double>(s / 2) * static_cast<double>(m) / g);
            } else {
                h = HalfChord(r, d);
            }
        } else if (t <= 0) {
            // Below the circle: the tangent at the next line, if it meets it.
            remember = false;
            if (-t < r) {
                // Here t is negative, so the tangent narrows towards this line. With r 50, d -50
                // and s 20, t is -30 and g is 40, giving 40 - 20 * 30 / 40 = 25 on a line that
                // merely touches the circle.
                const std::int32_t g = HalfChord(r, t);
                h = std::max<std::int64_t>(
                    0, g + RoundToInt(static_cast<double>(s) * static_cast<double>(t) / g));
            }
        } else {
            // The centre lies between this line and the next, or on this one, so the edge stands
            // upright at the full radius.
            h = r;
        }
    } else {
        // The tangent from the point remembered on an earlier line.
        const double c = memory.half[side];
        const double a = static_cast<double>(memory.atY[side]) - yc;
        const double rr = static_cast<double>(r) * r;
        const double radicand = (a * a + c * c) / rr - 1;
        // A remembered point on or inside the circle makes the radicand zero or negative; q is
        // then 0 and the edge runs at right angles to the radius through that point.
        const double q = radicand > 0 ? std::sqrt(radicand) : 0;
        const double denominator = c - a * q;
        if (std::abs(denominator) < 1e-9) {
            // The earlier point lay on the circle's top or bottom: no tangent
            // from it, so this line starts afresh.
            memory.half[side] = kNoHalfWidth;
            return HalfChord(r, d);
        }
        // Follows the tangent from the remembered point up to y. With r 50 and a point 50 out at
        // 25 above the centre, q is 0.5 and the edge loses 50 / 37.5 per unit of y. Nine units
        // higher h is 50 - 12 = 38, a little more than the chord of under 37.
        h = static_cast<std::int64_t>(memory.half[side]) -
            RoundToInt((c * q + a) * static_cast<double>(std::int64_t{y} - memory.atY[side]) /
                       denominator);
        if (h < 1) {
            h = 0;
        } else if (4 * h >= 5 * std::int64_t{r}) {
            // Too far out to join the earlier point: the plain chord, and
            // the outline breaks here.
            h = HalfChord(r, d);
            // AddCrossings passes this flag into the crossing's id, which is how the break reaches
            // the outline.
            memory.alternateId = !memory.alternateId;
        }
    }
    // Only a plain chord that missed the circle is negative here. Forgetting the side makes a
    // later line start afresh.
    if (h < 0) {
        memory.half[side] = kNoHalfWidth;
        return static_cast<std::int32_t>(h);
    }
    if (remember) {
        memory.half[side] = static_cast<std::int32_t>(h);
        memory.atY[side] = y;
    }
    return static_cast<std::int32_t>(h);
}

// The plain interval of one obstacle, with no memory read or changed, so lines may be asked in any
// order. The step of 0 is not used without a memory.
void ObstacleIntervalAtLine(const OBSTACLE& obstacle, const OBSTACLE_SHAPE& shape, std::int32_t y,
                            std::int32_t& xa, std::int32_t& xb) {
    Interval(obstacle, shape, ROUND_PARTS(y, nullptr, 0), xa, xb);
}

std::uint32_t FILL_OBSTACLES::ShapeIndex(const OBSTACLE_SHAPE& shape) {
    // The search stops after 64 shapes to keep the cost per element bounded, so an equal shape
    // further back is stored again. That costs space but breaks nothing, since records refer to
    // shapes by index.
    const std::size_t stop = shapes_.size() > kShapeLookBack ? shapes_.size() - kShapeLookBack : 0;
    for (std::size_t i = shapes_.size(); i > stop; --i) {
        if (shapes_[i - 1] == shape) {
            return static_cast<std::uint32_t>(i - 1);
        }
    }
    shapes_.push_back(shape);
    return static_cast<std::uint32_t>(shapes_.size() - 1);
}

void FILL_OBSTACLES::Add(const FILL_STATE& state, const lRECT& box, lPOINT a, lPOINT b,
                         std::uint32_t shape) {
    const OBSTACLE_SHAPE& grown = shapes_[shape];
    // The sums are done in 64 bits, so coordinates near the 32-bit limits cannot overflow; the
    // stored rows are clamped at the end.
    std::int64_t lowerY = std::int64_t{std::min(a.y, b.y)} - grown.halfHeight;
    std::int64_t upperY = std::int64_t{std::max(a.y, b.y)} + grown.halfHeight;
    const std::int64_t minX = std::int64_t{std::min(a.x, b.x)} - grown.halfWidth;
    const std::int64_t maxX = std::int64_t{std::max(a.x, b.x)} + grown.halfWidth;
    if (state.grid > 1) {
        // Inward fills move the rows apart, other fills move them together. With grid 10, rows 23
        // and 47 become 20 and 50 inward, else 30 and 40.
        lowerY = SnapToGrid(lowerY, state.grid, !state.inward);
        upperY = SnapToGrid(upperY, state.grid, state.inward);
    }
    if (maxX < box.minx || minX > box.maxx || upperY < box.miny || lowerY > box.maxy) {
        return;
    }
    records_.push_back({a, b, SaturateToInt32(lowerY), SaturateToInt32(upperY), shape});
}

void FILL_OBSTACLES::Sort() {
    // Rising lower y lets the scans stop at the first record above the line. The memories and
    // crossing ids go by record index, so the order must not change once a pass has begun.
    std::sort(records_.begin(), records_.end(),
              [](const OBSTACLE& p, const OBSTACLE& q) { return p.lowerY < q.lowerY; });
    start_ = 0;
}

// Replaces the obstacles of an earlier call and returns false when none reach the box. Rewind must
// follow before an outline-safe pass, as the memories are sized there.
bool FILL_OBSTACLES::Collect(const FILL_STATE& state, const lRECT& box) {
    records_.clear();
    shapes_.clear();
    // Reads the aperture of the element the walk is on, so it works only inside the callbacks
    // below. It returns -1 for elements to leave out: polygon apertures, and shapes that a
    // negative offset shrinks to nothing, such as half width 20 with offset -25.
    const auto shapeOf = [this, &state](bool drawn) -> std::int32_t {
        const DC_SHAPE& aperture = BoardDCodes().Record(Board().currentDbp.region->dcode).shape;
        if (aperture.VisibleKind() == kShapePolygon) {
            return -1;
        }
        OBSTACLE_SHAPE shape = ShapeOf(aperture, state.rotated, drawn);
        shape.halfWidth += state.elementOffset;
        shape.halfHeight += state.elementOffset;
        if (shape.halfWidth <= 0 || shape.halfHeight <= 0) {
            return -1;
        }
        return static_cast<std::int32_t>(ShapeIndex(shape));
    };
    const ElementAction flash = [&]() {
        const std::int32_t shape = shapeOf(false);
        if (shape >= 0) {
            const lPOINT p =
                ToScan(state, static_cast<const FLASH_RECORD*>(Board().currentDbp.element)->point);
            Add(state, box, p, p, static_cast<std::uint32_t>(shape));
        }
        return ACT_KEEP;
    };
    const ElementAction draw = [&]() {
        const std::int32_t shape = shapeOf(true);
        if (shape >= 0) {
            const END_PTS& s =
                static_cast<const STRAIGHT_RECORD*>(Board().currentDbp.element)->segment;
            Add(state, box, ToScan(state, s.start), ToScan(state, s.end),
                static_cast<std::uint32_t>(shape));
        }
        return ACT_KEEP;
    };
    const ElementAction arc = [&]() {
        const std::int32_t shape = shapeOf(true);
        if (shape < 0) {
            return ACT_KEEP;
        }
        const lPOLY_EDGE edge = MakeElementEdge(Board().currentDbp).edge;
        // At a ratio of 1 or more the arc sine has no use here and a quarter turn is taken. A pen
        // of 10 on a radius of 100 gives about 5.74 degrees, times 1.6 about 9.2 degrees per
        // chord.
        const double ratio = static_cast<double>(state.penDiameter) / edge.radius;
        ARC_CHORD_PARAMS params;
        params.method = kChordByAngle;
        params.chordAngle =
            ratio >= 1 ? 90.0 : kArcStepFactor * std::asin(ratio) * 180.0 / std::numbers::pi;
        // Each chord becomes an obstacle of its own, with its own id and memory.
        ArcToChordsWithParams(edge, params, [&](const END_PTS& chord) {
            Add(state, box, ToScan(state, chord.start), ToScan(state, chord.end),
                static_cast<std::uint32_t>(shape));
        });
        return ACT_KEEP;
    };
    ForEachActiveLayerOrAbort(state.loopAreaFilter, draw, flash, arc, {}, 0);
    Sort();
    return !records_.empty();
}

// Needed before each pass from the lowest line up, and after Collect. Outline-safe passes get one
// fresh memory per record; plain passes hold none.
void FILL_OBSTACLES::Rewind(bool outlineSafe) {
    start_ = 0;
    outlineSafe_ = outlineSafe;
    memory_.assign(outlineSafe ? records_.size() : 0, OBSTACLE_MEMORY{});
}

// Pulls the proposed next line down to the nearest row where an obstacle starts or ends, or half a
// pitch below the top of a round one. The result stays above y and never exceeds the proposal;
// step is written only when a row is taken, so the caller's value must be set beforehand.
std::int64_t FILL_OBSTACLES::NextAdaptiveY(std::int32_t y, std::int64_t next, std::int32_t pitch,
                                           std::int32_t halfPitch, std::int32_t grid,
                                           std::int32_t& step) const {
    const auto consider = [&](std::int64_t candidate, std::int32_t stepFrom) {
        if (grid > 1) {
            candidate = RoundToStep(SaturateToInt32(candidate), grid);
        }
        // Tested after rounding to the grid, since rounding may bring a candidate back to y, and
        // the scan would then stop advancing.
        if (candidate > y && candidate < next) {
            next = candidate;
            step = stepFrom;
        }
    };
    // The limit shrinks as candidates are taken, which ends the loop sooner. For y 100, next 120,
    // half pitch 10 and a round obstacle from 90 to 115, row 105 is taken and 115 is then too far.
    for (std::size_t i = start_; i < records_.size() && records_[i].lowerY <= next; ++i) {
        const OBSTACLE& obstacle = records_[i];
        const bool rectangular = shapes_[obstacle.shape].shapeClass == OBSTACLE_CLASS::Rectangle;
        consider(obstacle.lowerY, rectangular ? pitch : halfPitch);
        // With half a pitch below the grid step, the extra row could not be told apart from the
        // top row.
        if (!rectangular && halfPitch >= grid) {
            consider(std::int64_t{obstacle.upperY} - halfPitch, halfPitch);
        }
        consider(obstacle.upperY, pitch);
    }
    return next;
}

void FILL_OBSTACLES::AddCrossings(FILL_STATE& state, std::int32_t y, std::int32_t step) {
    // Outline-safe passes also look at obstacles up to a pen diameter above or below the line, so
    // that tangents can start before the shape and run on past it.
    const std::int64_t reach = outlineSafe_ ? state.penDiameter : 0;
    const std::int64_t low = std::int64_t{y} - reach;
    const std::int64_t high = std::int64_t{y} + reach;
    // Skips just the finished records at the front. Later ones may be finished too while a tall
    // obstacle holds the start back, hence the second test in the loop.
    while (start_ < records_.size() && records_[start_].upperY < low) {
        ++start_;
    }
    for (std::size_t i = start_; i < records_.size() && records_[i].lowerY <= high; ++i) {
        const OBSTACLE& obstacle = records_[i];
        if (obstacle.upperY < low) {
            continue;
        }
        const OBSTACLE_SHAPE& shape = shapes_[obstacle.shape];
        OBSTACLE_MEMORY* memory = outlineSafe_ ? &memory_[i] : nullptr;
        std::int32_t xa = 0;
        std::int32_t xb = 0;
        Interval(obstacle, shape, ROUND_PARTS(y, memory, step), xa, xb);
        // Taken after the interval, because measuring it may flip the alternate id.
        const std::int32_t id = ObstacleId(i, memory != nullptr && memory->alternateId);
        const bool flat = xa >= xb;
        if (flat) {
            // A touched or missed line has its bounds equal or crossed and shrinks to the point
            // midway. On a grid that point must still lie between the bounds: xa 44 and xb 42 with
            // grid 10 have no grid point between them, so the obstacle is left out.
            std::int64_t middle = (std::int64_t{xa} + xb) / 2;
            if (state.grid > 1) {
                middle = RoundToStep(static_cast<std::int32_t>(middle), state.grid);
            }
            if (middle < xb || middle > xa) {
                continue;
            }
            xa = xb = static_cast<std::int32_t>(middle);
        } else if (state.grid > 1) {
            // Inward fills widen the interval to the grid, others narrow it, which can use it up:
            // 23 to 27 with grid 10 becomes 20 to 30 inward, else 30 to 20 and is dropped.
            xa = SaturateToInt32(SnapToGrid(xa, state.grid, !state.inward));
            xb = SaturateToInt32(SnapToGrid(xb, state.grid, state.inward));
            if (xa >= xb) {
                continue;
            }
        }
        const bool edgeRow = y <= obstacle.lowerY || y >= obstacle.upperY;
        if (state.inward && edgeRow) {
            // Blocks nothing on its own top and bottom rows.
            if (!shape.drawn && shape.shapeClass == OBSTACLE_CLASS::Rectangle) {
                continue;
            }
            if (!flat) {
                // Together with the pair added below, each bound gets one begin and one end, so
                // the counts still balance along the line.
                state.crossings.push_back({xa, id, kCrossingObstacleEnds});
                state.crossings.push_back({xb, id, kCrossingObstacleBegins});
            }
        }
        state.crossings.push_back({xa, id, kCrossingObstacleBegins});
        state.crossings.push_back({xb, id, kCrossingObstacleEnds});
    }
}

} // namespace kv::polyfill
