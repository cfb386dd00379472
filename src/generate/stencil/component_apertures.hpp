#pragma once

#include "generate/stencil/stencil_model.hpp"

namespace kv {

// Refuses a pattern whose centres do not all lie on the edges of their box
// ("Component has too many rows (max 4 allowed)") and one whose reduced
// landing would vanish (error 164).
void CheckComponentLandings(STENCIL_MODEL& model);

// One opening per landing, each reduced or expanded so that outward points
// away from the component's middle. Throws "Cannot change %s" for a shape
// that cannot take its new size.
GroupListPtr BuildComponentShape(STENCIL_MODEL& model);

// The landing's opening of the size about the origin: its own outline when
// nothing is reduced or expanded, else its shape given that size.
GroupListPtr BuildLandingAperture(const STENCIL_MODEL& model, const LANDING& landing,
                                  std::int32_t width, std::int32_t height);

} // namespace kv
