#pragma once

#include "geometry/primitives/point_transforms.hpp"

namespace kv {

// Point transforms the transform tests install beyond the library's own.

inline void MirrorXThenTurn(DPOINT& p) {
    MirrorPointX(p);
    RotatePoint90(p);
}

inline void ScaleTwice(DPOINT& p) {
    p = {p.x * 2, p.y * 2};
}

} // namespace kv
