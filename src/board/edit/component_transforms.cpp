/*
 * Each edit sends the centre through the installed point transform and invalidates the component's
 * cache first; rotating or mirroring then changes just the angle or flag.
 */
#include "board/edit/component_transforms.hpp"

#include <cmath>

namespace kv {

void TransformComponentPlace(QXT::ComponentInfo& component) {
    component.center.Transform();
    component.InvalidateCache();
}

void RotateComponent(QXT::ComponentInfo& component, double degrees) {
    TransformComponentPlace(component);
    component.ccwDegrees = std::fmod(component.ccwDegrees + degrees, 360.0);
}

void MirrorComponent(QXT::ComponentInfo& component) {
    TransformComponentPlace(component);
    component.mirrorX = !component.mirrorX;
}

} // namespace kv
