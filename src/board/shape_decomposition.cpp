/*
 * Turns a shape into a list of paint and scratch primitives. A shape that has custom data yields
 * that list; otherwise a routine for its kind computes one, and a shape that cannot be built
 * yields none. Every primitive passes through the list writer, which stamps its polarity and keeps
 * count and summary in step. Order matters: a scratch follows the paint it cuts, and paint that
 * must survive comes after it. Some targets are drawn at a design size and scaled, the others are
 * computed at their real size.
 */
#include "board/board_database.hpp"
#include "board/custom_shapes.hpp"
#include "board/dcode_table.hpp"
#include "board/nc_tool_table.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/rotation.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kv {

namespace {

// The fixed patterns are designed at this size and scaled to the shape's.
constexpr std::int32_t kPatternSize = 10000;
constexpr std::int32_t kPlainTargetLimit = 8000;
constexpr double kOctagonSideRatio = 2.414213562373095;

// Appends primitives to a list, keeping its count and summary.
class LIST_WRITER {
public:
    // The paint and scratch counts start at zero whatever the list holds, so a writer must start
    // on an empty list and be its only writer, or the summary misses primitives.
    explicit LIST_WRITER(CUSTOM_SHAPE_DATA& list) : list_(list) {}

    void Add(std::vector<std::uint8_t> primitive, std::uint8_t polarity = kPrimPaint) {
        if (primitive.empty()) {
            return;
        }
        primitive[0] = polarity;
        list_.primitives.insert(list_.primitives.end(), primitive.begin(), primitive.end());
        ++list_.primitiveCount;
        (polarity == kPrimScratch ? scratch_ : paint_) += 1;
        list_.summary = PolaritySummary(paint_, scratch_);
    }

    // Appends the other list's primitives as change returns them; an empty result drops the
    // primitive. The polarity is taken from byte 0 of the result, so change must keep it there.
    void
    AddAll(const CUSTOM_SHAPE_DATA& other,
           const std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)>& change) {
        ForEachPrimitive(ViewOf(other), [this, &change](std::span<const std::uint8_t> p) {
            std::vector<std::uint8_t> changed = change(p);
            if (!changed.empty()) {
                // Read before the call, as the order of argument evaluation is not fixed and the
                // vector could already be moved from.
                const std::uint8_t polarity = changed[0];
                Add(std::move(changed), polarity);
            }
            return true;
        });
    }

private:
    CUSTOM_SHAPE_DATA& list_;
    std::uint32_t paint_ = 0;
    std::uint32_t scratch_ = 0;
};

// Size 5000 gives a factor of 0.5, so an inner diameter of 8600 becomes 4300. At the design size
// the factor is exactly 1 and the bytes are copied unchanged.
void AddScaled(LIST_WRITER& out, const CUSTOM_SHAPE_DATA& pattern, std::int32_t size) {
    const double factor = static_cast<double>(size) / kPatternSize;
    out.AddAll(pattern, [factor](std::span<const std::uint8_t> p) {
        return factor == 1 ? std::vector<std::uint8_t>(p.begin(), p.end())
                           : ScalePrimitive(p, factor);
    });
}

void AddHole(LIST_WRITER& out, std::int32_t hole) {
    if (hole != 0) {
        out.Add(CirclePrimitive(hole, {0, 0}), kPrimScratch);
    }
}

void AddCross(LIST_WRITER& out, PrimitiveType type, std::int32_t width, std::int32_t reach) {
    out.Add(LinePrimitive(type, width, {-reach, 0}, {reach, 0}));
    out.Add(LinePrimitive(type, width, {0, -reach}, {0, reach}));
}

// The two halves add up to size even when it is odd: 7 gives -3 and 4, so the diamond stays 7
// across.
std::vector<std::uint8_t> Diamond(std::int32_t size) {
    const std::int32_t lo = size / 2;
    const std::int32_t hi = size - lo;
    const std::array<lPOINT, 4> vertices = {{{hi, 0}, {0, hi}, {-lo, 0}, {0, -lo}}};
    return VertexPrimitive(vertices);
}

