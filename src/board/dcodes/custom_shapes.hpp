#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitives.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// Attaches the builder's primitives to the shape, which becomes M with its
// extent updated; false, the shape unchanged, when there is none.
bool FinishCustomShape(const CUSTOM_SHAPE_BUILDER& builder, DC_SHAPE& shape);

// The block of an M shape or of a B shape hiding one; null otherwise.
const CUSTOM_SHAPE_DATA* GetCustomShapeData(const DC_SHAPE& shape);
// The block of an M shape standing for an MDA subfigure; null otherwise.
const CUSTOM_SHAPE_DATA* GetSubfigureData(const DC_SHAPE& shape);

// The unrotated primitives of a shape: an M shape's own block, or the
// decomposition of a built-in kind, owned here so that no later call can
// overwrite it. list is null for kinds without a primitive form.
struct SHAPE_PRIMITIVES {
    const CUSTOM_SHAPE_DATA* list = nullptr;
    std::unique_ptr<CUSTOM_SHAPE_DATA> built;
};
SHAPE_PRIMITIVES GetShapeAsPrimitives(const DC_SHAPE& shape);
// True for a shape without primitives; false as soon as fn returns false.
bool ForEachShapePrimitive(const DC_SHAPE& shape,
                           const std::function<bool(std::span<const std::uint8_t>)>& fn);
// The corners of the octagon of that width across flats about the origin,
// clockwise from the top.
std::array<lPOINT, 8> OctagonPoints(std::int32_t width);
// The primitives of a target of the type at the given size.
CUSTOM_SHAPE_DATA GetTargetPrimitives(std::int32_t type, std::int32_t size);

// Built-in kinds become M under their generated names ("<Round>", ...) with
// the rotation cleared, and the result is that of the extent update; kinds
// without a primitive form become the undefined custom shape (true).
bool ConvertShapeToCustom(DC_SHAPE& shape);
// M with a boxed letter M, named as given ("<Undefined>" when empty), scaled
// to the shape's old X unless that was 0 or 10000.
void MakeUndefinedCustomShape(DC_SHAPE& shape, std::string_view name);
// X and Y twice the reach of the paint primitives' box (of all primitives
// when none paints); false, and both 0, for an empty box.
bool UpdateCustomShapeExtent(DC_SHAPE& shape);
// Rebuild every primitive as named; a factor of 0 or 1 changes nothing.
void ScaleCustomShape(DC_SHAPE& shape, double factor);
void MoveCustomShape(DC_SHAPE& shape, std::int32_t dx, std::int32_t dy);
// Through the current point transformation.
void TransformCustomShape(DC_SHAPE& shape);
void SetMinimumPrimitiveWidth(DC_SHAPE& shape, std::int32_t minimum);
// The centre of the paint primitives' box; the origin when it is empty.
lPOINT CustomShapeBoxCentre(const DC_SHAPE& shape);
// "primitives=%d, %s" with "paint only", "scratch only" or "paint+scratch".
std::string CustomShapeSummaryText(const CUSTOM_SHAPE_DATA& data);
// False for an empty name, a generated one (starting with '<') and one
// holding '*' or '?'.
bool IsUsableCustomName(std::string_view name);

} // namespace kv
