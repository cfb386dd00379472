#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// Sets the rotation (not added to the old one); kinds that cannot rotate are
// untouched, and quarter turns keep symmetric kinds unrotated.
void RotateShape(DC_SHAPE& shape, double angle);
// Applies GLOBAL_ROTATION (angle, quarter turns, mirror); false when nothing
// was to be done.
bool TransformShape(DC_SHAPE& shape, bool addRotation);
// TransformShape by the angle, the global transform restored afterwards. An
// arbitrary angle turns the primitives of a custom copy, simplified back to a
// standard shape when asked. The shape changes only when the result is true;
// a shape that cannot become custom throws "Cannot rotate shape: %s".
bool TransformShapeByAngle(DC_SHAPE& shape, double angle, bool addRotation, bool simplify);
// The same, simplified; then a custom result is mirrored in x when asked.
void TransformShapeByAngleThenMirror(DC_SHAPE& shape, double angle, bool mirrorCustom,
                                     bool addRotation);
// Negates x in a custom shape's primitives; other kinds are untouched.
void MirrorCustomShape(DC_SHAPE& shape);
// A copy whose primitives carry the shape's rotation: a turned shape becomes
// custom with its primitives turned, an unturned one is copied as it is.
DC_SHAPE ShapeTurnedToPrimitives(const DC_SHAPE& shape);
// False, the shape unchanged, when the scaled sizes are invalid or the tool
// cannot be defined again.
bool ScaleShape(DC_SHAPE& shape, double factor, bool keepTool);
// Every D-code shape of the board's table through TransformShape (added
// rotation) or ScaleShape (tools kept); the scale is false when a shape
// could not be scaled.
void TransformAllDCodes();
bool ScaleAllDCodes(double factor);

enum GridRounding : int {
    kGridUnchanged = -1, // also: not applicable
    kGridInvalid = 0,    // the shape is left as it was
    kGridChanged = 1,
};
GridRounding RoundShapeToGrid(DC_SHAPE& shape, std::int32_t grid);

// A copy of the shape, a custom one replaced by a standard shape fitting it
// within the tolerance taken as exact.
void StandardizedShapeCopy(DC_SHAPE& out, const DC_SHAPE& shape, std::int32_t tolerance);
// Reduced modulo 180 into -90..90.
double NormalizeAngle180(double angle);
// For a custom shape of one polygon without holes: the direction of the
// polygon's longest straight edge in degrees (0 up to 180), the primitives
// turned back by it so that the edge runs along x. 0, the shape untouched,
// for other shapes and for an edge along x.
double CustomShapeAngle(DC_SHAPE& shape);

// Replaces a custom shape by the thermal it draws or by a standard shape that
// fits its one contour within the tolerance (as given when exact, else at most
// 1/80 of the shape's size); flag allows shapes at any angle. The default is
// FitCustomShapeToStandard (shape_fitting.hpp); tests may put a recorder in
// its place.
using CUSTOM_TO_STANDARD =
    std::function<void(DC_SHAPE& shape, std::int32_t tolerance, bool exact, bool flag)>;
void ConvertCustomShapeToStandard(DC_SHAPE& shape, std::int32_t tolerance, bool exact, bool flag);
// Null puts the default back.
void SetCustomToStandardConverter(CUSTOM_TO_STANDARD converter);

} // namespace kv
