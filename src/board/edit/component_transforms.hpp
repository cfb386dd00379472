#pragma once

#include "board/store/board_storage.hpp"

namespace kv {

// A component under the current point transform: its centre goes through the
// transform; degrees are added to its angle, which keeps the remainder of the
// sum by 360 with the sum's sign (0 - 90 gives -90).
void RotateComponent(QXT::ComponentInfo& component, double degrees);
// The mirror flag toggles; the centre goes through the transform.
void MirrorComponent(QXT::ComponentInfo& component);
// The centre only, for a scale.
void TransformComponentPlace(QXT::ComponentInfo& component);

} // namespace kv
