#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"

#include <stdexcept>

namespace kv {

// An arc whose ends no centre can make consistent: bad input, not an
// internal fault. Derived from std::runtime_error so that the guards that
// take system errors take it too.
class BadArcError : public std::runtime_error {
public:
    explicit BadArcError(const lARC& absoluteArc);
};

// The lattice point nearest the centre that is as nearly equidistant from
// both ends as integers allow, on the old centre's side of the chord; the
// old centre rounded when the ends already agree within rounding.
lPOINT FitCentreBetween(const DPOINT& centre, const DPOINT& p1, const DPOINT& p2, bool mean);
DPOINT FitCentreD(lPOINT centre, lPOINT p1, lPOINT p2, bool mean);
// A centre at distance r from both points, chosen by the hint's side or by
// the turn; the midpoint when the points are too far apart.
DPOINT ArcCentreFromRadius(double x1, double y1, double x2, double y2, double r, const lPOINT* hint,
                           bool turn);

} // namespace kv
