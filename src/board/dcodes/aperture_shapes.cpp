/*
 * Changes, copies, compares and measures the apertures of D-codes. Changes of kind mostly run
 * through ChangeShapeKind, which releases what the old kind owned or was linked to and resets the
 * data word; the caller then fills in sides, rotation and owned blocks for the new kind. Tool
 * shapes also depend on the board's tool and D-code tables, where numbers and types are looked up.
 * ShapesEqual compares within a percentage, while ShapesIdentical works without a tolerance and
 * can also tell that two sides are swapped.
 */
#include "board/dcodes/aperture_shapes.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/polygon/cut_outs.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The largest difference between two thermal angles that still counts as equal, in the unit the
// block stores. It does not scale with the tolerance percentage.
constexpr double kThermalAngleBound = 0.004363323129985824;

bool HasFlag(int kind, std::uint8_t flag) {
    return (ShapeKindFlags(kind) & flag) != 0;
}

bool IsThermalKind(int kind) {
    return kind == kShapeThermal || kind == kShapeRawThermal;
}

// Releases by the kind the shape has now, so it must run before the kind is overwritten. X and Y
// stay, and the conversions build on them.
void FreeOwnedData(DC_SHAPE& shape) {
    // A blank shape still holds the data of the kind it hides, so it is uncovered first and then
    // released as that kind.
    if (shape.kind == kShapeBlank) {
        shape.kind = shape.secondary;
        if (!KindCanRotate(shape.kind)) {
            shape.rotation = 0;
        }
        shape.secondary = kShapeEmpty;
    }
    if (IsThermalKind(shape.kind)) {
        shape.thermal.reset();
        shape.data = 0;
    } else if (shape.kind == kShapeCustom) {
        shape.custom.reset();
        shape.data = 0;
    } else if (shape.kind == kShapeNamedCustom) {
        shape.customName.clear();
        shape.data = 0;
    } else if (shape.kind == kShapeTool) {
        if (shape.secondary != kShapeTool) {
            UnlinkShapeFromTool(shape);
        }
        shape.data = 0;
    }
}

// Both near within the tolerance, or one of them -1 (any).
bool EqualOrAny(double t, std::int32_t a, std::int32_t b) {
    return a == -1 || b == -1 || AlmostEqualPercent(t, a, b);
}

bool SidesEqual(double t, const DC_SHAPE& a, const DC_SHAPE& b) {
    return AlmostEqualPercent(t, a.x, b.x) && AlmostEqualPercent(t, a.y, b.y);
}

// A thermal without a block equals only another one without a block, and then the sides decide.
bool ThermalsEqual(double t, const DC_SHAPE& a, const DC_SHAPE& b) {
    if (!a.thermal || !b.thermal) {
        return !a.thermal && !b.thermal && SidesEqual(t, a, b);
    }
    return a.thermal->cutCount == b.thermal->cutCount && SidesEqual(t, a, b) &&
           AlmostEqualPercent(t, a.thermal->inner, b.thermal->inner) &&
           std::fabs(a.thermal->angle - b.thermal->angle) <= kThermalAngleBound;
}

// Y is the tool number. When both shapes have one, the numbers must match exactly; when either is
// 0, the tool types are compared instead. A diameter of -1 matches any other.
bool ToolShapesEqual(double t, const DC_SHAPE& a, const DC_SHAPE& b) {
    if (!EqualOrAny(t, a.x, b.x)) {
        return false;
    }
    if (a.y != 0 && b.y != 0) {
        return a.y == b.y;
    }
    return ToolTypesCompatible(a, b);
}

bool CustomEqual(const DC_SHAPE& a, const DC_SHAPE& b) {
    if (!a.custom || !b.custom) {
        return !a.custom && !b.custom;
    }
    return PrimitiveListsEqual(ViewOf(*a.custom), ViewOf(*b.custom));
}

// Compared by area, so that one rectangle and its two halves are the same.
bool CustomShapesCoverSameArea(const DC_SHAPE& a, const DC_SHAPE& b) {
    GroupListPtr pa;
    GroupListPtr pb;
    ShapeToPolyGroups(pa, a, false);
    ShapeToPolyGroups(pb, b, false);
    return PolygonListsCoverSameArea(pa.get(), pb.get());
}

