/*
 * Expresses a shape as an ordered list of primitives that paint or scratch. GetShapeAsPrimitives
 * prefers the list a custom shape already has; otherwise Decompose chooses by kind and writes a
 * new list through LIST_WRITER, which scales, turns and counts what it appends. Order matters
 * throughout, since a scratch primitive takes away what was painted before it and later paint
 * covers it again.
 */
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/point_transforms.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kv {

namespace {

// The fixed patterns are designed at this size and scaled to the shape's.
constexpr std::int32_t kPatternSize = 10000;
constexpr std::int32_t kPlainTargetLimit = 8000;
// One plus the square root of 2, the width of a regular octagon divided by its side.
constexpr double kOctagonSideRatio = 2.414213562373095;

// Appends primitives to a list, keeping its count and summary. Lengths and
// points are scaled (half away from zero) and turned as placed, so that a
// fixed pattern is written once at the shape's size; a line that shrinks to
// a point becomes a paint circle.
class LIST_WRITER {
public:
    explicit LIST_WRITER(CUSTOM_SHAPE_DATA& list) : list_(list) {}

    // Holds for everything written afterwards, so primitives at true size must be written before
    // it is called.
    void Place(double factor, LPointTurn turn) {
        factor_ = factor;
        turn_ = turn;
    }

    void Circle(std::int32_t diameter, lPOINT centre, std::uint8_t polarity = kPrimPaint) {
        const std::size_t at = Start();
        AppendCircle(list_.primitives, Length(diameter), Point(centre));
        Count(at, polarity);
    }

    void Rect(std::int32_t width, std::int32_t height, lPOINT centre,
              std::uint8_t polarity = kPrimPaint) {
        // The size is turned like a point, which swaps or negates its parts on a quarter turn; the
        // absolute values below make it a size again.
        lPOINT size{Length(width), Length(height)};
        if (turn_ != nullptr) {
            turn_(size);
        }
        const std::size_t at = Start();
        AppendRect(list_.primitives, std::abs(size.x), std::abs(size.y), Point(centre));
        Count(at, polarity);
    }

    void Line(PrimitiveType type, std::int32_t width, lPOINT start, lPOINT end,
              std::uint8_t polarity = kPrimPaint) {
        const lPOINT a = Point(start);
        const lPOINT b = Point(end);
        // At size 1 the factor is 0.0001, so a line from -1000 to 2500 has both ends rounded to 0.
        // Circle gets the unscaled width and start because it scales them itself. At factor 1 a
        // line of no length stays a line.
        if (factor_ != 1 && a == b) {
            Circle(width, start);
            return;
        }
        const std::size_t at = Start();
        AppendLine(list_.primitives, type, Length(width), a, b);
        Count(at, polarity);
    }

    void Ring(std::int32_t outer, std::int32_t inner, lPOINT centre,
              std::uint8_t polarity = kPrimPaint) {
        const std::size_t at = Start();
        AppendRing(list_.primitives, Length(outer), Length(inner), Point(centre));
        Count(at, polarity);
    }

    template <std::size_t N>
    void Vertices(std::array<lPOINT, N> vertices, std::uint8_t polarity = kPrimPaint) {
        for (lPOINT& v : vertices) {
            v = Point(v);
        }
        const std::size_t at = Start();
        AppendVertices(list_.primitives, vertices);
        Count(at, polarity);
    }

private:
    std::int32_t Length(std::int32_t v) const { return factor_ == 1 ? v : RoundToInt(v * factor_); }

    lPOINT Point(lPOINT p) const {
        p = {Length(p.x), Length(p.y)};
        if (turn_ != nullptr) {
            turn_(p);
        }
        return p;
    }

    std::size_t Start() const { return list_.primitives.size(); }

    // The offset must come from Start before the append, as it tells where the new record's byte 0
    // is. The summary is renewed each time, so the list is complete after any call.
    void Count(std::size_t at, std::uint8_t polarity) {
        list_.primitives[at] = polarity;
        ++list_.primitiveCount;
        (polarity == kPrimScratch ? scratch_ : paint_) += 1;
        list_.summary = PolaritySummary(paint_, scratch_);
    }

    CUSTOM_SHAPE_DATA& list_;
    double factor_ = 1;
    LPointTurn turn_ = nullptr;
    std::uint32_t paint_ = 0;
    std::uint32_t scratch_ = 0;
};

// A size of 2500 gives a factor of 0.25, so a pattern circle of 2000 comes out as 500.
void PlaceAtSize(LIST_WRITER& out, std::int32_t size, LPointTurn turn = nullptr) {
    out.Place(static_cast<double>(size) / kPatternSize, turn);
}

void AddHole(LIST_WRITER& out, std::int32_t hole) {
    if (hole != 0) {
        out.Circle(hole, {0, 0}, kPrimScratch);
    }
}

void AddCross(LIST_WRITER& out, PrimitiveType type, std::int32_t width, std::int32_t reach) {
    out.Line(type, width, {-reach, 0}, {reach, 0});
    out.Line(type, width, {0, -reach}, {0, reach});
}

// The odd unit goes to the positive side: size 5 gives corners at 3 and -2, so the full width is
// kept.
void AddDiamond(LIST_WRITER& out, std::int32_t size, std::uint8_t polarity) {
    const std::int32_t lo = size / 2;
    const std::int32_t hi = size - lo;
    out.Vertices(std::array<lPOINT, 4>{{{hi, 0}, {0, hi}, {-lo, 0}, {0, -lo}}}, polarity);
}

// The "undefined" symbol at the design size.
void AddUndefinedPattern(LIST_WRITER& out) {
    // The stroke with its round ends spans -1500 to 3000 and the dot -3300 to -2300, which leaves
    // a gap of 800 between them.
    out.Ring(kPatternSize, 8600, {0, 0});
    out.Line(kPrimRoundLine, 1000, {0, -1000}, {0, 2500});
    out.Circle(1000, {0, -2800});
}

// The fixed target patterns at the design size; the default for other types.
void AddTargetPattern(LIST_WRITER& out, std::int32_t type) {
    constexpr std::int32_t half = kPatternSize / 2;
    switch (type) {
    case 0:
        out.Ring(kPatternSize, 8000, {0, 0});
        // The round ends add half the width of 500, so the arms stop exactly at the pattern's edge
        // of 5000. The flat lines of type 7 add nothing and run the full half.
        AddCross(out, kPrimRoundLine, 500, half - 250);
        break;
    case 1:
        out.Circle(kPatternSize, {0, 0});
        out.Circle(5000, {0, 0}, kPrimScratch);
        out.Circle(2000, {0, 0});
        break;
    case 7:
        AddCross(out, kPrimFlatLine, 1000, half);
        break;
    case 9:
        out.Rect(kPatternSize, kPatternSize, {0, 0});
        out.Rect(6000, 6000, {0, 0}, kPrimScratch);
        out.Rect(2000, 2000, {0, 0});
        break;
    case 10:
        out.Ring(kPatternSize, 6000, {0, 0});
        out.Circle(2000, {0, 0});
        break;
    case 11:
        out.Line(kPrimFlatLine, 1000, {0, 0}, {half, 0});
        out.Line(kPrimFlatLine, 1000, {0, 0}, {0, half});
        // Both flat arms start at the centre and leave the outer corner between them open; this
        // circle, as wide as the arms, rounds it off.
        out.Circle(1000, {0, 0});
        break;
    default:
        out.Ring(kPatternSize, 9000, {0, 0});
        out.Line(kPrimRoundLine, 500, {-3500, -3500}, {3500, 3500});
        out.Line(kPrimRoundLine, 500, {-3500, 3500}, {3500, -3500});
        break;
    }
}

void AddTargetPrimitives(LIST_WRITER& out, std::int32_t type, std::int32_t size) {
    switch (type) {
    case 2:
    case 3:
        out.Circle(size, {0, 0});
        // Up to the limit the target is a plain disc. A size of 10000 gets four scratched arms,
        // 1000 long and 500 wide.
        if (size > kPlainTargetLimit) {
            const std::int32_t arm = (size - kPlainTargetLimit) / 2;
            const PrimitiveType line = type == 2 ? kPrimFlatLine : kPrimRoundLine;
            const std::int32_t width = std::max(size / 20, 1);
            const lPOINT ends[] = {{arm, 0}, {0, arm}, {-arm, 0}, {0, -arm}};
            for (const lPOINT end : ends) {
                out.Line(line, width, {0, 0}, end, kPrimScratch);
            }
        }
        break;
    case 4:
    case 5: {
        // The arms end 5 units outside the disc: size 1000 gives a disc of radius 250 and arms of
        // 255. Type 5 points them to the negative side.
        const std::int32_t arm = (type == 4 ? 1 : -1) * (size / 4 + 5);
        const std::int32_t width = std::max(size / 10, 1);
        out.Circle(size / 2, {0, 0});
        out.Line(kPrimFlatLine, width, {0, 0}, {arm, 0});
        out.Line(kPrimFlatLine, width, {0, 0}, {0, arm});
        break;
    }
    case 8:
        AddDiamond(out, size, kPrimPaint);
        AddDiamond(out, size * 3 / 4, kPrimScratch);
        break;
    case 12:
    case 13:
    case 14:
        // The pattern of 11 turned by 90, 180 and 270 degrees.
        PlaceAtSize(out, size, QuarterTurnFunction(type - 11));
        AddTargetPattern(out, 11);
        break;
    default:
        // Types without a case in either switch, such as 6, end up with the default ring and
        // diagonal cross.
        PlaceAtSize(out, size);
        AddTargetPattern(out, type);
        break;
    }
}

void AddLineAlongLongerSide(LIST_WRITER& out, PrimitiveType type, std::int32_t length,
                            std::int32_t width, bool alongX) {
    // An odd length keeps its last unit on the positive side: 5 runs from -2 to 3.
    const std::int32_t lo = -(length / 2);
    const std::int32_t hi = length - length / 2;
    if (alongX) {
        out.Line(type, width, {lo, 0}, {hi, 0});
    } else {
        out.Line(type, width, {0, lo}, {0, hi});
    }
}

// The ring is painted first, then each stored cut is scratched across it; the cuts' positions come
// from the block and are not worked out here.
void AddThermal(LIST_WRITER& out, const DC_SHAPE& shape) {
    const THERMAL_BLOCK& block = *shape.thermal;
    out.Ring(shape.x, block.inner, {0, 0});
    for (const THERMAL_CUT& cut : block.cutRecords) {
        out.Line(kPrimFlatLine, cut.width, cut.start, cut.end, kPrimScratch);
    }
}

void AddCrossShape(LIST_WRITER& out, const DC_SHAPE& shape) {
    // Y of a cross is the number of another D-code, whose X is the width of the bars. An undefined
    // number gives bars of width 0, and so does a width above half the cross.
    const DIX_DESC* bar = BoardDCodes().FindDCode(shape.y);
    std::int32_t width = bar != nullptr ? bar->shape.x : 0;
    const std::int32_t half = static_cast<std::int32_t>((std::int64_t{shape.x} + 1) / 2);
    if (width > half) {
        width = 0;
    }
    // The round ends make up the rest of the size: X 100 with bars of 20 gives a half of 50 and a
    // reach of 40, and the ends add 10.
    AddCross(out, kPrimRoundLine, width, half - width / 2);
}

void AddOctagon(LIST_WRITER& out, const DC_SHAPE& shape) {
    out.Vertices(OctagonPoints(shape.x));
    AddHole(out, shape.y);
}

bool AddRoundRect(LIST_WRITER& out, const DC_SHAPE& shape) {
    const auto r = static_cast<std::int32_t>(shape.data);
    const std::int32_t hx = static_cast<std::int32_t>((std::int64_t{shape.x} + 1) / 2);
    const std::int32_t hy = static_cast<std::int32_t>((std::int64_t{shape.y} + 1) / 2);
    // A radius larger than half of either side cannot be drawn, and the shape then gets no list at
    // all.
    if (hx < r || hy < r) {
        return false;
    }
    const std::int32_t cx = hx - r;
    const std::int32_t cy = hy - r;
    // An octagon with cut corners, which the four circles then round. For 100 by 60 with radius 10
    // the circles have diameter 20 and sit at 40 and 20 from the centre lines.
    out.Vertices(std::array<lPOINT, 8>{
        {{hx, -cy}, {hx, cy}, {cx, hy}, {-cx, hy}, {-hx, cy}, {-hx, -cy}, {-cx, -hy}, {cx, -hy}}});
    const lPOINT centres[] = {{cx, cy}, {-cx, cy}, {-cx, -cy}, {cx, -cy}};
    for (const lPOINT c : centres) {
        out.Circle(2 * r, c);
    }
    return true;
}

void AddBullet(LIST_WRITER& out, const DC_SHAPE& shape) {
    // For 100 by 40 the rectangle is 80 wide and runs from -50 to 30, and the circle of 40 centred
    // at 30 reaches 50, so the whole keeps its length and stays centred.
    const std::int32_t halfY = shape.y / 2;
    out.Rect(shape.x - halfY, shape.y, {-(halfY / 2), 0});
    out.Circle(shape.y, {(shape.x - shape.y) / 2, 0});
}

// The primitives of a built-in kind; false for kinds without any.
bool Decompose(const DC_SHAPE& shape, LIST_WRITER& out) {
    const std::int32_t x = shape.x;
    const std::int32_t y = shape.y;
    switch (shape.kind) {
    case kShapeTool:
        if (GetShapeToolType(shape) == kToolUndefined) {
            PlaceAtSize(out, x);
            AddUndefinedPattern(out);
            return true;
        }
        out.Circle(x, {0, 0});
        return true;
    case kShapeRound:
        out.Circle(x, {0, 0});
        AddHole(out, y);
        return true;
    case kShapeSquare:
        // A flat line as wide as it is long is a square.
        AddLineAlongLongerSide(out, kPrimFlatLine, x, x, true);
        AddHole(out, y);
        return true;
    case kShapeRect:
        AddLineAlongLongerSide(out, kPrimFlatLine, std::max(x, y), std::min(x, y), y <= x);
        return true;
    case kShapeObround:
    case kShapeObroundX:
        // The line is shortened by its own width because its round ends add that back: 100 by 40
        // becomes a line of 60, 40 wide.
        AddLineAlongLongerSide(out, kPrimRoundLine, std::abs(x - y), std::min(x, y), x >= y);
        return true;
    case kShapeThermal:
        if (!shape.thermal) {
            return false;
        }
        AddThermal(out, shape);
        return true;
    case kShapeTarget:
        AddTargetPrimitives(out, y, x);
        return true;
    case kShapeDiamond:
        AddDiamond(out, x, kPrimPaint);
        // A hole as large as the diamond's corner-to-corner size, or larger, is left out.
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
        PlaceAtSize(out, x);
        AddUndefinedPattern(out);
        return true;
    default:
        return false;
    }
}

} // namespace

std::array<lPOINT, 8> OctagonPoints(std::int32_t width) {
    // Width 1000 gives a side of 414, so the corners lie at 207 and 500 from the axes.
    const std::int32_t side = RoundToInt(width / kOctagonSideRatio);
    const std::int32_t a = (side + 1) / 2;
    const std::int32_t b = static_cast<std::int32_t>((std::int64_t{width} + 1) / 2);
    return {{{a, b}, {b, a}, {b, -a}, {a, -b}, {-a, -b}, {-b, -a}, {-b, a}, {-a, b}}};
}

SHAPE_PRIMITIVES GetShapeAsPrimitives(const DC_SHAPE& shape) {
    SHAPE_PRIMITIVES primitives;
    // The list is either the one found here or the one held by built, so the result must be kept
    // while the list is read. It stays null for a kind that has no primitives.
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
