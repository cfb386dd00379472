#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

struct DIX_DESC;

struct SHAPE_EXTENT {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Frees what the old kind owns (through B), then sets the kind.
void ChangeShapeKind(DC_SHAPE& shape, int kind);
// Stores the kind byte, clearing the rotation of a kind that cannot rotate.
void SetShapeKindByte(DC_SHAPE& shape, int kind);
// Converts keeping the size where it applies; false when no tool is free for N.
bool ConvertShapeKind(DC_SHAPE& shape, int kind, bool keepTool);
// Builds in the shape a shape of the kind that approximates the source
// D-code's shape, for the D-code editor.
void MakeShapeOfKind(DC_SHAPE& shape, int kind, const DIX_DESC& source);
// A full copy with owned blocks; number names the D-code in messages (0: none).
void CopyShape(DC_SHAPE& destination, const DC_SHAPE& source, bool keepToolTag,
               std::int32_t number);
// Bytes of the owned block: 240 for thermals (16 with paramsOnly), the
// primitives plus 56 for custom shapes, else 0.
std::uint32_t ShapeDataSize(const DC_SHAPE& shape, bool paramsOnly);
bool ValidateShapeDims(const DC_SHAPE& shape, bool strict);
SHAPE_EXTENT GetShapeExtent(const DC_SHAPE& shape, bool useRotation);
lRECT GetShapeBox(const DC_SHAPE& shape, bool useRotation);
void GrowBoxByShape(lRECT& box, const DC_SHAPE& shape);
std::int32_t GetShapeHoleOrInner(const DC_SHAPE& shape);
void SetSquareOrRectangle(DC_SHAPE& shape);
void SetRoundOrObround(DC_SHAPE& shape);
void SimplifyEqualSidedShape(DC_SHAPE& shape);
void NormalizeRdRect(DC_SHAPE& shape);
// A rounded rectangle (kind Q) of the sides whose corner radius is at most a
// third of the smaller side.
void SetRoundedRectangle(DC_SHAPE& shape, std::int32_t width, std::int32_t height,
                         std::int32_t radius);
void ToggleShapeBlank(DC_SHAPE& shape);
bool ShapesEqual(const DC_SHAPE& a, const DC_SHAPE& b, double tolerancePercent);
// 0 different, 1 identical, 2 identical with X and Y exchanged.
int ShapesIdentical(const DC_SHAPE& a, const DC_SHAPE& b);
void GrowBoxByFactor(lRECT& box, double factor);
// Exact when percent is 0; else the same sign and a difference of at most
// percent of the smaller magnitude.
bool AlmostEqualPercent(double percent, double a, double b);

// The aperture the current drawing uses.
struct CURRENT_APERTURE {
    DC_SHAPE shape;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t halfWidth = 0;
    std::int32_t halfHeight = 0;
};
// False, and every size 0, for the empty shape.
bool SetCurrentAperture(CURRENT_APERTURE& aperture, const DC_SHAPE& shape);

} // namespace kv
