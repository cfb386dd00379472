#pragma once

#include "geometry/placement/two_d_transformation.hpp"
#include "geometry/primitives/point_transforms.hpp"

namespace kv {

// The placement the importers build from their options and move an imported
// layer by; per thread, like the current point transform it becomes.
extern constinit thread_local TWO_D_TRANSFORMATION IMPORT_PLACEMENT;

// The point-transform function of IMPORT_PLACEMENT.
void ImportPlacementPointFn(DPOINT& p);
// Installs the identity for a placement that maps every point to itself
// (`scale` is not looked at), else ImportPlacementPointFn. A placement that
// is not usable (singular, or not finite) is refused: false, and the current
// transform is left as it was.
bool InstallImportPlacement();

// Installs a transform as the current point transform for the scope and puts
// the previous state back when it ends.
class PlacementTransformScope {
public:
    explicit PlacementTransformScope(const TWO_D_TRANSFORMATION& t);
    ~PlacementTransformScope();
    PlacementTransformScope(const PlacementTransformScope&) = delete;
    PlacementTransformScope& operator=(const PlacementTransformScope&) = delete;

private:
    const TWO_D_TRANSFORMATION* previous_;
    PointTransformFn previousFn_;
};

} // namespace kv
