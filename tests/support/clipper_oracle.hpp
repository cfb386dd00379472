#pragma once

#include "chord_points.hpp"
#include "geometry/records/poly_group.hpp"

#include <cmath>
#include <polyclipping/clipper.hpp>

namespace kv {

// A second, integer reference for the Boolean engine: arcs become chords
// within max(deviation, radius * relativeDeviation) and each chord point is
// rounded to the grid, so the caller's allowance must count both.
inline ClipperLib::Path ClipperPath(const lPOLY& poly, double deviation,
                                    double relativeDeviation = 0.0) {
    ClipperLib::Path path;
    for (const DPOINT p : ChordPoints(poly, deviation, relativeDeviation)) {
        path.emplace_back(std::llround(p.x), std::llround(p.y));
    }
    return path;
}

// Outline and holes as they are; the non-zero rule reads the holes' reverse
// turning as holes.
inline ClipperLib::Paths ClipperPaths(const lPOLYGROUP& g, double deviation,
                                      double relativeDeviation = 0.0) {
    ClipperLib::Paths paths;
    for (const lPOLY* p = g.polys; p != nullptr; p = p->next) {
        paths.push_back(ClipperPath(*p, deviation, relativeDeviation));
        if (p == g.polys ? !ClipperLib::Orientation(paths.back())
                         : ClipperLib::Orientation(paths.back())) {
            ClipperLib::ReversePath(paths.back());
        }
    }
    return paths;
}

inline ClipperLib::Paths ClipperResult(const ClipperLib::Paths& a, const ClipperLib::Paths& b,
                                       ClipperLib::ClipType op) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(op, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

inline double ClipperArea(const ClipperLib::Paths& paths) {
    double sum = 0.0;
    for (const ClipperLib::Path& p : paths) {
        sum += ClipperLib::Area(p);
    }
    return sum;
}

} // namespace kv
