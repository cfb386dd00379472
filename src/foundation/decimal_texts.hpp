#pragma once

#include <string>

// x with "%.*f", then trailing zeros of the fraction and a bare point removed
// (2.500 gives 2.5, 3.000 gives 3).
std::string FormatNumberTrimmed(double x, int decimals);
// Removes trailing '0's and then '.'s, but only from a text that has a point.
std::string TrimFractionZeros(std::string text);
// floor(10^d * x + 0.5) / 10^d: halves go toward positive infinity.
double RoundToDecimals(double x, int d);
