#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct DIX_DESC;

// The letter, a blank and the kind's sizes in display units, then the
// rotation text when rotated.
std::string DescribeDCode(const DC_SHAPE& shape);
// "D%d %s" with the number and DescribeDCode.
std::string DescribeToolDCode(const DIX_DESC& record);
// For lists and error messages: the letter, X and Y in columns, trimmed.
std::string FormatShapeColumns(const DC_SHAPE& shape);
// For the D-code list view: the letter at 0, X in 1..6, a blank at 7 and Y
// from 8, untrimmed.
std::string FormatShapeFixedColumns(const DC_SHAPE& shape);
std::string DescribeShapeShort(const DC_SHAPE& shape);
// "0°" unrotated, else " %.2f" without trailing zeros and point, then "°".
std::string RotationText(const DC_SHAPE& shape);
// The fill class name of an F shape's Y: "POEX" (1), "POIN" (2), else "Auto",
// or four blanks when padded.
std::string_view PolygonClassName(std::int32_t cls, bool padded);
// In the display unit with at most 4 decimals, trailing zeros and point removed.
std::string FormatLengthCompact(std::int32_t length);

} // namespace kv
