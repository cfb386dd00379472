/*
 * Reports points along an arc in either direction, leaving out the one it starts from. Both public
 * walks share WalkArc and differ only in the callback they wrap.
 */
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/rotations.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kHalfDegree = 0.008726646259971648;

using PointSink = std::function<void(lPOINT, bool)>;

void WalkArc(const lARC& arc, bool clockwise, double step, const PointSink& sink) {
    const double sweep = arc.Sweep();
    // The cap gives a full circle at least four steps.
    step = std::min(step, kQuarterTurn);
    if (step == 0) {
        step = kHalfDegree;
    }
    // The count is rounded, so the final step may exceed the one asked for: sweep 1.0 with step
    // 0.7 gives one step of 1.0. A count of zero still visits the end.
    auto n = static_cast<long>(std::lround(sweep / step));
    if (n != 0) {
        step = sweep / static_cast<double>(n);
    } else {
        n = 1;
    }
    lPOINT from = arc.start;
    lPOINT to = arc.end;
    if (clockwise) {
        step = -step;
    } else {
        std::swap(from, to);
    }
    lPOINT previous = from + arc.centre;
    double angle = 0;
    for (long i = 1; i <= n; ++i) {
        lPOINT point = to + arc.centre;
        if (i < n) {
            angle += step;
            // Each point is turned from the first one by the total angle, so rounding does not
            // build up.
            point = from;
            point.RotateSinCos({std::sin(angle), std::cos(angle)});
            point = point + arc.centre;
        }
        // Short steps can round onto the same point; repeats are dropped, the end included.
        if (point == previous) {
            continue;
        }
        previous = point;
        sink(point, i == n);
    }
}

} // namespace

void lARC::Walk(bool clockwise, double step, WalkCallback callback, std::intptr_t user) const {
    WalkArc(*this, clockwise, step,
            [callback, user](lPOINT p, bool last) { callback(p, user, last); });
}

void lARC::WalkFn(bool clockwise, double step, const std::function<void(lPOINT)>& callback) const {
    WalkArc(*this, clockwise, step, [&callback](lPOINT p, bool) { callback(p); });
}

} // namespace kv
