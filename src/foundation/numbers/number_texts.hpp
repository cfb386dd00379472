#pragma once

#include <string>

namespace kv {

// x printed as "%.*f" with the given decimals, then trailing zeros after the
// decimal point and a bare trailing point removed: 2.500 -> "2.5", 3.000 -> "3",
// -0.000 -> "-0". A text without a decimal point ("30") is left as it is.
std::string FormatNumberTrimmed(double x, int decimals);
// The same text appended to out.
void AppendNumberTrimmed(std::string& out, double x, int decimals);

// Removes trailing '0's and then a bare '.', but only from a text that has a point.
std::string TrimFractionZeros(std::string text);

// The same, keeping the point: 3.000 -> "3.".
std::string FormatNumberTrimZeros(double x, int decimals);

} // namespace kv
