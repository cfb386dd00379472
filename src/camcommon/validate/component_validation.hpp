#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <string>

namespace kv {
class Job;
}

namespace kv::QXT {

struct ComponentInfo;
class PackageList;

struct COMPONENT_VALIDATION_OPTIONS {
    // A body-checked component nearer than this (database units) to the board
    // outline is reported.
    std::int32_t outlineMargin = 0;
    // Off: components whose designator marks a connector are not checked.
    bool connectorsAlso = true;
};

// Checks the components of the first shown component layer of each side
// against that side's first shown copper layer, the board outline (first
// shown layer of type 34), the first shown drill layer and each other.
// Every finding is appended to the job's markers. The answer has a line
// "Layers <components> <-> <copper>: validated OK" (or "errors found") for
// each side that has both layers; it is empty when neither side has them.
// Exceptions of the checks pass through; the markers added stay.
std::string ValidateComponents(Job& job, const COMPONENT_VALIDATION_OPTIONS& options);

// The component's placed pins less those lying wholly outside its placed body
// outline; every pin when the package has no outline.
GroupListPtr PinsTouchingBody(const ComponentInfo& component, const PackageList& packages);

} // namespace kv::QXT
