#pragma once

#include "camcommon/packages/package_info.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kv::QXT {

// Package polygons against board polygons: a package keeps doubles in its own
// units, the board integers in database units; factor is database units per
// package unit (or its inverse going back).

PackagePolygonPtr PolygonFromLPoly(const lPOLY& poly, double factor);
// Null when the polygon does not start with a vertex, ends on an arc centre or
// is degenerate; otherwise counter-clockwise.
std::unique_ptr<lPOLY> LPolyFromPackagePolygon(const PackagePolygon& polygon, double factor);
lPOINT PackagePolygonCentre(const PackagePolygon& polygon, double factor);
// Counter-clockwise about the origin.
void RotatePackagePolygon(PackagePolygon& polygon, double degrees);
// x negated; arcs change their direction.
void MirrorPackagePolygonX(PackagePolygon& polygon);
// Four counter-clockwise quarter arcs from (d/2, 0).
PackagePolygon MakeCirclePackagePolygon(double diameter);

// Database units per unit of the package; 0 for units without a factor.
double DatabaseFactor(const PackageInfo& package);
// The group of one polygon of the package; without a polygon when it does
// not convert.
lPOLYGROUP PackagePolygonGroup(const PackageInfo& package, const PackagePolygon& polygon);
// OutlineAndPinGroups and PinGroups of a package, made once and kept with
// it (PackageInfo::converted): every component placed on it copies them.
struct CONVERTED_GROUPS {
    GroupListPtr outlinesAndPins;
    GroupListPtr pins;
    // The outlines' groups at the head of outlinesAndPins; its pins follow.
    std::size_t outlineCount = 0;
    // The box of outlinesAndPins.
    lRECT box = kEmptyRect;
};
const CONVERTED_GROUPS& ConvertedGroups(const PackageInfo& package);

// One group per body outline, then one per pin; polygons that do not
// convert are left out.
GroupListPtr OutlineAndPinGroups(const PackageInfo& package);
// The last pin first; a pin that does not convert gives an empty group.
GroupListPtr PinGroups(const PackageInfo& package);
GroupListPtr StencilGroups(const PackageInfo& package);

struct PIN_CENTRE {
    std::string name;
    lPOINT centre;
};
std::vector<std::string> PinNames(const PackageInfo& package);
std::vector<PIN_CENTRE> PinCentres(const PackageInfo& package);
// position is 1-based and must lie within the pins.
void SetPinName(PackageInfo& package, std::int32_t position, const std::string& name);
bool HasOverlappingPins(const PackageInfo& package);
bool SamePinGroups(const PackageInfo& a, const PackageInfo& b);
lPOINT SizeInDatabaseUnits(const PackageInfo& package);
lRECT CornersToRect(const PackageInfo& package, double divisor);
void SetCornersFromRect(PackageInfo& package, const lRECT& box, double factor);
double MilsToUnits(const PackageInfo& package, double mils);
// "Package Name: %s", with ". Pitch: %g %s" when the pitch is known.
std::string PackageDescription(const PackageInfo& package);

// A package of board polygons in database units around the origin: pins
// named 1, 2, ... in list order, corner box of outline and pins.
PackageInfoPtr CreatePackageFromPolygons(const std::string& name, const char* partNumber,
                                         const lPOLYGROUP& outline, const lPOLYGROUP* pins,
                                         const lPOLY* stencilChain, std::int32_t units);

} // namespace kv::QXT
