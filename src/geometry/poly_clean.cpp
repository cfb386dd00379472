/*
 * Drops or cuts short and sharp polygon corners, working on a list of vertex entries that is
 * written back only when something changed. Clean normalises first, empties a polygon too small to
 * keep, then repeats CleanPass up to four times, since one pass can leave new corners to treat.
 * ChamferAtPoints cuts just the corners its caller lists. Both rely on CutCorner for the new
 * points. The protected points live outside the polygon: CleanPass consults them, and Clean
 * rebuilds them between passes.
 */
#include "geometry/exact.hpp"
#include "geometry/poly_entries.hpp"
#include "geometry/protected_points.hpp"

#include <cmath>
#include <vector>

namespace {

enum CornerCut { kCutTooSmall = 1, kCutNone = 0, kCutMoved = 3, kCutSplit = 4 };

// After a split, first lies on the leg to the next vertex and second on the leg to the previous
// one, so callers append second before first to keep the walking order.
struct CUT_RESULT {
    int result;
    lPOINT first;
    lPOINT second;
};

lPOINT ScaledTo(lPOINT v, double length) {
    v.ScaleToLength(static_cast<std::uint32_t>(std::lround(length)), false);
    return v;
}

// The corner at P between a = next - P and b = previous - P, cut so that the
// cut is t0 long where the legs allow it.
CUT_RESULT CutCorner(lPOINT p, lPOINT a, lPOINT b, double cosLimit, double t0) {
    const double la = AxisExactLength(a);
    const double lb = AxisExactLength(b);
    const double s = std::min(la, lb);
    const double l = std::max(la, lb);
    if (s < 1.5 || s + l <= 12.0) {
        return {kCutTooSmall, p, p};
    }
    const double c = AxisExactLength(a - b);
    // Law of cosines: 1 for legs folded together, 0 for a right angle, -1 for a straight run. A
    // limit of -2.0 therefore switches the next test off.
    const double cosine = (s * s + l * l - c * c) / (2.0 * s * l);
    if (cosLimit > cosine) {
        return {kCutNone, p, p};
    }
    // Points t along both legs are t * sqrt(2 - 2 * cosine) apart, solved here for a gap of t0. A
    // right angle with t0 = 7 gives about 4.95. The floor avoids dividing by zero for folded legs.
    const double t = t0 / std::sqrt(std::max(2.0 * (1.0 - cosine), 1e-12));
    if (t + 3.0 < s) {
        const lPOINT pa = p + ScaledTo(a, t);
        const lPOINT pb = p + ScaledTo(b, t);
        if (pa == pb) {
            return {kCutMoved, pa, pa};
        }
        return {kCutSplit, pa, pb};
    }
    // The shorter leg cannot hold the cut: with legs 6 and 20 at a right angle and t0 = 7, 4.95 +
    // 3 is not below 6, so the corner slides 6 along the longer leg.
    const lPOINT longer = la >= lb ? a : b;
    const lPOINT moved = p + ScaledTo(longer, s);
    return {kCutMoved, moved, moved};
}

double LineDistance(lPOINT x, lPOINT a, lPOINT b) {
    const lPOINT d = b - a;
    const double len = AxisExactLength(d);
    return len == 0.0 ? AxisExactLength(x - a)
                      : std::fabs(static_cast<double>(Cross(d, x - a))) / len;
}

// One walk over the plain vertices between plain neighbours; arc junctions
// are left as they are.
bool CleanPass(lPOLY& poly) {
    std::vector<POLY_ENTRY> in = ReadEntries(poly);
    std::vector<POLY_ENTRY> out;
    out.reserve(in.size() * 2);
    bool changed = false;
    const std::size_t n = in.size();
    for (std::size_t j = 0; j < n; ++j) {
        const POLY_ENTRY& q = in[j];
        // The previous neighbour comes from the output, so a decision sees the cuts already made
        // behind it; the next neighbour is still an original vertex.
        const POLY_ENTRY& prev = out.empty() ? in[n - 1] : out.back();
        const POLY_ENTRY& next = in[(j + 1) % n];
        if (!out.empty() && prev.point == q.point && !IsProtectedPoint(q.point)) {
            changed = true;
            continue;
        }
        if (q.arc || prev.arc || next.arc || IsProtectedPoint(q.point)) {
            out.push_back(q);
            continue;
        }
        const lPOINT a = next.point - q.point;
        const lPOINT b = prev.point - q.point;
        // Catches spikes as well as straight runs, and a first vertex equal to the last one, whose
        // b is zero.
        if (Cross(a, b) == 0) {
            changed = true;
            continue;
        }
        const Wide dot = Dot(a.x, a.y, b.x, b.y);
        if (dot < 0) {
            const std::int32_t la = PointLength(a);
            const std::int32_t lb = PointLength(b);
            if (std::min(la, lb) < 2 || la + lb < 11 ||
                LineDistance(q.point, prev.point, next.point) <= 0.9) {
                changed = true;
                continue;
            }
            out.push_back(q);
            continue;
        }
        const CUT_RESULT cut = CutCorner(q.point, a, b, 0.0, 7.0);
        if (cut.result == kCutTooSmall) {
            changed = true;
        } else if (cut.result == kCutMoved) {
            out.push_back(POLY_ENTRY::Plain(cut.first));
            changed = changed || !(cut.first == q.point);
        } else if (cut.result == kCutSplit) {
            out.push_back(POLY_ENTRY::Plain(cut.second));
            out.push_back(POLY_ENTRY::Plain(cut.first));
            changed = true;
        } else {
            out.push_back(q);
        }
    }
    if (changed) {
        WriteEntries(poly, out);
        poly.RecomputeBBox();
    }
    return changed;
}

} // namespace

