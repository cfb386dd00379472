#include "board/edit/component_transforms.hpp"

#include <cmath>

namespace kv {

void TransformComponentPlace(QXT::ComponentInfo& component) {
    component.position.Transform();
    if (component.box.IsInverted()) {
        return;
    }
    lRECT box = kEmptyRect;
    for (lPOINT corner : component.box.Corners(true)) {
        corner.Transform();
        box.IncludePoint(corner.x, corner.y);
    }
    component.box = box;
}

void RotateComponent(QXT::ComponentInfo& component, double degrees) {
    TransformComponentPlace(component);
    const double angle = std::fmod(component.angle + degrees, 360.0);
    component.angle = angle < 0 ? angle + 360.0 : angle;
}

void MirrorComponent(QXT::ComponentInfo& component) {
    TransformComponentPlace(component);
    component.mirrored = !component.mirrored;
}

} // namespace kv
