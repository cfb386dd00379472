#pragma once

#include <array>

namespace kv {

// The real roots of a*x^2 + b*x + c = 0, formed without cancellation. False
// when there is none (or no equation); a linear equation gives its root twice.
bool SolveQuadratic(double a, double b, double c, std::array<double, 2>& roots);

} // namespace kv
