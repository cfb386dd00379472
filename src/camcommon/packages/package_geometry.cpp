/*
 * Converts package polygons, doubles in the package's own units, to board polygons in integer
 * database units and back, and answers size, centre and pin questions. LPolyFromPackagePolygon
 * converts one polygon, PackagePolygonGroup supplies the package's factor, and GroupsOf chains the
 * groups into lists. ConvertedGroups builds its lists once and keeps them in the package's mutable
 * converted field, whereas the other list functions build a fresh list that the caller owns.
 * CreatePackageFromPolygons goes the other way with the inverse factor.
 */
#include "camcommon/packages/package_geometry.hpp"

#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/group_comparisons.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace kv::QXT {

namespace {

lPOINT Scaled(double x, double y, double factor) {
    return {RoundToInt(x * factor), RoundToInt(y * factor)};
}

// The arc from start to end about the centre, stored as the edge lists keep
// arcs: a counter-clockwise one as its clockwise twin.
lPOLY_EDGE ArcEdge(lPOINT start, lPOINT end, lPOINT centre, bool ccw) {
    lPOLY_EDGE edge{{start - centre, end - centre, centre, 0, 0}, EF_ARC | (ccw ? EF_CCW : 0U)};
    edge.SetRadiusFromEnds();
    edge.NormalizeDirection();
    // Equal ends span no angle, so the quadrants cannot be worked out from them; such an arc is
    // the full circle.
    if (start == end) {
        edge.mask = kFullCircleMask;
    } else {
        edge.ComputeQuadrantMask();
    }
    // Set last, because the full-circle assignment above would overwrite the bit.
    if (ccw) {
        edge.mask = static_cast<std::uint8_t>(edge.mask | kTwinMaskBit);
    }
    return edge;
}

// Gives one group per polygon, an empty one where the polygon does not convert, so places in the
// list still match the polygons. With lastFirst, A, B, C come out as C, B, A.
GroupListPtr GroupsOf(const PackageInfo& package, const std::vector<PackagePolygonPtr>& polygons,
                      bool lastFirst) {
    GroupListPtr head;
    lPOLYGROUP* tail = nullptr;
    for (const PackagePolygonPtr& polygon : polygons) {
        auto* group = new lPOLYGROUP(PackagePolygonGroup(package, *polygon));
        if (lastFirst) {
            // The list so far passes to the new group before head takes that group; resetting head
            // while it still owned the list would free it.
            group->next = head.release();
            head.reset(group);
        } else if (tail == nullptr) {
            head.reset(group);
            tail = group;
        } else {
            tail->next = group;
            tail = group;
        }
    }
    return head;
}

std::vector<PackagePolygonPtr> PinOutlines(const PackageInfo& package) {
    std::vector<PackagePolygonPtr> outlines;
    outlines.reserve(package.pins.size());
    for (const PackagePin& pin : package.pins) {
        outlines.push_back(std::make_unique<PackagePolygon>(*pin.outline));
    }
    return outlines;
}

GroupListPtr ConvertOutlinesAndPins(const PackageInfo& package) {
    GroupListPtr outlines = GroupsOf(package, package.outlines, false);
    GroupListPtr pins = GroupsOf(package, PinOutlines(package), false);
    lPOLYGROUP* head = outlines.release();
    // Points at the link to fill: the last group's next, or head itself when there are no
    // outlines, so that the pins then start the list.
    lPOLYGROUP** end = &head;
    while (*end != nullptr) {
        end = &(*end)->next;
    }
    *end = pins.release();
    GroupListPtr all(head);
    RemovePolyGroupsIf(all, [](const lPOLYGROUP* group) { return group->polys == nullptr; });
    return all;
}

} // namespace

// Each edge adds its end point, an arc its centre just before that, and the first edge its start
// as well: a square's four edges give five points. Here factor is package units per database unit.
PackagePolygonPtr PolygonFromLPoly(const lPOLY& poly, double factor) {
    auto polygon = std::make_unique<PackagePolygon>();
    const auto add = [&](PointKind kind, lPOINT p) {
        polygon->points.push_back({kind, p.x * factor, p.y * factor});
    };
    poly.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        if (polygon->points.empty()) {
            add(PointKind::VERTEX, edge.StartPoint());
        }
        if (edge.IsArc()) {
            add((edge.flags & EF_CCW) != 0 ? PointKind::CENTERCCW : PointKind::CENTERCW,
                edge.centre);
        }
        add(PointKind::VERTEX, edge.EndPoint());
    });
    return polygon;
}