CUSTOM_SHAPE_DATA UndefinedPattern() {
    CUSTOM_SHAPE_DATA pattern;
    LIST_WRITER out(pattern);
    out.Add(RingPrimitive(kPatternSize, 8600, {0, 0}));
    out.Add(LinePrimitive(kPrimRoundLine, 1000, {0, -1000}, {0, 2500}));
    out.Add(CirclePrimitive(1000, {0, -2800}));
    return pattern;
}

// The fixed target patterns at the design size; the default for other types.
CUSTOM_SHAPE_DATA TargetPattern(std::int32_t type) {
    CUSTOM_SHAPE_DATA pattern;
    LIST_WRITER out(pattern);
    constexpr std::int32_t half = kPatternSize / 2;
    switch (type) {
    case 0:
        out.Add(RingPrimitive(kPatternSize, 8000, {0, 0}));
        // The round caps add 250, half the width, beyond each end, so the lines reach the ring's
        // outer edge at 5000.
        AddCross(out, kPrimRoundLine, 500, half - 250);
        break;
    case 1:
        out.Add(CirclePrimitive(kPatternSize, {0, 0}));
        out.Add(CirclePrimitive(5000, {0, 0}), kPrimScratch);
        out.Add(CirclePrimitive(2000, {0, 0}));
        break;
    case 7:
        AddCross(out, kPrimFlatLine, 1000, half);
        break;
    case 9:
        out.Add(RectPrimitive(kPatternSize, kPatternSize, {0, 0}));
        out.Add(RectPrimitive(6000, 6000, {0, 0}), kPrimScratch);
        out.Add(RectPrimitive(2000, 2000, {0, 0}));
        break;
    case 10:
        out.Add(RingPrimitive(kPatternSize, 6000, {0, 0}));
        out.Add(CirclePrimitive(2000, {0, 0}));
        break;
    case 11:
        out.Add(LinePrimitive(kPrimFlatLine, 1000, {0, 0}, {half, 0}));
        out.Add(LinePrimitive(kPrimFlatLine, 1000, {0, 0}, {0, half}));
        out.Add(CirclePrimitive(1000, {0, 0}));
        break;
    default:
        out.Add(RingPrimitive(kPatternSize, 9000, {0, 0}));
        out.Add(LinePrimitive(kPrimRoundLine, 500, {-3500, -3500}, {3500, 3500}));
        out.Add(LinePrimitive(kPrimRoundLine, 500, {-3500, 3500}, {3500, -3500}));
        break;
    }
    return pattern;
}

// Types 12, 13 and 14 are type 11 turned by 90, 180 and 270 degrees; another type would index
// outside the table.
void AddTurnedCorner(LIST_WRITER& out, std::int32_t type, std::int32_t size) {
    constexpr PointTransformFn kTurns[] = {RotatePoint90, RotatePoint180, RotatePoint270};
    CUSTOM_SHAPE_DATA corner;
    LIST_WRITER scaled(corner);
    AddScaled(scaled, TargetPattern(11), size);
    // TransformPrimitive gets no transform as an argument and works from the state set here, so
    // this object must outlive the AddAll call.
    const ScopedTransformState turn(kTurns[type - 12]);
    out.AddAll(corner, [](std::span<const std::uint8_t> p) { return TransformPrimitive(p); });
}

