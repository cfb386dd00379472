/*
 * Builds, converts and edits custom shapes, whose geometry is a packed list of primitives.
 * Scaling, moving and transforming pass each primitive through a change into a new builder, and
 * the finished block then replaces the old one; only the minimum width is applied in place. These
 * paths end by recomputing the extent, which keeps the shape's X and Y and the block's size in
 * step with the primitives. Built-in kinds enter through conversion, which collects their
 * primitives in the same kind of builder.
 */
#include "board/dcodes/custom_shapes.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv {

namespace {

constexpr std::int32_t kUndefinedSize = 10000;
constexpr std::int32_t kUndefinedStroke = 690;

// The generated name of a kind with a primitive form; null for the others.
const char* ConversionName(int kind) {
    // Some kinds share a name, so the original kind cannot always be told from it. A null result
    // sends the conversion to the undefined shape.
    switch (kind) {
    case kShapeRound:
    case kShapeTool:
        return "<Round>";
    case kShapeSquare:
    case kShapeRect:
        return "<Rectangle>";
    case kShapeObround:
    case kShapeObroundX:
        return "<Obround>";
    case kShapeThermal:
        return "<Thermal>";
    case kShapeTarget:
        return "<Target>";
    case kShapeDiamond:
        return "<Diamond>";
    case kShapeCross:
        return "<Cross>";
    case kShapeOctagon:
        return "<Octagon>";
    case kShapeRoundRect:
        return "<RdRect>";
    case kShapeBullet:
        return "<Bullet>";
    default:
        return nullptr;
    }
}

// When no primitive counts, the box keeps its empty start value, which callers detect with
// IsInverted.
lRECT BoxOfPrimitives(const CUSTOM_SHAPE_DATA& data, bool paintOnly) {
    lRECT box = kEmptyRect;
    ForEachPrimitive(ViewOf(data), [&box, paintOnly](std::span<const std::uint8_t> p) {
        if (!paintOnly || p[0] != kPrimScratch) {
            box.Include(PrimitiveBox(p));
        }
        return true;
    });
    return box;
}

// Measures from the origin, not across the box: a range of -10 to 40 gives 80, not 50. The 64-bit
// arithmetic keeps the magnitude of INT32_MIN and the doubling from overflowing before the result
// is capped at INT32_MAX.
std::int32_t TwiceReach(std::int32_t lo, std::int32_t hi) {
    const std::int64_t reach = std::max(std::llabs(lo), std::llabs(hi));
    return static_cast<std::int32_t>(std::min<std::int64_t>(2 * reach, INT32_MAX));
}

// Rebuilds the block primitive by primitive through the change.
void RebuildCustomShape(
    DC_SHAPE& shape,
    const std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)>& change) {
    // The lookup also finds a block hidden behind a B shape; the kind test keeps such a shape from
    // being edited and turned into M.
    const CUSTOM_SHAPE_DATA* data = GetCustomShapeData(shape);
    if (data == nullptr || shape.kind != kShapeCustom) {
        return;
    }
    CUSTOM_SHAPE_BUILDER builder(*data);
    // An empty result drops the primitive. The old block must outlive this walk, because the spans
    // point into it; it is replaced only in FinishCustomShape.
    ForEachPrimitive(ViewOf(*data), [&builder, &change](std::span<const std::uint8_t> p) {
        const std::vector<std::uint8_t> changed = change(p);
        if (!changed.empty()) {
            builder.AddShapePrimitive(changed, changed[0]);
        }
        return true;
    });
    FinishCustomShape(builder, shape);
}

} // namespace

// The new block is completed before the old contents are freed, so a failure leaves the shape as
// it was. The kind has to change before the block is attached, since that step releases what the
// shape owned. An empty extent does not make the result false.
bool FinishCustomShape(const CUSTOM_SHAPE_BUILDER& builder, DC_SHAPE& shape) {
    std::unique_ptr<CUSTOM_SHAPE_DATA> block = builder.FinishBlock();
    if (!block) {
        return false;
    }
    ChangeShapeKind(shape, kShapeCustom);
    shape.custom = std::move(block);
    UpdateCustomShapeExtent(shape);
    return true;
}

const CUSTOM_SHAPE_DATA* GetCustomShapeData(const DC_SHAPE& shape) {
    return shape.VisibleKind() == kShapeCustom ? shape.custom.get() : nullptr;
}

// Tests the stored kind, not the visible one, so a B shape gives null even if it hides a
// subfigure.
const CUSTOM_SHAPE_DATA* GetSubfigureData(const DC_SHAPE& shape) {
    return shape.kind == kShapeCustom && shape.custom &&
                   shape.custom->origin == kCustomKindSubfigure
               ? shape.custom.get()
               : nullptr;
}

bool ForEachShapePrimitive(const DC_SHAPE& shape,
                           const std::function<bool(std::span<const std::uint8_t>)>& fn) {
    // This local owns any list built for the call and must live until the walk ends.
    const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(shape);
    return primitives.list == nullptr || ForEachPrimitive(ViewOf(*primitives.list), fn);
}

