/*
 * Makes a placement the current point transform, either the thread's IMPORT_PLACEMENT or one
 * passed to a scope. The point function takes no transform argument, so scopedPlacement carries
 * it; nested scopes must end in reverse order of creation.
 */
#include "geometry/placement/import_placement.hpp"

#include "geometry/primitives/point_transforms.hpp"

namespace kv {

constinit thread_local TWO_D_TRANSFORMATION IMPORT_PLACEMENT{};

namespace {

constinit thread_local const TWO_D_TRANSFORMATION* scopedPlacement = nullptr;

void ScopedPlacementPointFn(DPOINT& p) {
    scopedPlacement->ApplyD(p.x, p.y);
}

} // namespace

void ImportPlacementPointFn(DPOINT& p) {
    IMPORT_PLACEMENT.ApplyD(p.x, p.y);
}

bool InstallImportPlacement() {
    if (!IMPORT_PLACEMENT.IsUsable()) {
        return false;
    }
    SetCurrentTransform(IMPORT_PLACEMENT.IsIdentityMapping() ? nullptr : ImportPlacementPointFn);
    return true;
}

PlacementTransformScope::PlacementTransformScope(const TWO_D_TRANSFORMATION& t)
    : previous_(scopedPlacement), previousFn_(CurrentTransform()) {
    // Only the address is kept, so t must outlive the scope.
    scopedPlacement = &t;
    SetCurrentTransform(ScopedPlacementPointFn);
}

PlacementTransformScope::~PlacementTransformScope() {
    scopedPlacement = previous_;
    SetCurrentTransform(previousFn_);
}

} // namespace kv