// Reads the kind from the first shape alone, so the caller must have checked that both kinds
// match.
bool ShapesEqualOfKind(const DC_SHAPE& a, const DC_SHAPE& b, double t) {
    switch (a.kind) {
    case kShapeThermal:
    case kShapeRawThermal:
        return ThermalsEqual(t, a, b);
    case kShapeTarget:
    case kShapeCross:
        // Y must match exactly here; the tolerance applies to X alone.
        return AlmostEqualPercent(t, a.x, b.x) && a.y == b.y;
    case kShapePolygon:
        return (a.x == b.x || a.x == -1 || b.x == -1) && a.y == b.y;
    case kShapeEmpty:
        return true;
    case kShapeCustom:
        return CustomEqual(a, b);
    case kShapeTool:
        return ToolShapesEqual(t, a, b);
    case kShapeRoundRect:
        return AlmostEqualPercent(t, a.data, b.data) && SidesEqual(t, a, b);
    default:
        return SidesEqual(t, a, b);
    }
}

// A full copy, owned blocks included, so comparing the hidden shape leaves the blank one
// untouched.
DC_SHAPE HiddenShape(const DC_SHAPE& shape) {
    DC_SHAPE hidden(shape);
    hidden.kind = shape.secondary;
    hidden.secondary = kShapeEmpty;
    return hidden;
}

// 1 for the same sides, 2 for swapped ones, else 0: 100 x 50 against 50 x 100 gives 2, while two
// 50 x 50 shapes give 1.
int SidesIdentical(const DC_SHAPE& a, const DC_SHAPE& b) {
    if (a.x == b.x && a.y == b.y) {
        return 1;
    }
    return a.x == b.y && a.y == b.x ? 2 : 0;
}

// Expects X and Y to be copied already. A source without a tool number gets the first unused one,
// and a diameter of -1 (any) becomes 0, since the copy stands for one definite tool.
void CopyToolShape(DC_SHAPE& destination, const DC_SHAPE& source, bool keepToolTag) {
    const std::uint8_t type = GetShapeTagType(source);
    if (destination.y == 0) {
        destination.y = static_cast<std::int32_t>(FirstUnusedTool(BoardTools(), BoardDCodes(), 1));
    }
    if (destination.x == -1) {
        destination.x = 0;
    }
    if (keepToolTag) {
        MarkShapeAsToolType(destination, type);
    } else {
        SetShapeToolType(destination, type);
    }
}

// The larger side of the source's turned extent; an F source's X.
std::int32_t ApproximatedSize(const DC_SHAPE& source) {
    // GetShapeExtent does not measure F shapes, so their X is taken directly.
    if (source.kind == kShapePolygon) {
        return source.x;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(source, true);
    return std::max(extent.width, extent.height);
}

// A size of 0 takes the default diameter, and when no tool has the diameter the shape falls back
// to tool 1. Y must be set before the last step, which looks up the type by tool number.
void MakeToolShapeOfSize(DC_SHAPE& shape, std::int32_t size) {
    shape.x = size != 0 ? size : DefaultToolDiameter();
    const std::uint32_t tool = FindToolWithDiameter(BoardTools(), shape.x);
    shape.y = tool != 0 ? static_cast<std::int32_t>(tool) : 1;
    MarkShapeAsToolType(shape, BoardTools().type[static_cast<std::size_t>(shape.y)]);
}

void MakeCustomShapeLike(DC_SHAPE& shape, const DC_SHAPE& source) {
    if (source.kind == kShapeCustom) {
        shape.custom =
            source.custom ? std::make_unique<CUSTOM_SHAPE_DATA>(*source.custom) : nullptr;
        return;
    }
    // The conversion works on a copy, so a failed attempt cannot leave a half-changed shape; the
    // result is then an unnamed undefined custom shape.
    DC_SHAPE converted(source);
    if (ConvertShapeToCustom(converted)) {
        shape = std::move(converted);
    } else {
        MakeUndefinedCustomShape(shape, {});
    }
}

} // namespace

