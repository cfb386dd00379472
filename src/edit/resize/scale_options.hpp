#pragma once

#include "edit/resize/selection_scale.hpp"

namespace kv {

// The scale as the command last ran it: the remembered factors and fixed
// point, the settings' scale-D-codes bit and the aperture commands' range;
// the cursor given.
SCALE_REQUEST RememberedScaleRequest(lPOINT cursor);
// Keeps the request's values where RememberedScaleRequest reads them.
void RememberScaleRequest(const SCALE_REQUEST& request);

} // namespace kv