// Walks the points with previous as the end of the last edge. A vertex makes a straight edge; a
// centre makes an arc to the point after it, which is used up with the centre.
std::unique_ptr<lPOLY> LPolyFromPackagePolygon(const PackagePolygon& polygon, double factor) {
    const std::vector<PackagePoint>& points = polygon.points;
    if (points.empty() || points[0].kind != PointKind::VERTEX) {
        return nullptr;
    }
    lPOLY_EDGE_LIST edges;
    lPOINT previous = Scaled(points[0].x, points[0].y, factor);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PackagePoint& p = points[i];
        if (p.kind == PointKind::VERTEX) {
            const lPOINT end = Scaled(p.x, p.y, factor);
            // Vertices that round to one database point would make an edge of no length, so none
            // is added.
            if (end != previous) {
                edges.AddEdge(lPOLY_EDGE::Straight(previous, end));
            }
            previous = end;
            continue;
        }
        if (i + 1 == points.size()) {
            return nullptr;
        }
        const lPOINT centre = Scaled(p.x, p.y, factor);
        const lPOINT end = Scaled(points[i + 1].x, points[i + 1].y, factor);
        edges.AddEdge(ArcEdge(previous, end, centre, p.kind == PointKind::CENTERCCW));
        previous = end;
        ++i;
    }
    auto poly = std::make_unique<lPOLY>(edges, false);
    if (lPOLY::IsDegenerate(poly.get())) {
        return nullptr;
    }
    poly->RecomputeBBox();
    poly->SetOrientation(0);
    return poly;
}

// The middle of the bounding box, not the centre of area: a triangle (0, 0), (4, 0), (4, 2) at
// factor 1 gives (2, 1). A polygon that does not convert gives ORIGIN.
lPOINT PackagePolygonCentre(const PackagePolygon& polygon, double factor) {
    const std::unique_ptr<lPOLY> poly = LPolyFromPackagePolygon(polygon, factor);
    if (!poly) {
        return ORIGIN;
    }
    return poly->box.Centre();
}

void RotatePackagePolygon(PackagePolygon& polygon, double degrees) {
    if (degrees == 0) {
        return;
    }
    const double t = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(t);
    const double s = std::sin(t);
    for (PackagePoint& p : polygon.points) {
        // The new x waits in a local because the y below still needs the old one.
        const double x = p.x * c - p.y * s;
        p.y = p.x * s + p.y * c;
        p.x = x;
    }
}

// The points keep their order; only signs and kinds change. The counter-clockwise arc from (1, 0)
// to (0, 1) about the origin becomes the clockwise arc from (-1, 0) to (0, 1).
void MirrorPackagePolygonX(PackagePolygon& polygon) {
    // A mirror image runs the other way round: its arcs turn the other way.
    for (PackagePoint& p : polygon.points) {
        p.x = -p.x;
        if (p.kind == PointKind::CENTERCCW) {
            p.kind = PointKind::CENTERCW;
        } else if (p.kind == PointKind::CENTERCW) {
            p.kind = PointKind::CENTERCCW;
        }
    }
}

// A diameter of 2 gives the vertices (1, 0), (0, 1), (-1, 0), (0, -1) and (1, 0) with the centre
// between each two. ComputePackageCorners counts vertices alone, so one at each extreme gives it
// the circle's full width and height.
PackagePolygon MakeCirclePackagePolygon(double diameter) {
    const double r = diameter / 2;
    constexpr PointKind V = PointKind::VERTEX;
    constexpr PointKind A = PointKind::CENTERCCW;
    return {{{V, r, 0},
             {A, 0, 0},
             {V, 0, r},
             {A, 0, 0},
             {V, -r, 0},
             {A, 0, 0},
             {V, 0, -r},
             {A, 0, 0},
             {V, r, 0}}};
}

double DatabaseFactor(const PackageInfo& package) {
    return UnitsToDatabaseFactor(package.units);
}

lPOLYGROUP PackagePolygonGroup(const PackageInfo& package, const PackagePolygon& polygon) {
    std::unique_ptr<lPOLY> poly = LPolyFromPackagePolygon(polygon, DatabaseFactor(package));
    if (!poly) {
        return {};
    }
    return lPOLYGROUP(std::move(*poly));
}

const CONVERTED_GROUPS& ConvertedGroups(const PackageInfo& package) {
    if (!package.converted) {
        // Filled before the package gets it, so an exception on the way leaves converted null and
        // the next call starts again.
        auto converted = std::make_shared<CONVERTED_GROUPS>();
        converted->outlinesAndPins = ConvertOutlinesAndPins(package);
        converted->pins = GroupsOf(package, PinOutlines(package), true);
        // Pins that do not convert have an empty group in pins alone.
        std::int32_t outlines = CountPolyGroups(converted->outlinesAndPins.get());
        // The joined list holds only groups that converted, so taking off the converted pins
        // leaves the outlines. With two good outlines and three pins of which one fails, it has 4
        // groups, and 4 - 2 = 2.
        for (const lPOLYGROUP* g = converted->pins.get(); g != nullptr; g = g->next) {
            outlines -= g->polys != nullptr ? 1 : 0;
        }
        converted->outlineCount = static_cast<std::size_t>(outlines);
        converted->box = PolyGroupListBBox(converted->outlinesAndPins.get());
        package.converted = std::move(converted);
    }
    return *package.converted;
}

GroupListPtr OutlineAndPinGroups(const PackageInfo& package) {
    return ConvertOutlinesAndPins(package);
}

GroupListPtr PinGroups(const PackageInfo& package) {
    return GroupsOf(package, PinOutlines(package), true);
}

GroupListPtr StencilGroups(const PackageInfo& package) {
    return GroupsOf(package, package.stencilOutlines, true);
}