// The allowed difference is a percentage of the smaller magnitude. At 5 percent, 100 and 104 match
// (4 <= 5) but 100 and 106 do not. Values of opposite sign do not match, and 0 matches only 0,
// because its allowance is 0.
bool AlmostEqualPercent(double percent, double a, double b) {
    if (percent == 0) {
        return a == b;
    }
    if ((a < 0) != (b < 0)) {
        return false;
    }
    return std::fabs(a - b) <= percent / 100.0 * std::min(std::fabs(a), std::fabs(b));
}

// Changes the kind without releasing anything, so owned blocks and the data word must be dealt
// with by the caller. A rotation is dropped when the new kind cannot turn.
void SetShapeKindByte(DC_SHAPE& shape, int kind) {
    shape.kind = static_cast<std::uint8_t>(kind);
    if (!KindCanRotate(kind)) {
        shape.rotation = 0;
    }
}

// Keeps X and Y for the caller to adapt, except for the empty kind, which resets everything.
void ChangeShapeKind(DC_SHAPE& shape, int kind) {
    const std::int32_t oldX = shape.x;
    FreeOwnedData(shape);
    if (kind == kShapeEmpty) {
        SetEmptyShape(shape);
        return;
    }
    // An F shape remembers the former X in its data word: a round of 500 turned into F stores 500,
    // which ConvertShapeKind reads back when the shape leaves F again.
    shape.data = kind == kShapePolygon ? static_cast<std::uint32_t>(oldX) : 0;
    SetShapeKindByte(shape, kind);
    shape.secondary = kShapeEmpty;
}

// Converts in place and keeps as much of the size as the new kind can hold. A failed tool
// conversion leaves the shape empty, so a caller that needs the old shape must copy it beforehand.
bool ConvertShapeKind(DC_SHAPE& shape, int kind, bool keepTool) {
    if (shape.kind == kind) {
        return true;
    }
    if (kind == kShapeCustom) {
        return ConvertShapeToCustom(shape);
    }
    // The saved X has to be fetched before ChangeShapeKind clears the data word.
    if (shape.kind == kShapePolygon) {
        shape.x = static_cast<std::int32_t>(shape.data);
        shape.y = 0;
    }
    ChangeShapeKind(shape, kind);
    switch (kind) {
    case kShapeThermal:
        return AssignThermal(shape, nullptr, 0);
    case kShapeEmpty:
        return true;
    case kShapeCross:
        // Y left over from another kind is kept only within 4 to 99999; otherwise it becomes 10.
        if (shape.y < 4 || shape.y > 99999) {
            shape.y = 10;
        }
        return true;
    case kShapeTool:
        // With keepTool the number in Y is taken as it stands. Otherwise a tool is looked up for
        // the diameter, and 0 means that none could be given.
        if (!keepTool) {
            const std::uint32_t tool = FindToolByDiameter(BoardTools(), BoardDCodes(), shape.x);
            if (tool == 0) {
                SetEmptyShape(shape);
                ReportError(kErrTooManyToolCodes);
                return false;
            }
            shape.y = static_cast<std::int32_t>(tool);
            SetShapeToolType7(shape);
        }
        return true;
    case kShapeRoundRect:
        NormalizeRdRect(shape);
        return true;
    default:
        // Kinds with a second side get equal sides when Y is 0; for the others an old Y would be
        // misread, for example as a hole, so it is cleared.
        if (HasFlag(kind, kHasY)) {
            if (shape.y == 0) {
                shape.y = shape.x;
            }
        } else {
            shape.y = 0;
        }
        return true;
    }
}