bool ConvertShapeToCustom(DC_SHAPE& shape) {
    if (shape.kind == kShapeCustom) {
        return true;
    }
    const char* name = ConversionName(shape.kind);
    if (name == nullptr) {
        MakeUndefinedCustomShape(shape, {});
        return true;
    }
    // Rotation is cleared on a copy, so the caller's shape keeps its own if no block can be
    // finished.
    DC_SHAPE unrotated(shape);
    unrotated.rotation = 0;
    const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(unrotated);
    CUSTOM_SHAPE_BUILDER builder(name, kCustomKindGerberX);
    if (primitives.list != nullptr) {
        ForEachPrimitive(ViewOf(*primitives.list), [&builder](std::span<const std::uint8_t> p) {
            builder.AddShapePrimitive(p, p[0]);
            return true;
        });
    }
    if (!FinishCustomShape(builder, shape)) {
        return false;
    }
    shape.rotation = 0;
    // FinishCustomShape has already updated the extent but discards the outcome; running it again
    // gives the caller that result.
    return UpdateCustomShapeExtent(shape);
}

void MakeUndefinedCustomShape(DC_SHAPE& shape, std::string_view name) {
    // X is read first because finishing the shape overwrites it. An old X of 5000 gives a factor
    // of 0.5, so the 10000 square shrinks to 5000; the old Y plays no part.
    const std::int32_t oldX = shape.x;
    constexpr std::int32_t q = kUndefinedSize / 4;
    const lPOINT letter[] = {{-q, -q}, {-q, q}, {0, 0}, {q, q}, {q, -q}};
    const double factor =
        oldX != 0 && oldX != kUndefinedSize ? static_cast<double>(oldX) / kUndefinedSize : 1;
    CUSTOM_SHAPE_BUILDER builder(name.empty() ? kUndefinedCustomName : name, kCustomKindGerberX);
    const auto add = [&builder, factor](std::vector<std::uint8_t> p, std::uint8_t polarity) {
        p[0] = polarity;
        const std::vector<std::uint8_t> scaled = factor == 1 ? p : ScalePrimitive(p, factor);
        builder.AddShapePrimitive(scaled, scaled[0]);
    };
    add(RectPrimitive(kUndefinedSize, kUndefinedSize, {0, 0}), kPrimPaint);
    // Five points make four strokes, scratched out of the painted square, so they must be added
    // after it.
    for (int i = 0; i < 4; ++i) {
        add(LinePrimitive(kPrimRoundLine, kUndefinedStroke, letter[i], letter[i + 1]),
            kPrimScratch);
    }
    FinishCustomShape(builder, shape);
}

bool UpdateCustomShapeExtent(DC_SHAPE& shape) {
    CUSTOM_SHAPE_DATA* data = shape.custom.get();
    if (data == nullptr) {
        return false;
    }
    // A block with only scratch primitives is measured by all of them, as it would otherwise have
    // no extent.
    lRECT box = BoxOfPrimitives(*data, data->summary != kSummaryScratchOnly);
    if (box.IsInverted()) {
        shape.x = shape.y = 0;
        data->size = 0;
        return false;
    }
    shape.x = TwiceReach(box.minx, box.maxx);
    shape.y = TwiceReach(box.miny, box.maxy);
    data->size = static_cast<std::uint32_t>(std::max(shape.x, shape.y));
    return true;
}

void ScaleCustomShape(DC_SHAPE& shape, double factor) {
    // A factor of 0 is ignored instead of collapsing the primitives to nothing.
    if (factor == 0 || factor == 1) {
        return;
    }
    RebuildCustomShape(
        shape, [factor](std::span<const std::uint8_t> p) { return ScalePrimitive(p, factor); });
}

void MoveCustomShape(DC_SHAPE& shape, std::int32_t dx, std::int32_t dy) {
    RebuildCustomShape(shape, [dx, dy](std::span<const std::uint8_t> p) {
        return MovePrimitive(p, {dx, dy});
    });
}

void TransformCustomShape(DC_SHAPE& shape) {
    RebuildCustomShape(shape,
                       [](std::span<const std::uint8_t> p) { return TransformPrimitive(p); });
}

// Works directly on the stored bytes, so a primitive keeps its length and the count and summary
// stay valid. A size of 0 ends the walk, because the next primitive could not be located.
void SetMinimumPrimitiveWidth(DC_SHAPE& shape, std::int32_t minimum) {
    if (shape.kind != kShapeCustom || !shape.custom) {
        return;
    }
    CUSTOM_SHAPE_DATA& data = *shape.custom;
    std::span<std::uint8_t> rest = data.primitives;
    for (std::uint32_t k = 0; k < data.primitiveCount; ++k) {
        const std::uint32_t size = PrimitiveSize(rest);
        if (size == 0) {
            break;
        }
        WidenPrimitive(rest.first(size), minimum);
        rest = rest.subspan(size);
    }
    UpdateCustomShapeExtent(shape);
}

lPOINT CustomShapeBoxCentre(const DC_SHAPE& shape) {
    const CUSTOM_SHAPE_DATA* data = GetCustomShapeData(shape);
    if (data == nullptr) {
        return {0, 0};
    }
    // Unlike the extent, this counts paint alone, so a scratch-only shape yields the origin.
    const lRECT box = BoxOfPrimitives(*data, true);
    if (box.IsInverted()) {
        return {0, 0};
    }
    return box.Centre();
}

std::string CustomShapeSummaryText(const CUSTOM_SHAPE_DATA& data) {
    const char* polarity = data.summary == kSummaryPaintOnly     ? "paint only"
                           : data.summary == kSummaryScratchOnly ? "scratch only"
                                                                 : "paint+scratch";
    return FormatString("primitives=%d, %s", static_cast<int>(data.primitiveCount), polarity);
}

bool IsUsableCustomName(std::string_view name) {
    // The empty test must come first, since front() on an empty view is undefined.
    return !name.empty() && name.front() != '<' &&
           name.find_first_of("*?") == std::string_view::npos;
}

} // namespace kv
