#pragma once

// Boost.Geometry as a reference for the polygon engine's tests. Its overlay
// and buffer algorithms take most of a test file's compile time, so they are
// compiled once, in boost_polygons.cpp; test files include only the models.

#include "geometry/records/poly_group.hpp"

#include <boost/geometry/algorithms/area.hpp>
#include <boost/geometry/algorithms/correct.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/strategies/strategies.hpp>
#include <cstddef>
#include <vector>

namespace kv {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPoly = bg::model::polygon<BPoint, false>;
using BMulti = bg::model::multi_polygon<BPoly>;
using BLine = bg::model::linestring<BPoint>;

// Chords stay within 1 unit of a small arc and within 1e-5 of the radius of
// a large one, which keeps the oracle's rings short.
constexpr double kChordDeviation = 1.0;
constexpr double kChordRelativeDeviation = 1e-5;

double Sagitta(double radius);

BPoly ToBoost(const lPOLY& poly);
// The outer polygon less its holes.
BMulti ToBoost(const lPOLYGROUP& g);

// The union of all parts, pairwise in a balanced tree, so that no single
// merge grows one ring with every step.
BMulti BalancedUnion(std::vector<BMulti> parts);

BMulti BoostUnion(const BMulti& a, const BMulti& b);
BMulti BoostDifference(const BMulti& a, const BMulti& b);
BMulti BoostIntersection(const BMulti& a, const BMulti& b);
BMulti BoostSymDifference(const BMulti& a, const BMulti& b);

// The area of the polygon's region moved out by distance (in when negative),
// joins and ends rounded with 90 points per circle.
double BoostBufferArea(const lPOLY& poly, double distance);
// The region swept by a disc of the given radius along the line, its joins
// rounded and its ends rounded or flat.
BMulti BoostLineBuffer(const BLine& line, double radius, std::size_t pointsPerCircle,
                       bool roundEnds);
// The shape moved out by d with mitred joins (limit 100).
BMulti BoostMitreBuffer(const BMulti& shape, double d);

BPoly BoostConvexHull(const std::vector<lPOINT>& points);

} // namespace kv
