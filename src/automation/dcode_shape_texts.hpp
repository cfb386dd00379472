#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class DCODE_TABLE;

// The one-line description of a D-code's aperture that automation reads and
// writes: the shape letter, then named values in display units ("C,
// Diameter=0.05, Hole=0"). "Unmapped" for a number the table does not define.
// A rotated shape without keepAngle is written "M" with its rotated extent.
std::string DCodeShapeText(DCODE_TABLE& table, std::int32_t number, bool keepAngle);

// Parses the text over the D-code's shape (fields it does not name keep their
// values) and stores it. A failed parse reports error 45, an invalid shape 39;
// the D-code then stays as it was. False for an undefined number.
bool SetDCodeShapeFromText(DCODE_TABLE& table, std::string_view text, std::int32_t number);

// The number of a D-code with the shape the text describes, an equal one or a
// new one from start; 0 after a reported failure.
std::int32_t DCodeOfShapeText(DCODE_TABLE& table, std::string_view text, std::int32_t start);

// True for a valid shape; when the kind has a hole that does not fit, the hole
// is dropped first. An invalid shape is reported when report is set: error 39
// naming the D-code, or 69 without a number (0).
bool ValidateDCodeShape(DC_SHAPE& shape, std::int32_t number, bool report);
void ReportInvalidShape(const DC_SHAPE& shape, std::int32_t number);

} // namespace kv