void AddTargetPrimitives(LIST_WRITER& out, std::int32_t type, std::int32_t size) {
    switch (type) {
    case 2:
    case 3:
        out.Add(CirclePrimitive(size, {0, 0}));
        if (size > kPlainTargetLimit) {
            // At size 10000 each arm is 1000 long and 500 wide; at 8000 or less the disc stays
            // whole.
            const std::int32_t arm = (size - kPlainTargetLimit) / 2;
            const PrimitiveType line = type == 2 ? kPrimFlatLine : kPrimRoundLine;
            const std::int32_t width = std::max(size / 20, 1);
            const lPOINT ends[] = {{arm, 0}, {0, arm}, {-arm, 0}, {0, -arm}};
            for (const lPOINT end : ends) {
                out.Add(LinePrimitive(line, width, {0, 0}, end), kPrimScratch);
            }
        }
        break;
    case 4:
    case 5: {
        // The disc's radius is size / 4, so each line ends 5 units past its edge: at size 1000,
        // 255 against 250. Type 5 points them the negative way.
        const std::int32_t arm = (type == 4 ? 1 : -1) * (size / 4 + 5);
        const std::int32_t width = std::max(size / 10, 1);
        out.Add(CirclePrimitive(size / 2, {0, 0}));
        out.Add(LinePrimitive(kPrimFlatLine, width, {0, 0}, {arm, 0}));
        out.Add(LinePrimitive(kPrimFlatLine, width, {0, 0}, {0, arm}));
        break;
    }
    case 8:
        out.Add(Diamond(size));
        out.Add(Diamond(size * 3 / 4), kPrimScratch);
        break;
    case 12:
    case 13:
    case 14:
        AddTurnedCorner(out, type, size);
        break;
    default:
        AddScaled(out, TargetPattern(type), size);
        break;
    }
}

void AddLineAlongLongerSide(LIST_WRITER& out, PrimitiveType type, std::int32_t length,
                            std::int32_t width, bool alongX) {
    const std::int32_t lo = -(length / 2);
    const std::int32_t hi = length - length / 2;
    out.Add(alongX ? LinePrimitive(type, width, {lo, 0}, {hi, 0})
                   : LinePrimitive(type, width, {0, lo}, {0, hi}));
}

void AddThermal(LIST_WRITER& out, const DC_SHAPE& shape) {
    const THERMAL_BLOCK& block = *shape.thermal;
    out.Add(RingPrimitive(shape.x, block.inner, {0, 0}));
    for (const THERMAL_CUT& cut : block.cutRecords) {
        out.Add(LinePrimitive(kPrimFlatLine, cut.width, cut.start, cut.end), kPrimScratch);
    }
}

// The bar width comes from another D-code, whose number is in shape.y; it is 0 when that D-code is
// missing or its size exceeds half the cross. Round caps add half the width at each end, so the
// reach is shortened by as much: with x 100 and width 20 the lines end at 40 and the caps at 50.
void AddCrossShape(LIST_WRITER& out, const DC_SHAPE& shape) {
    const DIX_DESC* bar = BoardDCodes().FindDCode(shape.y);
    std::int32_t width = bar != nullptr ? bar->shape.x : 0;
    const std::int32_t half = static_cast<std::int32_t>((std::int64_t{shape.x} + 1) / 2);
    if (width > half) {
        width = 0;
    }
    AddCross(out, kPrimRoundLine, width, half - width / 2);
}

// With x 10000 the side is 4142, a is 2071 and b is 5000; the slanted edge from (2071, 5000) to
// (5000, 2071) is then also about 4142 long.
void AddOctagon(LIST_WRITER& out, const DC_SHAPE& shape) {
    const std::int32_t side = RoundToInt(shape.x / kOctagonSideRatio);
    const std::int32_t a = (side + 1) / 2;
    const std::int32_t b = static_cast<std::int32_t>((std::int64_t{shape.x} + 1) / 2);
    const std::array<lPOINT, 8> vertices = {
        {{a, b}, {b, a}, {b, -a}, {a, -b}, {-a, -b}, {-b, -a}, {-b, a}, {-a, b}}};
    out.Add(VertexPrimitive(vertices));
    AddHole(out, shape.y);
}

// The corner radius is in shape.data; one larger than a half side fails before anything is added.
// The polygon cuts the corners straight and a circle at each fills them out: 1000 by 600 with
// radius 100 puts the circles at (400, 200) and its mirror points.
bool AddRoundRect(LIST_WRITER& out, const DC_SHAPE& shape) {
    const auto r = static_cast<std::int32_t>(shape.data);
    const std::int32_t hx = static_cast<std::int32_t>((std::int64_t{shape.x} + 1) / 2);
    const std::int32_t hy = static_cast<std::int32_t>((std::int64_t{shape.y} + 1) / 2);
    if (hx < r || hy < r) {
        return false;
    }
    const std::int32_t cx = hx - r;
    const std::int32_t cy = hy - r;
    const std::array<lPOINT, 8> vertices = {
        {{hx, -cy}, {hx, cy}, {cx, hy}, {-cx, hy}, {-hx, cy}, {-hx, -cy}, {-cx, -hy}, {cx, -hy}}};
    out.Add(VertexPrimitive(vertices));
    const lPOINT centres[] = {{cx, cy}, {-cx, cy}, {-cx, -cy}, {cx, -cy}};
    for (const lPOINT c : centres) {
        out.Add(CirclePrimitive(2 * r, c));
    }
    return true;
}

