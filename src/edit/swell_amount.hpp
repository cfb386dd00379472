#pragma once

#include "foundation/numbers/unit_values.hpp"

#include <string>
#include <string_view>

namespace kv {

// The Swell command's amount: a percentage of each size, or a length.
using SWELL_AMOUNT = DIM_OR_PERCENT;

// "%g%%" of a percentage; a length as DIM_UNITS::Format writes it (its unit
// named only when not the current one, "0" for zero).
std::string FormatSwellAmount(const SWELL_AMOUNT& amount);
// A text holding '%' is a percentage (the number at its start); any other is
// a length, in the current units when it names none.
SWELL_AMOUNT ParseSwellAmount(std::string_view text);

} // namespace kv