std::vector<std::string> PinNames(const PackageInfo& package) {
    std::vector<std::string> names;
    names.reserve(package.pins.size());
    for (const PackagePin& pin : package.pins) {
        names.push_back(pin.name);
    }
    return names;
}

std::vector<PIN_CENTRE> PinCentres(const PackageInfo& package) {
    std::vector<PIN_CENTRE> centres;
    centres.reserve(package.pins.size());
    const double factor = DatabaseFactor(package);
    for (const PackagePin& pin : package.pins) {
        centres.push_back({pin.name, PackagePolygonCentre(*pin.outline, factor)});
    }
    return centres;
}

// Only the name changes: the pins are not sorted again, and the converted groups still fit because
// they are built from the outlines alone.
void SetPinName(PackageInfo& package, std::int32_t position, const std::string& name) {
    if (position < 1 || position > static_cast<std::int32_t>(package.pins.size())) {
        throw std::out_of_range("Pin position outside the package's pins");
    }
    package.pins[static_cast<std::size_t>(position - 1)].name = name;
}

bool HasOverlappingPins(const PackageInfo& package) {
    const GroupListPtr pins = PinGroups(package);
    return PolyGroupsIntersect(pins.get());
}

// Each package is scaled by its own factor, so packages in different units can match; pin names
// play no part.
bool SamePinGroups(const PackageInfo& a, const PackageInfo& b) {
    const GroupListPtr pinsA = PinGroups(a);
    const GroupListPtr pinsB = PinGroups(b);
    return PolyGroupListsEqual(pinsA.get(), pinsB.get());
}

// The difference is scaled and then rounded once: corners 0.4 and 1.6 at factor 1 give 1, where
// rounding each corner first would give 2.
lPOINT SizeInDatabaseUnits(const PackageInfo& package) {
    const double factor = DatabaseFactor(package);
    return {RoundToInt((package.maxX - package.minX) * factor),
            RoundToInt((package.maxY - package.minY) * factor)};
}

lRECT CornersToRect(const PackageInfo& package, double divisor) {
    return {RoundToInt(package.minX / divisor), RoundToInt(package.minY / divisor),
            RoundToInt(package.maxX / divisor), RoundToInt(package.maxY / divisor)};
}

void SetCornersFromRect(PackageInfo& package, const lRECT& box, double factor) {
    package.minX = box.minx * factor;
    package.minY = box.miny * factor;
    package.maxX = box.maxx * factor;
    package.maxY = box.maxy * factor;
}

// 100 mils give 0.1 inch, 0.254 cm or 2.54 mm; units other than these four give 0.
double MilsToUnits(const PackageInfo& package, double mils) {
    switch (package.units) {
    case kUnitsInch:
        return mils / 1000;
    case kUnitsMil:
        return mils;
    case kUnitsCm:
        return mils * 2.54 / 1000;
    case kUnitsMm:
        return mils * 2.54 / 100;
    default:
        return 0;
    }
}

std::string PackageDescription(const PackageInfo& package) {
    std::string text = "Package Name: " + package.name;
    if (package.pitch != 0) {
        text +=
            FormatString(". Pitch: %g %s", package.pitch, std::string(UnitsName(package.units)));
    }
    return text;
}

PackageInfoPtr CreatePackageFromPolygons(const std::string& name, const char* partNumber,
                                         const lPOLYGROUP& outline, const lPOLYGROUP* pins,
                                         const lPOLY* stencilChain, std::int32_t units) {
    auto package = std::make_unique<PackageInfo>();
    package->name = name;
    package->manufacturerPartNumber = partNumber != nullptr ? partNumber : kUnknownPartNumber;
    package->units = units;
    // Package units per database unit. The units need a factor other than 0, or g would be
    // infinite.
    const double g = 1.0 / UnitsToDatabaseFactor(units);
    lRECT box = kEmptyRect;
    if (outline.polys != nullptr) {
        package->outlines.push_back(PolygonFromLPoly(*outline.polys, g));
        box = outline.polys->box;
    }
    std::int32_t number = 0;
    for (const lPOLYGROUP* pin = pins; pin != nullptr; pin = pin->next) {
        // A pin without a polygon still takes a number and an empty outline, so the names stay in
        // step with the list.
        PackagePin added{std::to_string(++number), std::make_unique<PackagePolygon>()};
        if (pin->polys != nullptr) {
            added.outline = PolygonFromLPoly(*pin->polys, g);
        }
        package->pins.push_back(std::move(added));
    }
    for (const lPOLY* stencil = stencilChain; stencil != nullptr; stencil = stencil->next) {
        package->stencilOutlines.push_back(PolygonFromLPoly(*stencil, g));
    }
    const lRECT pinBox = PolyGroupListBBox(pins);
    if (!pinBox.IsInverted()) {
        box.IncludePoint(pinBox.minx, pinBox.miny);
        box.IncludePoint(pinBox.maxx, pinBox.maxy);
    }
    SetCornersFromRect(*package, box, g);
    package->NormalisePinOrder();
    return package;
}

} // namespace kv::QXT