// Builds the shape from a source D-code, which must be a separate object: its sides and owned data
// are still read after the target has been released.
void MakeShapeOfKind(DC_SHAPE& shape, int kind, const DIX_DESC& source) {
    const DC_SHAPE& from = source.shape;
    const bool different = from.kind != kind;
    const std::int32_t size = ApproximatedSize(from);
    ChangeShapeKind(shape, kind);
    if (kind == kShapeEmpty) {
        return;
    }
    shape.x = from.x;
    shape.y = from.y;
    shape.rotation = KindCanRotate(kind) ? from.rotation : 0;
    shape.data = 0;
    const bool sourceHasY = HasFlag(from.kind, kHasY);
    switch (kind) {
    case kShapeRound:
    case kShapeSquare:
    case kShapeDiamond:
    case kShapeOctagon:
        // These kinds have one size and an optional hole. An unturned 60 x 40 rectangle becomes a
        // round of 60, so the new shape spans the longer side.
        if (different) {
            shape.x = size;
            shape.y = GetShapeHoleOrInner(from);
        }
        break;
    case kShapeRect:
    case kShapeObround:
    case kShapeObroundX:
    case kShapeBullet:
        // Without a second side, the source's Y means something else, such as a hole, so the new
        // shape starts with equal sides.
        if (!sourceHasY) {
            shape.y = shape.x;
        }
        break;
    case kShapeThermal:
        MakeThermalShape(shape, different ? ThermalParamsDefault(size, GetShapeHoleOrInner(from))
                                          : ThermalParamsFromShape(from));
        break;
    case kShapeTarget:
        // A Y taken from another kind is not a valid parameter for a target, hence the fixed start
        // value; the cross below does the same.
        if (different) {
            shape.y = 6;
        }
        break;
    case kShapePolygon:
        if (different) {
            shape.x = size;
            shape.y = 0;
            shape.rotation = 0;
        }
        break;
    case kShapeCross:
        if (different) {
            shape.y = 10;
        }
        break;
    case kShapeCustom:
        MakeCustomShapeLike(shape, from);
        break;
    case kShapeTool:
        if (different) {
            MakeToolShapeOfSize(shape, size);
        }
        break;
    case kShapeRoundRect:
        // The same kind keeps its corner radius. From another kind the data word is still 0, which
        // makes NormalizeRdRect choose a radius.
        if (!different) {
            shape.data = from.data;
        } else {
            if (!sourceHasY) {
                shape.y = shape.x;
            }
            NormalizeRdRect(shape);
        }
        break;
    default:
        break;
    }
}

// The target is released first, so source and destination must be different objects. The number
// matters to thermals alone, and keepToolTag to tools.
void CopyShape(DC_SHAPE& destination, const DC_SHAPE& source, bool keepToolTag,
               std::int32_t number) {
    if (source.kind == kShapePolygon) {
        ChangeShapeKind(destination, kShapePolygon);
        destination.y = source.y;
        destination.rotation = 0;
        destination.x = source.x;
        return;
    }
    ChangeShapeKind(destination, source.kind);
    // SetEmptyShape writes the empty kind into both kind bytes, so the source's kind is put back
    // afterwards; this matters for the undefined kinds.
    if (source.kind == kShapeEmpty || source.kind >= kShapeUndefined) {
        SetEmptyShape(destination);
        destination.kind = source.kind;
        destination.secondary = source.kind;
        return;
    }
    destination.x = source.x;
    destination.y = source.y;
    destination.rotation = source.rotation;
    switch (source.kind) {
    case kShapeThermal:
    case kShapeRawThermal:
        AssignThermal(destination, &source, number);
        break;
    case kShapeTarget:
        if (destination.y > 14) {
            destination.y = 6;
        }
        break;
    case kShapeBlank:
        destination.secondary = source.secondary;
        // The data word of a tool can be a link in that tool's chain, which a copy must not share.
        // Other hidden kinds keep theirs, for instance a corner radius.
        destination.data = source.secondary == kShapeTool ? 0 : source.data;
        destination.thermal =
            source.thermal ? std::make_unique<THERMAL_BLOCK>(*source.thermal) : nullptr;
        destination.custom =
            source.custom ? std::make_unique<CUSTOM_SHAPE_DATA>(*source.custom) : nullptr;
        break;
    case kShapeNamedCustom:
        MakeUndefinedCustomShape(destination, source.customName);
        break;
    case kShapeCustom:
        destination.custom =
            source.custom ? std::make_unique<CUSTOM_SHAPE_DATA>(*source.custom) : nullptr;
        break;
    case kShapeTool:
        CopyToolShape(destination, source, keepToolTag);
        break;
    case kShapeRoundRect:
        destination.data = source.data;
        NormalizeRdRect(destination);
        break;
    default:
        break;
    }
}

