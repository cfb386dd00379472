#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rotations.hpp"

#include <cstdint>

namespace kv {

// The point transform through which points, arcs, edges and polygons are
// rotated, mirrored and moved. Each thread has its own.

// Changes a point in place.
using PointTransformFn = void (*)(DPOINT&);

void IdentityPointFn(DPOINT& p);
void RotatePoint90(DPOINT& p);
void RotatePoint180(DPOINT& p);
void RotatePoint270(DPOINT& p);
void RotatePoint45(DPOINT& p);
void RotatePoint135(DPOINT& p);
void RotatePoint225(DPOINT& p);
void RotatePoint315(DPOINT& p);
// Counter-clockwise / clockwise by the angle of ROTATION_TRIG.
void RotatePointByTrig(DPOINT& p);
void RotatePointByTrigInverse(DPOINT& p);
void MirrorPointX(DPOINT& p);
void MirrorPointY(DPOINT& p);
// Adds MOVE_OFFSET.
void TranslateByOffsetD(DPOINT& p);
// Rotates and moves by ROTATE_TRANSLATE.
void RotateTranslatePointFn(DPOINT& p);

// The angle RotatePointByTrig turns by.
extern constinit thread_local TRIG_BLOCK ROTATION_TRIG;
// The offset the translation functions add.
extern constinit thread_local lPOINT MOVE_OFFSET;
extern constinit thread_local ROTATE_TRANSLATE_BLOCK ROTATE_TRANSLATE;

// Installs the function (null installs the identity); returns the argument.
PointTransformFn SetCurrentTransform(PointTransformFn fn);
PointTransformFn CurrentTransform();
bool IsCurrentTransformIdentity();
void ApplyCurrentTransformD(DPOINT& p);
// The linear part of the current transform applied to a vector.
DPOINT TransformLinearPart(double x, double y);
// The current transform turns the plane over (a mirror).
bool CurrentTransformMirrors();
// The length L along x through the current transform, measured and rounded.
std::int32_t TransformLength(std::uint32_t length);
void SetRotateTranslateTransform(const ROTATE_TRANSLATE_BLOCK& block);
// Adds MOVE_OFFSET.
void TranslateByOffset(lPOINT& p);

// A transformed point as an integer point: the no-point marker when a
// coordinate is NaN or of magnitude 2147483647 or more, else rounded.
lPOINT PointFromTransformed(const DPOINT& p);

// (-y, x), (-x, -y) and (y, -x).
void RotateLPoint90(lPOINT& p);
void RotateLPoint180(lPOINT& p);
void RotateLPoint270(lPOINT& p);
// The quarter-turn function for n quarter turns (1..3 or -3..-1); null for
// any other n.
using LPointTurn = void (*)(lPOINT&);
LPointTurn QuarterTurnFunction(int n);

} // namespace kv
