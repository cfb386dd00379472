#pragma once

#include "generate/stencil/stencil_model.hpp"

#include <optional>

namespace kv {

// One pad's windows: the openings about the pad's centre, to be placed at
// the pad's position plus the offset.
struct WINDOWS_APERTURE {
    GroupListPtr openings;
    lPOINT offset{0, 0};
};

// The pad's outline, reduced or expanded (never beyond the pad), cut into
// numX by numY windows by straight or diagonal gaps and turned with the pad.
// None when the reduced size vanishes or nothing is left.
std::optional<WINDOWS_APERTURE> BuildWindowsAperture(STENCIL_OPTIONS& options,
                                                     const DC_SHAPE& padShape);

} // namespace kv
