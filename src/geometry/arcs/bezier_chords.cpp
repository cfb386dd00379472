#include "geometry/arcs/bezier_chords.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr double kMaxSteps = 4096.0;

double Norm(double x, double y) {
    return std::sqrt(x * x + y * y);
}

} // namespace

void AppendCubicBezierChords(DPOINT p0, DPOINT p1, DPOINT p2, DPOINT p3, double tolerance,
                             std::vector<DPOINT>& out) {
    // The second derivative is at most 6 times the larger second difference
    // of the control points, and a chord over a parameter step h strays at
    // most h^2 / 8 times that from the curve.
    const double bend = std::max(Norm(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                 Norm(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const double wanted = tolerance > 0 ? std::ceil(std::sqrt(0.75 * bend / tolerance)) : kMaxSteps;
    const int steps =
        static_cast<int>(std::clamp(std::isfinite(wanted) ? wanted : kMaxSteps, 1.0, kMaxSteps));
    for (int i = 1; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        const double a = u * u * u;
        const double b = 3 * u * u * t;
        const double c = 3 * u * t * t;
        const double d = t * t * t;
        out.push_back(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    out.push_back(p3);
}

} // namespace kv