// Size in bytes of the owned data, taken for the hidden kind when the shape is blank. Custom
// shapes add 56 to their primitives, so 100 bytes give 156; paramsOnly affects thermals alone.
std::uint32_t ShapeDataSize(const DC_SHAPE& shape, bool paramsOnly) {
    const int kind = shape.VisibleKind();
    if (IsThermalKind(kind)) {
        return paramsOnly ? 16 : 240;
    }
    if (kind == kShapeCustom && shape.custom) {
        return static_cast<std::uint32_t>(shape.custom->primitives.size()) + 56;
    }
    return 0;
}

// The loose form accepts shapes that are not finished yet, such as a second side of 0 or tool
// number 0; strict refuses both.
bool ValidateShapeDims(const DC_SHAPE& shape, bool strict) {
    if (shape.kind >= kShapeUndefined) {
        return false;
    }
    const std::uint8_t flags = ShapeKindFlags(shape.kind);
    if ((flags & kXNotRequired) == 0 && !IsValidDimension(static_cast<std::uint32_t>(shape.x))) {
        return false;
    }
    if ((flags & kYNotRequired) == 0) {
        if (!IsValidDimension(static_cast<std::uint32_t>(shape.y))) {
            return false;
        }
        if ((flags & kYIsHole) != 0) {
            // Strict wants the hole smaller than the shape, so 50 in 50 passes only the loose
            // test. With X 0, strict accepts no hole at all.
            const bool holeFits =
                strict ? (shape.x == 0 ? shape.y == 0 : shape.y < shape.x) : shape.y <= shape.x;
            if (!holeFits) {
                return false;
            }
        } else if (strict && (flags & kHasY) != 0 && shape.y == 0) {
            return false;
        }
    }
    if (shape.kind == kShapeTool && (shape.y > 255 || shape.y < (strict ? 1 : 0))) {
        return false;
    }
    // A bullet may not be higher than it is wide.
    return shape.kind != kShapeBullet || shape.x >= shape.y;
}

// Kinds without a second side report X for both directions, because their Y is not a height.
SHAPE_EXTENT GetShapeExtent(const DC_SHAPE& shape, bool useRotation) {
    if (shape.kind == kShapePolygon || shape.kind >= kShapeUndefined) {
        return {};
    }
    if (useRotation && shape.rotation != 0) {
        return RotatedShapeExtent(shape);
    }
    return {shape.x, HasFlag(shape.kind, kHasY) ? shape.y : shape.x};
}

lRECT GetShapeBox(const DC_SHAPE& shape, bool useRotation) {
    const SHAPE_EXTENT extent = GetShapeExtent(shape, useRotation);
    // The lower edge takes the rounded-up half and the upper edge follows from the full size. A
    // width of 5 runs from -3 to 2, so odd sizes keep their exact extent.
    const std::int32_t minx = -((extent.width + 1) / 2);
    const std::int32_t miny = -((extent.height + 1) / 2);
    return {minx, miny, minx + extent.width, miny + extent.height};
}

void GrowBoxByShape(lRECT& box, const DC_SHAPE& shape) {
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    // Half sizes are rounded up on both sides: a width of 5 adds 3 left and 3 right, so the grown
    // box covers the shape wherever the odd unit falls.
    box.InflateXY((extent.width + 1) / 2, (extent.height + 1) / 2);
}

// A hole of 0 and a thermal without its block both give 0, which callers take as no hole.
std::int32_t GetShapeHoleOrInner(const DC_SHAPE& shape) {
    if (HasFlag(shape.kind, kYIsHole) && shape.y != 0) {
        return shape.y;
    }
    if (shape.kind == kShapeThermal && shape.thermal) {
        return shape.thermal->inner;
    }
    return 0;
}

