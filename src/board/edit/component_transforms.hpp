#pragma once

#include "board/store/board_storage.hpp"

namespace kv {

// A component under the current point transform: its centre and box go
// through the transform; degrees are added to its angle (kept in [0, 360)).
void RotateComponent(QXT::ComponentInfo& component, double degrees);
// The mirror flag toggles; centre and box go through the transform.
void MirrorComponent(QXT::ComponentInfo& component);
// Centre and box only, for a scale.
void TransformComponentPlace(QXT::ComponentInfo& component);

} // namespace kv
