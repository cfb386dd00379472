#pragma once

#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"
#include "camcommon/packages/package_info.hpp"
#include "geometry/records/poly_group.hpp"

#include <string>
#include <vector>

namespace kv {
class Job;
}

namespace kv::QXT {

class PackageList;

// The one placement rule of a component: a package point is mirrored in x
// (when the component is mirrored), turned counter-clockwise by its degrees
// about the package origin, then moved to its centre. The drawn shape, the
// labels, pins, footprints and stencils all go through it.
lPOINT PlacePackagePoint(const ComponentInfo& component, lPOINT point);
void PlaceGroups(const ComponentInfo& component, lPOLYGROUP* list);

// The component's package in the list; throws "Unknown package ID".
const PackageInfo& GetComponentPackageRecord(const ComponentInfo& component,
                                             const PackageList& packages);

// Fresh placed lists, owned by the caller.
GroupListPtr GetPlacedBodyOutline(const ComponentInfo& component, const PackageList& packages);
// The last pin first.
GroupListPtr GetPlacedPins(const ComponentInfo& component, const PackageList& packages);
GroupListPtr GetPlacedStencilOutlines(const ComponentInfo& component, const PackageList& packages);
// Outlines, then pins.
GroupListPtr GetPlacedFootprint(const ComponentInfo& component, const PackageList& packages);
// Box midpoints of GetPlacedPins, in its order.
std::vector<lPOINT> GetComponentPinCenters(const ComponentInfo& component,
                                           const PackageList& packages);
struct PLACED_PIN {
    std::string name;
    lPOINT centre;
};
// Pin order.
std::vector<PLACED_PIN> GetPlacedPinPoints(const ComponentInfo& component,
                                           const PackageList& packages);

// The drawn shape (outlines, then pins, placed) with the pins alone and the
// labels, made on first use and kept in the component's cache until its
// placement changes. The element geometry service's GetComponentOutline
// makes the drawn shape alone.
const COMPONENT_PACKAGE& GetComponentPackage(const ComponentInfo& component,
                                             const PackageList& packages);
lRECT GetComponentExtent(const ComponentInfo& component, const PackageList& packages);

// "R1, SOIC8 90.00°(CCW) M", then unless brief the centre, the properties
// and the package description.
std::string DescribeComponent(const ComponentInfo& component, const PackageList& packages,
                              bool brief);
// Classes of the reference designator (first character, exact).
bool IsBodyChecked(const ComponentInfo& component);
bool IsConnector(const ComponentInfo& component);
bool IsResistor(const ComponentInfo& component);

// Puts the element geometry service in place that answers components from
// the current job's packages.
void InstallComponentGeometry();

} // namespace kv::QXT
