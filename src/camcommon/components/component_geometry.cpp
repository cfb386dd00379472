/*
 * Turns package shapes, pins and stencils, which are held about the package origin, into shapes at
 * a component's place on the board. The GetPlaced functions build a new result on each call, while
 * GetComponentPackage and GetComponentExtent share one cached PLACED_PACKAGE per component. The
 * board reaches that cached form through the service set by InstallComponentGeometry, which looks
 * packages up in the current job's list. The reference designator tests at the end need no
 * package.
 */
#include "camcommon/components/component_geometry.hpp"

#include "board/job.hpp"
#include "board/store/board_services.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"

#include <stdexcept>

namespace kv::QXT {

namespace {

// What the cache keeps: the drawn shape and what the view reads of it.
struct PLACED_PACKAGE {
    GroupListPtr shape;
    GroupListPtr pins;
    // Holds plain pointers into shape and pins, which own the groups, so all three have to live
    // and die together.
    COMPONENT_PACKAGE package;
    lRECT extent = kEmptyRect;
};

// Built on the first call and returned as it is while the cache holds it: packages is not
// consulted again until the cache has been dropped. The reference lasts no longer than the cached
// object.
PLACED_PACKAGE& PlacedPackage(const ComponentInfo& component, const PackageList& packages) {
    if (component.cache.Holds()) {
        return *static_cast<PLACED_PACKAGE*>(component.cache.Get());
    }
    const PackageInfo& record = GetComponentPackageRecord(component, packages);
    auto placed = std::make_unique<PLACED_PACKAGE>();
    const CONVERTED_GROUPS& converted = ConvertedGroups(record);
    // PlaceGroups changes a list in place, so it gets a copy; the converted groups must stay
    // unplaced for the package's other components.
    placed->shape = CopyPolyGroupList(converted.outlinesAndPins.get());
    PlaceGroups(component, placed->shape.get());
    placed->pins = CopyPolyGroupList(converted.pins.get());
    PlaceGroups(component, placed->pins.get());
    placed->package.placedOutline = placed->shape.get();
    placed->package.placedPins = placed->pins.get();
    // Outlines precede pins in the shape, so the body is group 0; -1 stands for a package without
    // outlines.
    placed->package.bodyIndex = record.outlines.empty() ? -1 : 0;
    placed->extent = PolyGroupListBBox(placed->shape.get());
    // The centre counts even when the shapes lie to one side of it: shapes from x = 100 to 200
    // with the centre at x = 0 give an extent from 0 to 200.
    placed->extent.IncludePoint(component.center.x, component.center.y);
    PLACED_PACKAGE* kept = placed.get();
    // The cache takes ownership as a void pointer, so the deleter casts back to the real type;
    // otherwise the two lists would not be freed.
    component.cache.Keep(placed.release(), [](void* p) { delete static_cast<PLACED_PACKAGE*>(p); });
    return *kept;
}

GroupListPtr Placed(const ComponentInfo& component, GroupListPtr list) {
    PlaceGroups(component, list.get());
    return list;
}

// Answers the board's questions about components from the current job's
// packages; everything else as the base does.
class COMPONENT_GEOMETRY_SERVICES final : public ElementGeometryServices {
public:
    // A package id outside the list gives no package here, so that drawing
    // a job or taking its boxes never fails on one component; the component
    // code's own queries throw "Unknown package ID".
    const COMPONENT_PACKAGE* GetComponentPackage(const ComponentInfo& component) override {
        const PackageList& packages = JobPackages();
        if (packages.Find(component.packageId) == nullptr) {
            return nullptr;
        }
        // The qualifier is needed because this member hides the free function of the same name.
        return &QXT::GetComponentPackage(component, packages);
    }
};

} // namespace

// The order of the steps matters. With a mirrored component at 90 degrees and centre (100, 100),
// the point (10, 0) becomes (-10, 0), then (0, -10), then (100, 90); turning before mirroring
// would end at (100, 110).
lPOINT PlacePackagePoint(const ComponentInfo& component, lPOINT point) {
    if (component.mirrorX) {
        point.x = SaturatedNegation(point.x);
    }
    if (component.ccwDegrees != 0) {
        point.RotateDegrees(component.ccwDegrees);
    }
    return point + component.center;
}

// Applies the steps of PlacePackagePoint to whole groups, in place. The two must change together,
// or pin points would drift away from the drawn pins.
void PlaceGroups(const ComponentInfo& component, lPOLYGROUP* list) {
    if (component.mirrorX) {
        MirrorPolyGroupList(list, true);
    }
    if (component.ccwDegrees != 0) {
        RotatePolyGroupList(list, component.ccwDegrees, true);
    }
    TranslatePolyGroupList(list, component.center);
}

const PackageInfo& GetComponentPackageRecord(const ComponentInfo& component,
                                             const PackageList& packages) {
    const PackageInfo* package = packages.Find(component.packageId);
    if (package == nullptr) {
        throw std::runtime_error("Unknown package ID");
    }
    return *package;
}

// Gives null when the package has no outline, so callers have to check; of several outlines just
// the first is used.
GroupListPtr GetPlacedBodyOutline(const ComponentInfo& component, const PackageList& packages) {
    const PackageInfo& record = GetComponentPackageRecord(component, packages);
    if (record.outlines.empty()) {
        return nullptr;
    }
    return Placed(component,
                  GroupListPtr(new lPOLYGROUP(PackagePolygonGroup(record, *record.outlines[0]))));
}

GroupListPtr GetPlacedPins(const ComponentInfo& component, const PackageList& packages) {
    return Placed(component,
                  CopyPolyGroupList(
                      ConvertedGroups(GetComponentPackageRecord(component, packages)).pins.get()));
}

GroupListPtr GetPlacedStencilOutlines(const ComponentInfo& component, const PackageList& packages) {
    return Placed(component, StencilGroups(GetComponentPackageRecord(component, packages)));
}

GroupListPtr GetPlacedFootprint(const ComponentInfo& component, const PackageList& packages) {
    return Placed(
        component,
        CopyPolyGroupList(
            ConvertedGroups(GetComponentPackageRecord(component, packages)).outlinesAndPins.get()));
}

std::vector<lPOINT> GetComponentPinCenters(const ComponentInfo& component,
                                           const PackageList& packages) {
    std::vector<lPOINT> centres;
    const GroupListPtr pins = GetPlacedPins(component, packages);
    for (const lPOLYGROUP* pin = pins.get(); pin != nullptr; pin = pin->next) {
        // A pin without polygons falls back to the component's centre, which keeps one entry per
        // pin and the indexes in line with GetPlacedPins.
        centres.push_back(pin->polys != nullptr ? pin->polys->box.Centre() : component.center);
    }
    return centres;
}

std::vector<PLACED_PIN> GetPlacedPinPoints(const ComponentInfo& component,
                                           const PackageList& packages) {
    std::vector<PLACED_PIN> points;
    for (const PIN_CENTRE& pin : PinCentres(GetComponentPackageRecord(component, packages))) {
        points.push_back({pin.name, PlacePackagePoint(component, pin.centre)});
    }
    return points;
}

const COMPONENT_PACKAGE& GetComponentPackage(const ComponentInfo& component,
                                             const PackageList& packages) {
    return PlacedPackage(component, packages).package;
}

lRECT GetComponentExtent(const ComponentInfo& component, const PackageList& packages) {
    return PlacedPackage(component, packages).extent;
}

std::string DescribeComponent(const ComponentInfo& component, const PackageList& packages,
                              bool brief) {
    const PackageInfo& package = GetComponentPackageRecord(component, packages);
    // The degree sign is the single byte 0xB0, which is not valid UTF-8 by itself.
    std::string text = FormatString("%s, %s %.2f\xB0(CCW)%s", component.refDesignator, package.name,
                                    component.ccwDegrees, component.mirrorX ? " M" : "");
    if (brief) {
        return text;
    }
    for (const std::string& line :
         {"Center: " + FormatPointInUnits(component.center.x, component.center.y, " ", false),
          component.properties, PackageDescription(package)}) {
        if (!line.empty()) {
            text += "\n" + line;
        }
    }
    return text;
}

bool IsBodyChecked(const ComponentInfo& component) {
    const std::string& ref = component.refDesignator;
    if (ref.empty()) {
        return false;
    }
    // The first letter is matched exactly but "CON" in either case: "C12" passes, "CON1" and
    // "Con1" are left to IsConnector, and "c12" is in neither class.
    return (ref[0] == 'C' && !IsPrefixNoCase("CON", ref)) || ref[0] == 'D' || ref[0] == 'I' ||
           ref[0] == 'R' || ref[0] == 'U';
}

bool IsConnector(const ComponentInfo& component) {
    const std::string& ref = component.refDesignator;
    if (ref.empty()) {
        return false;
    }
    return (ref[0] == 'C' && IsPrefixNoCase("CON", ref)) || ref[0] == 'J' || ref[0] == 'M' ||
           ref[0] == 'X' || ref[0] == 'Z';
}

bool IsResistor(const ComponentInfo& component) {
    return !component.refDesignator.empty() && component.refDesignator[0] == 'R';
}

// The static object outlives the call, so the registered pointer stays valid; calling again
// registers the same object.
void InstallComponentGeometry() {
    static COMPONENT_GEOMETRY_SERVICES services;
    SetElementGeometryServices(&services);
}

} // namespace kv::QXT
