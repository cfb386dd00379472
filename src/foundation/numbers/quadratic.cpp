/*
 * Solves the equation through half of b, with the cases a = 0 and b = 0 split off first so that
 * neither q / a nor c / q divides by zero.
 */
#include "foundation/numbers/quadratic.hpp"

#include <cmath>

namespace kv {

bool SolveQuadratic(double a, double b, double c, std::array<double, 2>& roots) {
    if (a == 0) {
        if (b == 0) {
            return false;
        }
        roots = {-c / b, -c / b};
        return true;
    }
    const double h = b / 2;
    if (h == 0) {
        const double r = -c / a;
        if (r < 0) {
            return false;
        }
        roots = {std::sqrt(r), -std::sqrt(r)};
        return true;
    }
    const double discriminant = h * h - a * c;
    if (discriminant < 0) {
        return false;
    }
    const double s = std::sqrt(discriminant);
    // The sign of s is chosen to match that of -h, so the two add up. For x^2 - 3x + 2, q = 0.5 +
    // 1.5 = 2 gives the roots 2 / 1 and 2 / 2.
    const double q = h > 0 ? -s - h : s - h;
    const double first = q / a;
    const double second = c / q;
    roots = first < 0 ? std::array<double, 2>{second, first} : std::array<double, 2>{first, second};
    return true;
}

} // namespace kv
