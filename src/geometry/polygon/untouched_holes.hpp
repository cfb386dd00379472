#pragma once

#include "geometry/polygon/poly_boolean.hpp"

namespace kv {

// BooleanUnionGroups, with the holes of either operand that the other's
// boundary comes nowhere near kept out of the engine: such a hole either
// lies inside the other operand, which fills it, or stays a hole of the
// union as it is. A large pour's many holes are then not carried through
// every merge with a small neighbour. Operands with few such holes go to
// the engine whole.
UNION_RESULT UniteApartFromUntouchedHoles(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b);

} // namespace kv
