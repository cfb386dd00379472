/*
 * Turns, mirrors, scales and grid-rounds aperture shapes, singly or over the board's whole D-code
 * table. TransformShape reads the shared GLOBAL_ROTATION, so that state must be set beforehand;
 * the by-angle and mirror functions set it themselves and restore it through ScopedTransformState.
 * A kind whose sides or angle can express the result is changed directly, while others become
 * custom shapes whose primitives are transformed and then, where asked, fitted back to a standard
 * shape. Scaling, rounding and turning by an angle work on a copy, which replaces the shape only
 * on success.
 */
#include "board/dcodes/shape_transforms.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/dcodes/shape_fitting.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/rotations.hpp"
#include "geometry/records/poly_group.hpp"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

namespace kv {

namespace {

// The tolerance of the simplification after an arbitrary turn, in mils, and
// of the one after a mirror, in database units.
constexpr double kSimplifyToleranceMils = 0.05;
constexpr std::int32_t kMirrorSimplifyTolerance = 10;

// A function-local static is built on first use, so the converter is ready whatever the
// initialisation order. The reference lets SetCustomToStandardConverter assign to the same object.
CUSTOM_TO_STANDARD& CustomToStandardConverter() {
    static CUSTOM_TO_STANDARD converter = FitCustomShapeToStandard;
    return converter;
}

bool HasKindFlag(int kind, std::uint8_t flag) {
    return (ShapeKindFlags(kind) & flag) != 0;
}

bool IsOneOf(int kind, std::initializer_list<int> kinds) {
    for (const int k : kinds) {
        if (k == kind) {
            return true;
        }
    }
    return false;
}

// The angle rounded half away from zero to 0.01 degree, then modulo 360.
double ReducedAngle(double angle) {
    // fmod keeps the sign: -450 becomes -90, which is why RotateShape tests magnitudes. 361.237 is
    // first rounded to 361.24 and becomes 1.24.
    return std::fmod(RoundToInt(angle * 100.0) / 100.0, 360.0);
}

// A thermal keeps its angle in its own record, not in shape.rotation, and has to be normalised
// after each change of it.
bool RotateThermal(DC_SHAPE& shape, double angle) {
    if (!shape.thermal) {
        return false;
    }
    shape.thermal->angle = angle;
    return NormalizeThermalShape(shape);
}

bool TransformThroughCustom(DC_SHAPE& shape, bool addRotation) {
    if (!ConvertShapeToCustom(shape)) {
        return false;
    }
    TransformCustomShape(shape);
    // The fit returns nothing, so the transform counts as done even if the shape stays custom.
    ConvertCustomShapeToStandard(shape, kMirrorSimplifyTolerance, true, addRotation);
    return true;
}

// The result when the kind settles the transform; nothing when the sides are
// to be turned.
std::optional<bool> TransformMirrored(DC_SHAPE& shape, bool addRotation) {
    const int kind = shape.kind;
    // An unrotated shape only needs its sides turned. Custom shapes and bullets are excepted,
    // since their sides alone do not show which way they face.
    if (kind != kShapeCustom && kind != kShapeBullet && shape.rotation == 0) {
        return std::nullopt;
    }
    // Kinds symmetric about both their axes mirror by their angle alone.
    if (kind == kShapeSquare || kind == kShapeRect || kind == kShapeObround ||
        kind == kShapeRoundRect) {
        // Both forms describe the same mirrored shape: rotation 30 gives 150 or -30, and
        // NormalizeAngle180 brings either to -30.
        const double turned = GLOBAL_ROTATION.mirrorX != 0 ? 180 - shape.rotation : -shape.rotation;
        RotateShape(shape, NormalizeAngle180(turned));
        return true;
    }
    return TransformThroughCustom(shape, addRotation);
}

// An odd quarter turn exchanges the target's corner-facing type codes.
std::int32_t TurnedTargetType(std::int32_t type) {
    switch (type) {
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
        return 5;
    case 5:
        return 4;
    default:
        return type;
    }
}

// Settles the unmirrored case, again returning nothing when only the sides are left to turn. A
// target has its type code in Y, so it must be settled here before TurnSides could treat that code
// as a length.
std::optional<bool> TransformUnmirrored(DC_SHAPE& shape, bool addRotation) {
    const std::int32_t turns = GLOBAL_ROTATION.quarterTurns;
    if (shape.kind == kShapeTarget) {
        if (turns == 1 || turns == 3) {
            shape.y = TurnedTargetType(shape.y);
        }
        return true;
    }
    if (shape.kind == kShapeCustom) {
        TransformCustomShape(shape);
        return true;
    }
    // False reports that there was nothing to do: these kinds look the same after quarter turns.
    // Code 4, an arbitrary angle, passes on to the steps below.
    if (HasKindFlag(shape.kind, kQuarterTurnInvariant) && turns >= 0 && turns <= 3) {
        return false;
    }
    // The turn is recorded in the rotation, and RotateShape may still express it by exchanging the
    // sides.
    if (addRotation) {
        RotateShape(shape, shape.rotation + GLOBAL_ROTATION.angle);
        return true;
    }
    return std::nullopt;
}

// The sides through the current point transformation, as magnitudes.
void TurnSides(DC_SHAPE& shape) {
    // The two sides are transformed as if they were a point: a quarter turn takes (100, 40) to
    // (-40, 100), or to (40, -100) the other way, and the magnitudes give 40 by 100.
    lPOINT sides{shape.x, shape.y};
    sides.Transform();
    shape.x = SaturatedAbs(sides.x);
    shape.y = SaturatedAbs(sides.y);
}

std::int32_t ScaledValue(std::int32_t v, double factor) {
    return RoundToInt(v * factor);
}

// The tool of an N shape defined again after its size changed: a tag shape
// defines its tool with its own diameter, a linked one takes its tool's.
bool RedefineShapeTool(DC_SHAPE& shape) {
    const NC_TOOL_DEF def = GetNCToolOfShape(shape);
    if (!DefineNCTool(BoardTools(), BoardDCodes(), def)) {
        return false;
    }
    if (!ShapeDataIsTag(shape)) {
        TakeToolDiameter(shape);
    }
    return true;
}

// Scales what X and Y do not cover, which ScaleShape has already scaled. The kind passed in is the
// visible one, so it can differ from shape.kind when the shape is hidden.
bool FinishScaledKind(DC_SHAPE& shape, int kind, double factor, bool keepTool) {
    switch (kind) {
    case kShapeThermal:
        if (shape.thermal) {
            shape.thermal->inner = ScaledValue(shape.thermal->inner, factor);
        }
        // The inner value must be scaled before this call, which decides whether the thermal is
        // still valid.
        return NormalizeThermalShape(shape);
    case kShapeCustom: {
        // A hidden custom shape is scaled as itself and hidden again.
        const bool hidden = shape.kind == kShapeBlank;
        if (hidden) {
            ToggleShapeBlank(shape);
        }
        ScaleCustomShape(shape, factor);
        if (hidden) {
            ToggleShapeBlank(shape);
        }
        return true;
    }
    case kShapeTool:
        // With keepTool the shape's own values are scaled but its tool's definition is left alone.
        return keepTool || RedefineShapeTool(shape);
    case kShapeRoundRect:
        shape.data =
            static_cast<std::uint32_t>(ScaledValue(static_cast<std::int32_t>(shape.data), factor));
        return true;
    default:
        return true;
    }
}

std::int32_t RoundedToGrid(std::int32_t v, std::int32_t grid, bool& changed) {
    const std::int32_t rounded = RoundToStep(v, grid);
    // A change found earlier is carried along, so one flag can pass through several roundings.
    changed = changed || rounded != v;
    return rounded;
}

// The kind's own values rounded; false when the shape becomes invalid.
bool RoundKindValuesToGrid(DC_SHAPE& shape, std::int32_t grid, bool& changed) {
    switch (shape.kind) {
    case kShapeThermal:
        if (shape.thermal) {
            shape.thermal->inner = RoundedToGrid(shape.thermal->inner, grid, changed);
        }
        return NormalizeThermalShape(shape);
    case kShapeTool:
        // A tag shape is only checked. A linked one writes its rounded diameter into the board's
        // tool table, with the tool's type kept.
        if (ShapeDataIsTag(shape)) {
            return IsValidDimension(static_cast<std::uint32_t>(shape.x));
        }
        return DefineNCTool(BoardTools(), BoardDCodes(),
                            {static_cast<std::uint32_t>(shape.y), shape.x, kToolKeepType, {}});
    case kShapeRoundRect: {
        // Kept apart from changed because a radius that rounds to 0 is ignored: with grid 10,
        // radius 14 becomes 10, while radius 4 stays 4 and does not count as a change.
        bool radiusChanged = false;
        const std::int32_t radius =
            RoundedToGrid(static_cast<std::int32_t>(shape.data), grid, radiusChanged);
        if (radius != 0 && radiusChanged) {
            shape.data = static_cast<std::uint32_t>(radius);
            changed = true;
        }
        return true;
    }
    default:
        return true;
    }
}

} // namespace

void ConvertCustomShapeToStandard(DC_SHAPE& shape, std::int32_t tolerance, bool exact, bool flag) {
    CustomToStandardConverter()(shape, tolerance, exact, flag);
}

void SetCustomToStandardConverter(CUSTOM_TO_STANDARD converter) {
    // An empty converter must not be stored, since calling an empty std::function throws.
    CustomToStandardConverter() = converter ? std::move(converter) : FitCustomShapeToStandard;
}

// Treats angles half a turn apart as equal: 135 becomes -45, -100 becomes 80 and 270 becomes 90.
// Both 90 and -90 are left as they are.
double NormalizeAngle180(double angle) {
    angle = std::fmod(angle, 180.0);
    if (angle > 90) {
        return angle - 180;
    }
    if (angle < -90) {
        return angle + 180;
    }
    return angle;
}

void RotateShape(DC_SHAPE& shape, double angle) {
    const int kind = shape.kind;
    if (!KindCanRotate(kind)) {
        return;
    }
    if (angle == 0) {
        shape.rotation = 0;
        return;
    }
    const double r = ReducedAngle(angle);
    if (kind == kShapeThermal) {
        RotateThermal(shape, r);
        return;
    }
    // After a half turn the listed kinds look the same and need no rotation; others keep 180 or
    // -180.
    if (std::fabs(r) == 180) {
        const bool symmetric =
            IsOneOf(kind, {kShapeSquare, kShapeRect, kShapeObround, kShapeObroundX, kShapeDiamond,
                           kShapeOctagon, kShapeRoundRect});
        shape.rotation = symmetric ? 0 : r;
        return;
    }
    // Matches 90 and 270 of either sign. The exact comparison works because ReducedAngle has
    // rounded first: 89.996 arrives here as 90.
    if (std::fmod(std::fabs(r), 180.0) == 90) {
        if (IsOneOf(kind, {kShapeSquare, kShapeDiamond, kShapeOctagon})) {
            shape.rotation = 0;
            return;
        }
        if (IsOneOf(kind, {kShapeRect, kShapeObround, kShapeRoundRect})) {
            // A 100 by 40 rectangle becomes an unrotated 40 by 100 one. The turn then lives in the
            // sides, so a second call with 90 swaps them back. kShapeObroundX is not in this list
            // and keeps its rotation.
            std::swap(shape.x, shape.y);
            shape.rotation = 0;
            return;
        }
    }
    shape.rotation = r;
}

bool TransformShape(DC_SHAPE& shape, bool addRotation) {
    if (!KindCanRotate(shape.kind)) {
        return false;
    }
    if (shape.kind == kShapeThermal) {
        const double angle = shape.thermal ? shape.thermal->angle : 0;
        // Mirroring negates the angle, otherwise the global angle is added, whatever addRotation
        // says: 45 turned by 90 becomes 135.
        const double turned = GLOBAL_ROTATION.mirror != 0 ? -angle : angle + GLOBAL_ROTATION.angle;
        return RotateThermal(shape, turned);
    }
    const std::optional<bool> settled = GLOBAL_ROTATION.mirror != 0
                                            ? TransformMirrored(shape, addRotation)
                                            : TransformUnmirrored(shape, addRotation);
    // Tests whether there is an answer, not what it is; a settled false must be returned and must
    // not fall through to TurnSides.
    if (settled) {
        return *settled;
    }
    TurnSides(shape);
    return true;
}

bool TransformShapeByAngle(DC_SHAPE& shape, double angle, bool addRotation, bool simplify) {
    // Restores the global transform on each way out, the exception below included.
    const ScopedTransformState saved;
    const std::int32_t turns = GLOBAL_ROTATION.SetAngleAndApply(angle);
    if (turns == 0) {
        return false;
    }
    DC_SHAPE turned(shape);
    // Code 4 stands for an angle that is no quarter turn. Sides cannot express it, so the copy's
    // primitives are turned instead; a thermal is spared the conversion because it carries its own
    // angle.
    const bool anyAngle = turns == 4;
    if (anyAngle && turned.kind != kShapeThermal && !ConvertShapeToCustom(turned)) {
        throw QXT_EXCEPTION(FormatString("Cannot rotate shape: %s", DescribeDCode(shape)));
    }
    if (!TransformShape(turned, addRotation)) {
        return false;
    }
    // Quarter turns skip the fit, because they did not force a conversion to custom.
    if (anyAngle && simplify) {
        ConvertCustomShapeToStandard(turned, MilsToDbUnits(kSimplifyToleranceMils), true,
                                     addRotation);
    }
    shape = std::move(turned);
    return true;
}

void TransformShapeByAngleThenMirror(DC_SHAPE& shape, double angle, bool mirrorCustom,
                                     bool addRotation) {
    TransformShapeByAngle(shape, angle, addRotation, true);
    // The kind is read after the turn: a shape simplified back to a standard one is not mirrored,
    // while one already custom is mirrored even if there was no turn.
    if (mirrorCustom && shape.kind == kShapeCustom) {
        MirrorCustomShape(shape);
    }
}

DC_SHAPE ShapeTurnedToPrimitives(const DC_SHAPE& shape) {
    DC_SHAPE turned(shape);
    if (turned.rotation == 0) {
        return turned;
    }
    // Cleared before the conversion so that the turn is applied once, by TransformShapeByAngle,
    // which reads the angle from the untouched original.
    turned.rotation = 0;
    if (ConvertShapeToCustom(turned)) {
        TransformShapeByAngle(turned, shape.rotation, false, false);
    }
    return turned;
}

void MirrorCustomShape(DC_SHAPE& shape) {
    if (shape.kind != kShapeCustom) {
        return;
    }
    // Keeps the mirror set below from reaching the caller's transform.
    const ScopedTransformState saved;
    GLOBAL_ROTATION.SetMirrorAndApply(true);
    TransformCustomShape(shape);
}

bool ScaleShape(DC_SHAPE& shape, double factor, bool keepTool) {
    if (factor == 1.0) {
        return true;
    }
    DC_SHAPE scaled(shape);
    if (!HasKindFlag(scaled.kind, kXNotRequired)) {
        scaled.x = ScaledValue(scaled.x, factor);
    }
    if (!HasKindFlag(scaled.kind, kYNotRequired)) {
        scaled.y = ScaledValue(scaled.y, factor);
    }
    // The dimensions are checked first because FinishScaledKind may write to the board's tool
    // table. VisibleKind lets a hidden custom shape take the custom branch.
    if (!ValidateShapeDims(scaled, false) ||
        !FinishScaledKind(scaled, scaled.VisibleKind(), factor, keepTool)) {
        return false;
    }
    shape = std::move(scaled);
    return true;
}

GridRounding RoundShapeToGrid(DC_SHAPE& shape, std::int32_t grid) {
    const std::uint8_t flags = ShapeKindFlags(shape.kind);
    const bool roundX = (flags & kXNotRequired) == 0;
    const bool roundY = (flags & kYNotRequired) == 0;
    // Sizes are whole units, so a grid of 1 or less has nothing to round.
    if (grid <= 1 || shape.kind == kShapeCustom || (!roundX && !roundY)) {
        return kGridUnchanged;
    }
    DC_SHAPE rounded(shape);
    bool changed = false;
    if (roundX) {
        rounded.x = RoundedToGrid(rounded.x, grid, changed);
    }
    if (roundY) {
        rounded.y = RoundedToGrid(rounded.y, grid, changed);
    }
    if (!ValidateShapeDims(rounded, false) || !RoundKindValuesToGrid(rounded, grid, changed)) {
        return kGridInvalid;
    }
    // Even with each value on the grid, normalising a thermal or defining a tool may have altered
    // the shape, so the extents are compared before it is called unchanged.
    if (!changed) {
        const SHAPE_EXTENT before = GetShapeExtent(shape, true);
        const SHAPE_EXTENT after = GetShapeExtent(rounded, true);
        if (before.width == after.width && before.height == after.height) {
            return kGridUnchanged;
        }
    }
    shape = std::move(rounded);
    return kGridChanged;
}

void StandardizedShapeCopy(DC_SHAPE& out, const DC_SHAPE& shape, std::int32_t tolerance) {
    out = shape;
    // Takes the tolerance as given and does not allow shapes at any angle.
    ConvertCustomShapeToStandard(out, tolerance, true, false);
}

double CustomShapeAngle(DC_SHAPE& shape) {
    if (shape.kind != kShapeCustom) {
        return 0;
    }
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, false);
    // Just one group with one polygon qualifies; a further polygon in the group would be a hole.
    if (!groups || groups->next != nullptr || groups->polys == nullptr ||
        groups->polys->next != nullptr) {
        return 0;
    }
    double longest = 0;
    // Stands when the outline has arcs only, so the angle comes out as 0.
    lPOINT direction{1, 0};
    const lPOLY& poly = *groups->polys;
    std::int32_t at = 0;
    do {
        if (!poly.IsArcEntry(at)) {
            const END_PTS ends = poly.EdgeEndPoints(at);
            const lPOINT d = ends.end - ends.start;
            const double length = std::hypot(double(d.x), double(d.y));
            // The strict comparison lets the first of several equally long edges win.
            if (length > longest) {
                longest = length;
                direction = d;
            }
        }
        // The walk starts at vertex 0 and has gone round once when the next vertex is 0 again.
        at = poly.NextVertex(at);
    } while (at != 0);
    double angle = std::atan2(double(direction.y), double(direction.x)) / kRadiansPerDegree;
    // An edge has no sense of direction, so opposite directions must agree: -30 becomes 330 and
    // then 150, and 180 becomes 0.
    angle = std::fmod(angle + 360.0, 180.0);
    // A nonzero result therefore means that the shape really was turned back by that angle.
    if (angle == 0 || !TransformShapeByAngle(shape, -angle, false, false)) {
        return 0;
    }
    return angle;
}

void TransformAllDCodes() {
    DCODE_TABLE& table = BoardDCodes();
    DCODE_ITERATOR it;
    while (table.NextDCodeRecord(it)) {
        // The transform is tried on a copy, and the record changes only through ReplaceDCodeShape,
        // when there was something to do.
        DC_SHAPE shape(it.record->shape);
        if (TransformShape(shape, true)) {
            table.ReplaceDCodeShape(*it.record, shape);
        }
    }
}

bool ScaleAllDCodes(double factor) {
    DCODE_TABLE& table = BoardDCodes();
    DCODE_ITERATOR it;
    bool all = true;
    while (table.NextDCodeRecord(it)) {
        DC_SHAPE shape(it.record->shape);
        // Tools keep their definitions here. A shape that cannot be scaled stays at its old size
        // and the loop goes on, so a false result can leave the table partly scaled.
        if (ScaleShape(shape, factor, true)) {
            table.ReplaceDCodeShape(*it.record, shape);
        } else {
            all = false;
        }
    }
    return all;
}

} // namespace kv
