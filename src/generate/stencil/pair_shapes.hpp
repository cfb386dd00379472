#pragma once

#include "generate/stencil/stencil_model.hpp"

namespace kv {

// The openings of a normalised pad pair (first landing at the origin, the
// second at +x or above): the first landing's opening, then its mirror image
// at the second. Keeps the first one, moved by the reduce/expand offset, as
// model.singleShape (a stored one is used as it stands). Throws "Invalid stencil
// dimensions", "Invalid shoulder dimension", "Invalid nose dimension", "D%d
// is undefined" or "Asymmetrical reduce/expand not supported for custom
// shapes (M)".
GroupListPtr BuildPairShape(STENCIL_MODEL& model, const STENCIL_TABLES& tables);

} // namespace kv