bool lPOLY::Clean(bool keepTouchPoints) {
    const bool normalised = Normalize(keepTouchPoints ? 2U : 0U, 3);
    if (normalised && IsDegenerate(this)) {
        return true;
    }
    const std::int64_t width = std::int64_t{box.maxx} - box.minx;
    const std::int64_t height = std::int64_t{box.maxy} - box.miny;
    if (static_cast<std::uint32_t>(std::max(width, height)) <= 12U ||
        (count == 2 && (flags & PF_ARCS) == 0)) {
        used = 0;
        count = 0;
        return true;
    }
    bool changed = normalised;
    for (int round = 0; round < 4; ++round) {
        if (!CleanPass(*this)) {
            break;
        }
        changed = true;
        if (IsDegenerate(this)) {
            break;
        }
        BuildProtectedPoints(*this);
    }
    ClearProtectedPoints();
    return changed;
}

bool lPOLY::ChamferAtPoints(const std::vector<lPOINT>& sortedPoints) {
    const bool ccw = Orientation() == 0;
    bool changed = false;
    std::vector<POLY_ENTRY> entries = ReadEntries(*this);
    std::vector<POLY_ENTRY> out;
    const std::size_t n = entries.size();
    for (std::size_t j = 0; j < n; ++j) {
        const POLY_ENTRY& q = entries[j];
        const POLY_ENTRY& prev = entries[(j + n - 1) % n];
        const lPOINT p = q.point;
        // The list must be sorted by x, then y, as the comparison here expects, or listed points
        // are missed.
        const bool listed =
            std::binary_search(sortedPoints.begin(), sortedPoints.end(), p, [](lPOINT u, lPOINT v) {
                return u.x < v.x || (u.x == v.x && u.y < v.y);
            });
        if (!listed || q.arc || prev.arc) {
            out.push_back(q);
            continue;
        }
        const lPOINT a = entries[(j + 1) % n].point - p;
        const lPOINT b = prev.point - p;
        // Keeps corners that bend inwards. Walking (0,0), (10,0), (10,10) with ccw true, the
        // middle corner has a = (0,10), b = (-10,0) and a positive cross product, so it goes on to
        // be cut.
        if ((Cross(a, b) < 0) == ccw) {
            out.push_back(q);
            continue;
        }
        const CUT_RESULT cut = CutCorner(p, a, b, -2.0, 5.0);
        if (cut.result == kCutMoved) {
            out.push_back(POLY_ENTRY::Plain(cut.first));
            changed = true;
        } else if (cut.result == kCutSplit) {
            out.push_back(POLY_ENTRY::Plain(cut.second));
            out.push_back(POLY_ENTRY::Plain(cut.first));
            changed = true;
        } else {
            out.push_back(q);
        }
    }
    if (changed) {
        WriteEntries(*this, out);
        Renormalize(3);
    }
    return changed;
}