// With 1000 by 400 the rectangle is 800 wide around x -100, so it spans -500 to 300; the circle at
// x 300 has radius 200 and ends at 500.
void AddBullet(LIST_WRITER& out, const DC_SHAPE& shape) {
    const std::int32_t halfY = shape.y / 2;
    out.Add(RectPrimitive(shape.x - halfY, shape.y, {-(halfY / 2), 0}));
    out.Add(CirclePrimitive(shape.y, {(shape.x - shape.y) / 2, 0}));
}

// The primitives of a built-in kind; false for kinds without any.
bool Decompose(const DC_SHAPE& shape, LIST_WRITER& out) {
    const std::int32_t x = shape.x;
    const std::int32_t y = shape.y;
    switch (shape.kind) {
    case kShapeTool:
        if (GetShapeToolType(shape) == kToolUndefined) {
            AddScaled(out, UndefinedPattern(), x);
            return true;
        }
        out.Add(CirclePrimitive(x, {0, 0}));
        return true;
    case kShapeRound:
        out.Add(CirclePrimitive(x, {0, 0}));
        AddHole(out, y);
        return true;
    case kShapeSquare:
        AddLineAlongLongerSide(out, kPrimFlatLine, x, x, true);
        AddHole(out, y);
        return true;
    case kShapeRect:
        AddLineAlongLongerSide(out, kPrimFlatLine, std::max(x, y), std::min(x, y), y <= x);
        return true;
    case kShapeObround:
    case kShapeObroundX:
        // The round caps supply the rest of the length: 100 by 60 is a line of length 40 and width
        // 60. Equal sides give a line of no length, which is a circle.
        AddLineAlongLongerSide(out, kPrimRoundLine, std::abs(x - y), std::min(x, y), x >= y);
        return true;
    case kShapeThermal:
        if (!shape.thermal) {
            return false;
        }
        AddThermal(out, shape);
        return true;
    case kShapeTarget:
        // For targets, y holds the type and x the size.
        AddTargetPrimitives(out, y, x);
        return true;
    case kShapeDiamond:
        out.Add(Diamond(x));
        // A hole as wide as the diamond, or wider, is left out.
        if (y > 0 && y < x) {
            AddHole(out, y);
        }
        return true;
    case kShapeCross:
        AddCrossShape(out, shape);
        return true;
    case kShapeOctagon:
        AddOctagon(out, shape);
        return true;
    case kShapeRoundRect:
        return AddRoundRect(out, shape);
    case kShapeBullet:
        AddBullet(out, shape);
        return true;
    case kShapeEmpty:
        AddScaled(out, UndefinedPattern(), x);
        return true;
    default:
        return false;
    }
}

} // namespace

// The list pointer leads either to the shape's custom data, with built left null, or to the object
// that built owns, so in that case it is valid only while built lives. A null list means the shape
// has no primitives.
SHAPE_PRIMITIVES GetShapeAsPrimitives(const DC_SHAPE& shape) {
    SHAPE_PRIMITIVES primitives;
    primitives.list = GetCustomShapeData(shape);
    if (primitives.list != nullptr) {
        return primitives;
    }
    auto built = std::make_unique<CUSTOM_SHAPE_DATA>();
    LIST_WRITER out(*built);
    if (Decompose(shape, out)) {
        primitives.built = std::move(built);
        primitives.list = primitives.built.get();
    }
    return primitives;
}

CUSTOM_SHAPE_DATA GetTargetPrimitives(std::int32_t type, std::int32_t size) {
    CUSTOM_SHAPE_DATA list;
    LIST_WRITER out(list);
    AddTargetPrimitives(out, type, size);
    return list;
}

} // namespace kv