// A zero side counts as not given: 0 x 40 and 40 x 0 both become a square of 40, while 60 x 40
// becomes a rectangle.
void SetSquareOrRectangle(DC_SHAPE& shape) {
    const bool rectangle = shape.x != shape.y && shape.x != 0 && shape.y != 0;
    ChangeShapeKind(shape, rectangle ? kShapeRect : kShapeSquare);
    if (shape.x == 0) {
        shape.x = shape.y;
    }
    if (!rectangle) {
        shape.y = 0;
    }
    shape.data = 0;
}

void SetRoundOrObround(DC_SHAPE& shape) {
    // Y 0 stands for a missing second side and gives a round, as equal sides do. A round also
    // loses its rotation, which has no effect on it.
    if (shape.x != shape.y && shape.y != 0) {
        ChangeShapeKind(shape, kShapeObround);
    } else {
        ChangeShapeKind(shape, kShapeRound);
        shape.y = 0;
        shape.rotation = 0;
    }
    shape.data = 0;
}

// Gives rectangles and obrounds with equal sides their simpler kind, so 50 x 50 is stored as a
// square or round with Y 0. Other kinds stay as they are.
void SimplifyEqualSidedShape(DC_SHAPE& shape) {
    if (shape.x != shape.y) {
        return;
    }
    if (shape.kind == kShapeRect) {
        ChangeShapeKind(shape, kShapeSquare);
        shape.y = 0;
    } else if (shape.kind == kShapeObround) {
        ChangeShapeKind(shape, kShapeRound);
        shape.y = 0;
        shape.rotation = 0;
    }
}

void SetRoundedRectangle(DC_SHAPE& shape, std::int32_t width, std::int32_t height,
                         std::int32_t radius) {
    shape = MakeShape(kShapeRoundRect, width, height);
    // The radius is held to a third of the shorter side: 90 x 60 allows at most 20. Neither side
    // may be negative, as clamp needs an upper limit that is not below 0.
    shape.data = static_cast<std::uint32_t>(std::clamp(radius, 0, std::min(width, height) / 3));
}

// Can change the kind, so callers must not assume a rounded rectangle afterwards. Without a usable
// X the shape becomes an F with X -1, which the comparisons take as any size.
void NormalizeRdRect(DC_SHAPE& shape) {
    if (shape.x < 1) {
        ChangeShapeKind(shape, kShapePolygon);
        shape.x = -1;
        shape.y = 0;
        shape.rotation = 0;
        return;
    }
    if (shape.y < 1) {
        shape.y = shape.x;
    }
    const std::int32_t side = std::min(shape.x, shape.y);
    // The signed cast makes a stored negative radius count as missing, like 0. The replacement is
    // a quarter of the shorter side, but no more than 8 mils.
    if (static_cast<std::int32_t>(shape.data) < 1) {
        shape.data = static_cast<std::uint32_t>(std::min(side / 4, MilsToDbUnits(8)));
    }
    // Corners that meet leave no straight part on the shorter side: side 40 with radius 20 gives
    // 40 >= 40 and turns round or obround. Doubling in 64 bits cannot overflow.
    if (2 * std::int64_t{shape.data} >= side) {
        SetRoundOrObround(shape);
    }
}

// Owned blocks and the data word stay in place while hidden, so a second call brings the shape
// back. The rotation is lost, and a tool gets its type set anew.
void ToggleShapeBlank(DC_SHAPE& shape) {
    if (shape.kind != kShapeBlank) {
        if (shape.kind == kShapeTool) {
            // A hidden tool shape must not remain in its tool's chain, so it is unlinked before
            // the kind changes.
            UnlinkShapeFromTool(shape);
            shape.data = 0;
        }
        shape.secondary = shape.kind;
        shape.kind = kShapeBlank;
        shape.rotation = 0;
        return;
    }
    SetShapeKindByte(shape, shape.secondary);
    shape.secondary = kShapeEmpty;
    if (shape.kind == kShapeTool) {
        SetShapeToolType7(shape);
    }
}

// The kinds must be the same, so a square of 50 does not equal a 50 x 50 rectangle, and a blank
// shape does not equal the one it hides.
bool ShapesEqual(const DC_SHAPE& a, const DC_SHAPE& b, double tolerancePercent) {
    if (a.kind != b.kind || !AlmostEqualPercent(tolerancePercent, a.rotation, b.rotation)) {
        return false;
    }
    if (a.kind == kShapeBlank) {
        return a.secondary == b.secondary &&
               ShapesEqualOfKind(HiddenShape(a), HiddenShape(b), tolerancePercent);
    }
    return ShapesEqualOfKind(a, b, tolerancePercent);
}

// Returns 0 for different, 1 for the same and 2 for the same with X and Y swapped. The rotation is
// not compared, so a caller that cares must check it, above all after a 2.
int ShapesIdentical(const DC_SHAPE& a, const DC_SHAPE& b) {
    if (a.kind != b.kind) {
        return 0;
    }
    switch (a.kind) {
    case kShapeRect:
    case kShapeObround:
    case kShapeObroundX:
    case kShapeBullet:
        return SidesIdentical(a, b);
    case kShapeRoundRect:
        return a.data == b.data ? SidesIdentical(a, b) : 0;
    case kShapeThermal:
        // The angle of the cuts is left out, unlike in ShapesEqual, and two thermals without
        // blocks are not identical.
        return a.thermal && b.thermal && a.thermal->cutCount == b.thermal->cutCount && a.x == b.x &&
                       a.y == b.y && a.thermal->inner == b.thermal->inner
                   ? 1
                   : 0;
    case kShapeBlank:
        return a.secondary == b.secondary ? ShapesIdentical(HiddenShape(a), HiddenShape(b)) : 0;
    case kShapePolygon:
        return a.y == b.y && (a.x == -1 || b.x == -1 || a.x == b.x) ? 1 : 0;
    case kShapeEmpty:
        return 1;
    case kShapeCustom:
        // The names must agree apart from case, and the areas must agree too, however the
        // primitives are divided up.
        return a.custom && b.custom &&
                       ToUpperBytes(a.custom->name) == ToUpperBytes(b.custom->name) &&
                       CustomShapesCoverSameArea(a, b)
                   ? 1
                   : 0;
    case kShapeTool:
        return ToolShapesEqual(0, a, b) ? 1 : 0;
    // These two kinds do not count as identical even when a shape is compared with itself.
    case kShapeRawThermal:
    case kShapeNamedCustom:
        return 0;
    default:
        return a.x == b.x && a.y == b.y ? 1 : 0;
    }
}

// Adds the scaled width and height on each side: 200 x 100 with factor 0.1 grows by 20 and 10, to
// 240 x 120. The subtraction is done in double, where far-apart edges cannot overflow.
void GrowBoxByFactor(lRECT& box, double factor) {
    const double width = static_cast<double>(box.maxx) - box.minx;
    const double height = static_cast<double>(box.maxy) - box.miny;
    box.InflateXY(RoundToInt(width * factor), RoundToInt(height * factor));
}

bool SetCurrentAperture(CURRENT_APERTURE& aperture, const DC_SHAPE& shape) {
    aperture.shape = shape;
    // The copied data word may be a link into the tool's chain, which belongs to the original. The
    // copy gets a type tag instead, so it carries the type without joining the chain.
    if (shape.kind == kShapeTool && !ShapeDataIsTag(shape)) {
        MarkShapeAsToolType(aperture.shape, GetShapeToolType(shape));
    }
    if (shape.kind == kShapeEmpty) {
        aperture.width = aperture.height = aperture.halfWidth = aperture.halfHeight = 0;
        return false;
    }
    // An F or undefined shape has no sizes but still returns true; false is kept for the empty
    // shape. The sizes ignore the rotation.
    const bool sized = shape.kind != kShapePolygon && shape.kind < kShapeUndefined;
    aperture.width = sized ? shape.x : 0;
    aperture.height = sized ? (HasFlag(shape.kind, kHasY) ? shape.y : shape.x) : 0;
    // Halves are rounded up, so a width of 5 gives 3.
    aperture.halfWidth = (aperture.width + 1) / 2;
    aperture.halfHeight = (aperture.height + 1) / 2;
    return true;
}

} // namespace kv
